// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The tests' hooks into the page, loaded after shell.js only by the tests'
// server (or, for the one-file page, handed to it by the test once it has
// started): what lies on the bench, what is wrong with it, and every message
// the program has shown.
function kalorixTestHooks() {
  Kalorix.state = () => JSON.parse(Kalorix.module.UTF8ToString(Kalorix.module._kalorix_state()));
  Kalorix.check = (buttonsHeld) => Kalorix.module.UTF8ToString(Kalorix.module._kalorix_check(buttonsHeld ? 1 : 0));
  Kalorix.shownMessages = [];
  {
    const show = Kalorix.showMessage;
    Kalorix.showMessage = (text, ...caption) => {
      Kalorix.shownMessages.push(text);
      show(text, ...caption);
    };
  }
  // The lesson's clock: its speed, whether paused and the bench's time (ms);
  // set at once, as a test that waits for heating wants it.
  Kalorix.clock = () => JSON.parse(Kalorix.module.UTF8ToString(Kalorix.module._kalorix_clock()));
  Kalorix.setClock = (speed, paused = false) => Kalorix.module._kalorix_set_clock(speed, paused ? 1 : 0);
}
if (typeof Kalorix === 'undefined')
  module.exports = { kalorixTestHooks };
else
  kalorixTestHooks();
