// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The document menu: one button at the strip's foot (above the languages)
// opens the page's own commands as a menu beside the strip, its bottom level
// with the button: the bench saved, opened and linked (files.js), its
// picture (picture.js), and «Σχετικά…». One button a finger's size instead
// of one for each command keeps the foot short enough for a phone held
// sideways, with room for more controls; in the menu every command is a
// named menu item, reached by the keys as the apparatus menu's are.
(() => {
  const K = Kalorix;
  const { view, tr, hasLang } = KalorixPage;
  const { hideHint, hintRest } = KalorixHints;
  const { buildMenu, byKeys } = KalorixMenus;

  const NAME = () => tr('Εντολές');
  const about = {
    name: 'about',
    get caption() { return KalorixPicture.words().about; },
    run: () => {
      const w = KalorixPicture.words();
      K.showMessage(w.aboutText, w.aboutTitle);
    },
  };
  const COMMANDS = () => [...KalorixFiles.commands, KalorixPicture.command, null, about];

  const nav = document.createElement('nav');
  nav.id = 'files';
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.command = 'menu';
  button.textContent = '\u2630';
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  nav.append(button);
  document.body.append(nav);

  // Built anew at each opening, in the language of the moment.
  function open() {
    hideHint();
    const items = COMMANDS().map((c, i) => (c
      ? { name: c.name, caption: c.caption, icon: '', line: false, cmd: -1, items: [] }
      : { name: `line${i}`, caption: '-', icon: '', line: true, cmd: -1, items: [] }));
    const el = buildMenu({ name: 'documents', items });
    for (const row of el.kalorixItems) {
      const c = COMMANDS().find((x) => x && x.name === row.dataset.name);
      row.kalorixRun = c.run;
    }
    const app = document.getElementById('app').getBoundingClientRect();
    const b = button.getBoundingClientRect();
    const strip = document.getElementById('strip').getBoundingClientRect();
    K.popupMenu('documents', Math.round((strip.right - app.left) / view.unit) + 2, 0);
    // Up from the button's bottom, so that it stays on a short screen.
    const bottom = Math.round((b.bottom - app.top) / view.unit);
    el.style.top = `${Math.max(0, bottom - el.offsetHeight)}px`;
    // Open or shut, for a screen reader: shut once menus.js takes it away.
    button.setAttribute('aria-expanded', 'true');
    const shut = new MutationObserver(() => {
      if (el.isConnected)
        return;
      button.setAttribute('aria-expanded', 'false');
      shut.disconnect();
    });
    shut.observe(el.parentElement, { childList: true });
  }

  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('click', (e) => {
    if (e.detail === 0)
      byKeys(open); // Enter or Space: its first command lit
    else
      open();
  });
  button.addEventListener('pointermove', (e) => {
    if (!e.buttons)
      hintRest(e.clientX, e.clientY, () => ({ text: NAME(), rect: button.getBoundingClientRect() }));
  });
  button.addEventListener('pointerleave', () => hideHint());

  function retitle() {
    button.setAttribute('aria-label', NAME());
  }
  retitle();
  if (hasLang())
    KalorixLang.onChange(retitle);
})();
