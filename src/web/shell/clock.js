// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lesson's clock on the page: its keys wherever the page's focus is (the
// program knows them by the text typed; the key's place stands in where a
// layout types another letter there, so that P is P on every layout), and
// the strip's buttons shown anew as the clock changes. Gives clockKey(e) to
// the keys and Kalorix.stripChanged to the program.
const KalorixClock = (() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  // By the key's place, for layouts that type none of the clock's texts there.
  const BY_CODE = { KeyP: 'p', Period: '.', NumpadDecimal: '.', Equal: '=', NumpadAdd: '+', Minus: '-', NumpadSubtract: '-' };

  function call(text, at) {
    const bytes = mod.lengthBytesUTF8(text) + 1;
    const ptr = mod._kalorix_text_buffer(bytes);
    mod.stringToUTF8(text, ptr, bytes);
    return mod._kalorix_clock_key(ptr, at) !== 0;
  }

  // Not in a field where one types, nor with Ctrl, Alt or Meta (the browser's).
  function clockKey(e) {
    if (!mod || e.ctrlKey || e.altKey || e.metaKey || e.isComposing)
      return false;
    const t = e.target;
    if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName)))
      return false;
    const taken = (e.key.length <= 2 && call(e.key, e.timeStamp)) || (e.code in BY_CODE && call(BY_CODE[e.code], e.timeStamp));
    if (taken)
      e.preventDefault();
    return taken;
  }

  K.stripChanged = (s) => {
    const strip = $('strip');
    strip.classList.toggle('alert', s.alert);
    for (const b of s.buttons) {
      const el = strip.querySelector(`button[data-name="${b.name}"]`);
      if (el)
        KalorixLayout.showButton(el, b);
    }
  };

  return { clockKey };
})();
