// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The keys on the bench: its element takes the focus (by Tab in the page's
// order, or a press on it) and hands the program the keys it has rules for
// (TKey's: Tab, the arrows, Enter, Space, Escape, the Menu key, F10), with
// Shift; none with Ctrl, Alt or Meta, which are the browser's. Tab past the
// last item (Shift+Tab before the first) is the program's no more: the
// browser takes the focus on to the page's next control. Gives benchKey(e)
// to the keys and focusBench() to whoever hands the bench the keys.
const KalorixKeyboard = (() => {
  const { $ } = KalorixPage;
  const { hideHint } = KalorixHints;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  // As the program numbers them (TKey).
  const KEYS = { Tab: 0, ArrowLeft: 1, ArrowRight: 2, ArrowUp: 3, ArrowDown: 4, Enter: 5, ' ': 6, Escape: 7, ContextMenu: 8, F10: 9 };
  // How the focus came (kalorix_bench_focus).
  const OUT = 0, OTHER = 1, TAB = 2, BACKTAB = 3, BY_KEYS = 4;

  const bench = () => $('scroller');
  const focusedBench = () => mod && document.activeElement === bench();

  // A key taken by the program goes no further (no scrolling, no browser
  // menu); one it does not take is the browser's as before.
  function benchKey(e) {
    if (!focusedBench() || e.ctrlKey || e.altKey || e.metaKey || e.isComposing || !(e.key in KEYS))
      return false;
    hideHint();
    const taken = mod._kalorix_key(KEYS[e.key], e.shiftKey ? 1 : 0, e.timeStamp) !== 0;
    // Space would scroll the bench a page: never what a pupil on the bench means.
    if (taken || e.key === ' ')
      e.preventDefault();
    return taken;
  }

  // The Tab that moves the focus is seen before the focus moves.
  let tabbing = null;
  let nextHow = 0;

  // The bench takes the focus from a command chosen by keys: its mark shows.
  function focusBench() {
    nextHow = BY_KEYS;
    if (document.activeElement === bench())
      mod._kalorix_bench_focus(BY_KEYS);
    else
      bench().focus({ preventScroll: true });
    nextHow = 0;
  }

  function wireKeyboard() {
    const s = bench();
    s.tabIndex = 0;
    document.addEventListener('keydown', (e) => {
      if (e.key !== 'Tab')
        return;
      tabbing = e.shiftKey ? BACKTAB : TAB;
      setTimeout(() => { tabbing = null; }, 0);
    }, true);
    s.addEventListener('focus', () => {
      mod._kalorix_bench_focus(nextHow || tabbing || OTHER);
      tabbing = null;
    });
    s.addEventListener('blur', () => mod._kalorix_bench_focus(OUT));
    // A press on the bench gives it the keys, as a click gives a window's
    // widget the focus (the press itself is the pointer's, its default kept
    // from the browser).
    s.addEventListener('pointerdown', () => {
      if (document.activeElement !== s)
        s.focus({ preventScroll: true });
    });
  }

  return { benchKey, focusBench, wireKeyboard };
})();
