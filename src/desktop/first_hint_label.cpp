// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "first_hint_label.h"

#include "app/first_hint.h"
#include "app/kalorixform.h"
#include "platform/backend.h"
#include "workbench_view.h"

#include <QAccessible>

namespace kalorix::qt {

FirstHintLabel::FirstHintLabel(WorkbenchView *view, TKalorixForm &form) : QLabel(view), FForm(form)
{
    setObjectName(QStringLiteral("FirstHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    // The bench's own colours, not the theme's: it lies on the white bench.
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    setPalette(p);
    hide();
    FListener = AddScopeListener([this] { Sync(); });
}

FirstHintLabel::~FirstHintLabel()
{
    RemoveScopeListener(FListener);
}

void FirstHintLabel::Sync()
{
    auto *view = static_cast<WorkbenchView *>(parentWidget());
    const QString text = QString::fromStdString(FirstHint::For(view->Box()));
    // The words grow with the zoom, as the menus' and hints' do.
    const int zoom = view->Zoom();
    const bool changed = text != this->text() || text.isEmpty() != isHidden() || zoom != FZoom;
    if (!changed)
        return;
    if (zoom != FZoom) {
        if (!FBaseFont)
            FBaseFont = font();
        QFont f = *FBaseFont;
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() * zoom);
        else
            f.setPointSizeF(f.pointSizeF() * zoom);
        setFont(f);
        FZoom = zoom;
    }
    if (text.isEmpty()) {
        hide();
        setText(QString());
    } else {
        // An arrow to the flask's button on the strip, left of the bench.
        setText(QStringLiteral("\u2190 ") + text);
        const TPoint at = FirstHint::Place(FForm);
        const QRect vp = view->viewport()->geometry();
        adjustSize();
        move(vp.left() + at.X * zoom, vp.top() + at.Y * zoom - height() / 2);
        show();
        raise();
    }
    // The bench's description is the hint (see accessibility.cpp).
    QAccessibleEvent described(view, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

} // namespace kalorix::qt
