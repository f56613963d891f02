// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Hints, the tooltips of the strip's buttons and the bench's items.
// Gives hideHint() and hintRest(x, y, source) to the parts that show them
// or take them away.
const KalorixHints = (() => {
  const K = Kalorix;
  const { $, view } = KalorixPage;

  const HINT_DELAY = 700, HINT_TIME = 10000;

  // A hint comes up when the pointer has rested on something that has one,
  // stays while the pointer is within that thing, and goes with a press.
  const hint = { timer: 0, hideTimer: 0, shown: null };

  function hideHint() {
    clearTimeout(hint.timer);
    clearTimeout(hint.hideTimer);
    hint.timer = hint.hideTimer = 0;
    hint.shown = null;
    $('hint').hidden = true;
  }

  // source(x, y) gives { text, rect } for a point of the page, or null.
  function hintRest(x, y, source) {
    if (hint.shown) {
      const r = hint.shown.rect;
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        return;
      hideHint();
    }
    clearTimeout(hint.timer);
    hint.timer = setTimeout(() => {
      hint.timer = 0;
      const found = source(x, y);
      if (!found || !found.text)
        return;
      const el = $('hint');
      el.textContent = found.text;
      el.hidden = false;
      // Placed in the page's points; the hint is zoomed with the page.
      const u = view.unit, w = el.offsetWidth * u, h = el.offsetHeight * u;
      const left = Math.min(x + 2, window.innerWidth - w);
      const top = y + 16 + h <= window.innerHeight ? y + 16 : y - h - 2;
      el.style.left = `${Math.max(0, left) / u}px`;
      el.style.top = `${Math.max(0, top) / u}px`;
      hint.shown = found;
      hint.hideTimer = setTimeout(hideHint, HINT_TIME);
    }, HINT_DELAY);
  }

  return { hideHint, hintRest };
})();
