// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// What the page shows and reads of the bench besides its canvas, as the
// program tells it at the end of every event (Kalorix.benchReading): the
// first hint over the empty bench beside the apparatus button (also the
// bench's description, access.js), and the bench as a list of its items
// with their names and states in reading order, for a screen reader's
// browse mode and a braille display. The list is in the page's flow right
// after the bench, off the screen, and holds nothing focusable: the Tab
// order and the bench's keys stay as they are.
(() => {
  const K = Kalorix;
  const { $, tr, hasLang } = KalorixPage;

  const hint = document.createElement('div');
  hint.id = 'first-hint';
  hint.hidden = true;
  const list = document.createElement('ul');
  list.id = 'bench-list';
  list.className = 'unseen';

  function name() {
    list.setAttribute('aria-label', tr('Στον πάγκο'));
  }
  name();
  if (hasLang())
    KalorixLang.onChange(name);

  K.benchReading = (r) => {
    if (!hint.isConnected)
      $('bench').append(hint);
    if (!list.isConnected)
      $('bench').after(list);
    hint.textContent = r.hint ? `\u2190 ${r.hint}` : '';
    hint.hidden = !r.hint;
    hint.style.left = `${r.x}px`;
    hint.style.maxWidth = `calc(100% - ${2 * r.x}px)`;
    hint.style.top = `${r.y}px`;
    const rows = list.children;
    for (let i = 0; i < r.items.length; ++i) {
      if (i >= rows.length)
        list.append(document.createElement('li'));
      if (rows[i].textContent !== r.items[i])
        rows[i].textContent = r.items[i];
    }
    while (rows.length > r.items.length)
      rows[rows.length - 1].remove();
  };
})();
