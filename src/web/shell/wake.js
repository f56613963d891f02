// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The program's clock: its one timer wake-up, made up for when the page was
// hidden. Gives Kalorix.wakeAt to the program.
(() => {
  const K = Kalorix;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  let wakeTimer = 0, wakeDue = 0;
  K.wakeAt = (ms) => {
    clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (ms < 0)
      return; // at rest the program sleeps
    wakeDue = ms;
    wakeTimer = setTimeout(() => {
      wakeTimer = 0;
      mod._kalorix_wake();
      // Hidden, the page may not be woken again for a minute, and nobody
      // waits for it: the passes that make up what is due follow at once,
      // up to a second of them.
      const until = performance.now() + 1000;
      while (document.hidden && wakeTimer && wakeDue <= performance.now() && performance.now() < until) {
        clearTimeout(wakeTimer);
        wakeTimer = 0;
        mod._kalorix_wake();
      }
    }, Math.max(0, Math.ceil(ms - performance.now())));
  };
  // A hidden page's timers come late (once a second, once a minute), a page
  // in the back/forward cache's not at all; the program makes up what was
  // due from the clock. Shown again, it does so at once.
  function wakeIfLate() {
    if (wakeTimer && wakeDue <= performance.now()) {
      clearTimeout(wakeTimer);
      wakeTimer = 0;
      mod._kalorix_wake();
    }
  }
  document.addEventListener('visibilitychange', wakeIfLate);
  window.addEventListener('pageshow', wakeIfLate);
})();
