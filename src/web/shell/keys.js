// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The keys and the page's own events: to the message box when one is shown,
// to the menus while open, to the bench while it has the focus, else
// Escape ends a drag. Gives wireKeys() to the start.
const KalorixKeys = (() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  const { hideHint } = KalorixHints;
  const { openMenus, menuKey } = KalorixMenus;
  const { nextMessage } = KalorixMessages;
  const { cancelDrag } = KalorixPointer;
  const { benchKey, focusBench, wireKeyboard } = KalorixKeyboard;

  function wireKeys() {
    wireKeyboard();
    document.addEventListener('keydown', (e) => {
      hideHint();
      if ($('message').open || ($('link') && $('link').open))
        return; // a box of the page's own has the keys
      if (openMenus.length) {
        // What is made by keys is worked on by keys: the bench takes them.
        if (menuKey(e))
          focusBench();
        return;
      }
      if (benchKey(e) || KalorixClock.clockKey(e))
        return;
      if (e.key === 'Escape')
        cancelDrag(e);
    });
    // The page is the program's window: losing it takes the pointer away.
    window.addEventListener('blur', (e) => cancelDrag(e));
    document.addEventListener('contextmenu', (e) => e.preventDefault());
    $('message').addEventListener('close', () => setTimeout(nextMessage, 0));
  }

  return { wireKeys };
})();
