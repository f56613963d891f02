// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// What assistive technology is told: the bench's element named as the
// workbench, with the keys it takes and the focused item's description as
// its description; what the program says of a change read out politely
// from a live region. Gives Kalorix.benchFocus and Kalorix.announce to the
// program.
(() => {
  const K = Kalorix;
  const { $, TEXTS, hasLang } = KalorixPage;

  // Hidden, yet read as the bench's description (aria-describedby reads
  // hidden elements); the live region is in the layout but off the screen,
  // as hidden ones are not read out.
  const focused = document.createElement('div');
  focused.id = 'bench-focus';
  focused.hidden = true;
  const keys = document.createElement('div');
  keys.id = 'bench-keys';
  keys.hidden = true;
  const said = document.createElement('div');
  said.id = 'said';
  said.className = 'unseen';
  said.setAttribute('role', 'status');
  said.setAttribute('aria-live', 'polite');
  document.body.append(focused, keys, said);

  function name() {
    const s = $('scroller');
    s.setAttribute('role', 'application');
    s.setAttribute('aria-label', TEXTS.bench);
    s.setAttribute('aria-describedby', 'first-hint bench-focus bench-keys'); // the first hint: reading.js
    keys.textContent = TEXTS.benchKeys;
    const nav = $('languages');
    if (nav)
      nav.setAttribute('aria-label', TEXTS.languages);
  }
  name();
  if (hasLang())
    KalorixLang.onChange(name);

  // The focused item as the program describes it ("" for the bench itself),
  // read anew whenever it changes; `say` when the focus went to it, which is
  // read out while the bench has the focus, as a screen reader does not
  // read a changed description of the element it is on.
  K.benchFocus = (text, say) => {
    focused.textContent = text;
    if (say && text && document.activeElement === $('scroller'))
      K.announce(text);
  };

  // What is said in one event goes out as one text, a moment later, into a
  // region emptied first: the same words twice in a row are read twice.
  let pending = [];
  K.announce = (text) => {
    if (!pending.length) {
      said.textContent = '';
      setTimeout(() => {
        said.textContent = pending.join(' ');
        pending = [];
      }, 50);
    }
    pending.push(text);
  };
})();
