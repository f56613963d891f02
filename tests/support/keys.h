// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's gestures through the real window: a key, the window made
// active with the keyboard on the bench, a command chosen from the
// apparatus menu by keys alone.

#include "platform/keyboard.h"
#include "support/bench_fixture.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace kalorix::test {

inline void Key(BenchFixture &f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(f.Window(), k, m);
}

inline TKeyboardInput &Keys(BenchFixture &f)
{
    return f.Box()->Keyboard();
}

// Back along the strip with Shift+Tab to the apparatus button, open the menu
// with Space, down to the command, Return.
inline void ChooseByKeys(BenchFixture &f, const char *name)
{
    QToolButton *button = f.Win().Button("SubstancesSB");
    for (int i = 0; i < 40 && !button->hasFocus(); ++i)
        Key(f, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(button->hasFocus());
    Key(f, Qt::Key_Space);
    QMenu *menu = f.Win().Menu();
    QVERIFY(menu->isVisible());
    QAction *entry = f.Action(name);
    for (int i = 0; i < 20 && menu->activeAction() != entry; ++i)
        Key(f, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), entry);
    Key(f, Qt::Key_Return);
    BenchFixture::Settle();
    QVERIFY(!menu->isVisible());
    QVERIFY(f.View()->hasFocus());
}

inline void ActiveWindow(BenchFixture &f)
{
    f.Win().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Win()));
    f.View()->setFocus(Qt::OtherFocusReason);
}

} // namespace kalorix::test
