// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page's language: the one asked for in the address (?lang=en), which
// lasts as long as the visit keeps that address, else the first of the
// browser's preferred languages that the program has, else Greek. The
// catalogues are po/*.po as the build compiled them (catalogues.js). A row of
// links at the foot of the tool strip switches it in place, the bench left as
// it is. The page's own texts are written
// in Greek as KalorixLang.tr('...'), which is how po/update-pot.sh finds them.

const KalorixLang = (() => {
  const catalogues = self.kalorixCatalogues || {};
  const codes = ['el', ...Object.keys(catalogues).sort()];

  // "en-GB" and "en_GB" alike; a catalogue for one country serves the
  // language's other ones.
  function choose(preferred) {
    for (const p of preferred) {
      const name = String(p || '').replace(/-/g, '_').replace(/[.@].*$/, '');
      if (!name)
        continue;
      const main = name.split('_')[0].toLowerCase();
      const found = codes.find((c) => c.toLowerCase() === name.toLowerCase()) ||
        codes.find((c) => c.toLowerCase() === main) ||
        codes.find((c) => c.split('_')[0].toLowerCase() === main);
      if (found)
        return found;
    }
    return 'el';
  }

  const asked = new URLSearchParams(location.search).get('lang');
  let code = choose([asked, ...(navigator.languages || [navigator.language])]);
  let texts = catalogues[code] || {};
  // A text in the page's language; the text itself where its catalogue has none.
  const tr = (text, context) => texts[context ? `${context}\u0004${text}` : text] || text;
  const nameOf = (c) => (catalogues[c] && catalogues[c]['language\u0004Ελληνικά']) || (c === 'el' ? 'Ελληνικά' : c);

  // The address as it is (the zoom kept), in language c.
  function address(c) {
    const url = new URL(location.href);
    url.searchParams.set('lang', c);
    return url;
  }

  // Shown at the foot of the tool strip, above the zoom, once the page has
  // built the strip. Real links, reachable by the keyboard and opening in a
  // new tab as links do; a plain click or tap switches in place.
  const nav = document.createElement('nav');
  nav.id = 'languages';
  const links = new Map();
  for (const c of codes) {
    const a = document.createElement('a');
    a.hreflang = c.replace('_', '-');
    a.lang = a.hreflang;
    // The strip is narrow: the language's code, its name as the hint. The
    // name a screen reader or speech input is given begins with the code
    // shown, so that "EN" said aloud finds the link.
    a.textContent = c === 'el' ? 'ΕΛ' : c.split('_')[0].toUpperCase();
    a.title = nameOf(c);
    a.setAttribute('aria-label', `${a.textContent}, ${nameOf(c)}`);
    a.addEventListener('click', (e) => {
      if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey)
        return;
      e.preventDefault();
      set(c);
    });
    links.set(c, a);
    nav.append(a);
  }
  document.body.append(nav);

  // What the page says itself, in the language now chosen; the links lead
  // to the address as it is now.
  function show() {
    document.documentElement.lang = code.replace('_', '-');
    // What the page shows while it loads is written in index.html, in Greek, so
    // that it shows before any script runs.
    for (const [selector, text] of [['#status .loading', tr('Φόρτωση…')],
      ['#status .slow', tr('Αν η σελίδα δεν ξεκινήσει, ανανεώστε τη· αν πάλι δεν ξεκινά, ζητήστε από τον διαχειριστή να αντιγράψει ξανά ολόκληρο τον φάκελο του προγράμματος στον διακομιστή.')]]) {
      const el = document.querySelector(selector);
      if (el)
        el.textContent = text;
    }
    relink();
  }

  function relink() {
    for (const [c, a] of links) {
      a.href = address(c).search;
      if (c === code)
        a.setAttribute('aria-current', 'true');
      else
        a.removeAttribute('aria-current');
    }
  }

  // Switches the page without reloading it: the program goes on as it is,
  // and whoever listens shows its texts anew.
  const listeners = [];
  function set(c) {
    if (!codes.includes(c) || c === code)
      return;
    code = c;
    texts = catalogues[code] || {};
    history.replaceState(history.state, '', address(code));
    show();
    for (const listener of listeners)
      listener(code);
  }

  show();
  return {
    get code() { return code; },
    codes, tr, choose, set, relink,
    onChange: (listener) => listeners.push(listener),
  };
})();
