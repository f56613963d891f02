// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The program's message boxes, one after another in the page's <dialog>.
// Gives nextMessage() (the next once one is closed); Kalorix.showMessage to
// the program (captioned with the program's title unless told otherwise).
const KalorixMessages = (() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  const { hideHint } = KalorixHints;
  const { closeMenus } = KalorixMenus;

  const messages = [];
  K.showMessage = (text, caption) => {
    messages.push({ text, caption });
    const box = $('message');
    if (!box.open)
      nextMessage();
  };
  function nextMessage() {
    const box = $('message');
    if (!messages.length)
      return;
    const m = messages.shift();
    box.querySelector('.caption').textContent = m.caption || document.title;
    box.querySelector('.text').textContent = m.text;
    closeMenus();
    hideHint();
    box.showModal();
    box.querySelector('button').focus();
  }

  return { nextMessage };
})();
