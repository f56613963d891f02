// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The program's message boxes, one after another in the page's <dialog>.
// Gives nextMessage() (the next once one is closed); Kalorix.showMessage to
// the program.
const KalorixMessages = (() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  const { hideHint } = KalorixHints;
  const { closeMenus } = KalorixMenus;

  const messages = [];
  K.showMessage = (text) => {
    messages.push(text);
    const box = $('message');
    if (!box.open)
      nextMessage();
  };
  function nextMessage() {
    const box = $('message');
    if (!messages.length)
      return;
    box.querySelector('.text').textContent = messages.shift();
    closeMenus();
    hideHint();
    box.showModal();
    box.querySelector('button').focus();
  }

  return { nextMessage };
})();
