#include "dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace kalorix {

namespace {
QStringList *&Sink()
{
    static QStringList *sink = nullptr;
    return sink;
}
} // namespace

void ShowMessage(const QString &text)
{
    if (Sink()) {
        Sink()->append(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void RecordMessagesForTesting(QStringList *sink)
{
    Sink() = sink;
}

} // namespace kalorix
