/*
 * Keeps the embedding request until Loaded, which makes the form a child of its host, filling the
 * host's rectangle.
 */
#include "childform.h"

namespace kalorix {

TChildForm::TChildForm(QWidget *Owner) : QWidget(Owner)
{
    FEmbedded = false;
}

void TChildForm::SetEmbedded(bool on, QWidget *host)
{
    FEmbedded = on;
    FHost = host;
}

void TChildForm::Loaded()
{
    if (!FEmbedded || !FHost)
        return;
    setParent(FHost, Qt::Widget);
    setGeometry(FHost->rect());
}

} // namespace kalorix
