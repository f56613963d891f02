// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The window: the tool strip built from the program's description, and its
// size on the screen, the zoom and its control. Gives Kalorix.buildForm to
// the program.
const KalorixLayout = (() => {
  const K = Kalorix;
  const { $, view, TEXTS, hasLang } = KalorixPage;
  const { hideHint, hintRest } = KalorixHints;
  const { buildMenu, menuElements, byKeys } = KalorixMenus;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  let form = null;

  K.buildForm = (f) => {
    form = f;
    const focused = document.activeElement;
    const languages = $('languages'); // before the strip is emptied
    const files = $('files');
    document.title = f.title;
    $('message').querySelector('.caption').textContent = f.title;
    const app = $('app');
    const strip = $('strip');
    strip.style.width = `${f.strip.width}px`;
    strip.replaceChildren();
    for (const y of f.strip.lines) {
      const line = document.createElement('div');
      line.className = 'line';
      line.style.top = `${y}px`;
      line.style.width = `${f.strip.width - 2}px`;
      strip.append(line);
    }
    for (const b of f.strip.buttons)
      strip.append(speedButton(b));
    strip.classList.toggle('alert', !!f.strip.alert); // the bench paused
    // The page's controls in the order they stand, top to bottom, for Tab:
    // the file commands, the languages, the zoom at the foot.
    if (files) {
      files.style.width = `${f.strip.width - 2}px`;
      strip.append(files);
      if (focused && files.contains(focused))
        focused.focus(); // taken out and put back with the strip
    }
    if (languages) {
      languages.style.width = `${f.strip.width - 2}px`;
      strip.append(languages);
      if (focused && languages.contains(focused))
        focused.focus(); // taken out and put back with the strip
    }
    strip.append(zoomControl(f.strip.width));
    menuElements.clear();
    buildMenu(f.menu);
    $('bench').style.left = `${f.strip.width}px`;
    place();
    window.addEventListener('resize', place);
    app.hidden = false;
  };

  // ---- size on the screen ------------------------------------------------------------

  // The window fills the browser's viewport, and each of the program's pixels
  // is a square of a whole number of device pixels (the zoom), the same
  // number everywhere: the window is laid out in the program's pixels and
  // scaled by zoom / devicePixelRatio, so that the bench's canvas, sized in
  // the program's pixels, is scaled by a whole number and drawn pixelated.
  // The zoom chosen by itself makes the desktop's window (576 x 343) fit,
  // so that a projector or whiteboard shows the bench big,
  // and is never less than the browser's zoom asks (rounded); the control
  // at the foot of the strip changes it, and the address keeps the choice
  // (?zoom=N) for a bookmark.
  const coarse = window.matchMedia('(pointer: coarse)');

  // The zoom that fits and the most that may be chosen, by the desktop's
  // rule (the program's Zoom, app/zoom.h).
  function screenZooms() {
    const dpr = window.devicePixelRatio || 1;
    const w = window.innerWidth * dpr, h = window.innerHeight * dpr;
    // Under a finger the program's pixels are never smaller than the page's
    // own, so that the controls keep their size in CSS pixels (kalorix.css).
    const least = Math.max(1, coarse.matches ? Math.ceil(dpr - 0.01) : Math.round(dpr));
    const fit = mod._kalorix_zoom_fit(Math.floor(w), Math.floor(h), least);
    const most = mod._kalorix_zoom_most(Math.floor(w), Math.floor(h), least);
    return { dpr, w, h, fit, most };
  }

  let dprQuery = null;

  // Lays the window out for the viewport, the device pixel ratio and the zoom.
  function place() {
    const z = screenZooms();
    view.zoom = view.chosen ? Math.min(Math.max(1, view.chosen), z.most) : z.fit;
    view.unit = view.zoom / z.dpr;
    const app = $('app');
    // Scaled as a whole once laid out: the layout stays on whole pixels of
    // the program, which a zoom of the layout would round to CSS pixels.
    app.style.transform = view.unit === 1 ? '' : `scale(${view.unit})`;
    for (const el of [$('hint'), $('message'), $('link')])
      if (el)
        el.style.zoom = String(view.unit);
    app.style.width = `${Math.max(form.strip.width, Math.floor(z.w / view.zoom + 0.01))}px`;
    app.style.height = `${Math.max(1, Math.floor(z.h / view.zoom + 0.01))}px`;
    const zoom = $('zoom');
    zoom.querySelector('.value').textContent = `${view.zoom}\u00d7`;
    zoom.querySelector('[data-step="1"]').disabled = view.zoom >= z.most;
    zoom.querySelector('[data-step="-1"]').disabled = view.zoom <= 1;
    // A button pressed by keys to its end gives its focus to the other one.
    for (const b of zoom.querySelectorAll('button'))
      if (b.disabled && document.activeElement === b)
        zoom.querySelector('button:not(:disabled)')?.focus();
    // A new device pixel ratio (the browser's zoom, another screen) may come
    // without a resize.
    if (dprQuery)
      dprQuery.removeEventListener('change', place);
    dprQuery = window.matchMedia(`(resolution: ${z.dpr}dppx)`);
    dprQuery.addEventListener('change', place);
    hideHint();
    if (K.started !== undefined) {
      const [x, y, w, h] = K.viewport();
      mod._kalorix_scrolled(x, y, w, h);
    }
  }

  function zoomBy(step) {
    const z = screenZooms();
    view.chosen = Math.min(Math.max(1, view.zoom + step), z.most);
    const url = new URL(location.href);
    url.searchParams.set('zoom', view.chosen);
    history.replaceState(history.state, '', url);
    if (hasLang())
      KalorixLang.relink(); // the language links keep the zoom
    place();
  }

  // Two flat buttons and the zoom between them, at the foot of the strip,
  // and full screen under them.
  function zoomControl(width) {
    const el = document.createElement('div');
    el.id = 'zoom';
    el.style.width = `${width - 2}px`;
    const value = document.createElement('div');
    value.className = 'value';
    const button = (step, text, hint) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.step = step;
      b.textContent = text;
      b.setAttribute('aria-label', hint);
      b.addEventListener('pointerdown', (e) => e.preventDefault());
      b.addEventListener('click', () => zoomBy(step));
      b.addEventListener('pointermove', (e) => {
        if (!e.buttons)
          hintRest(e.clientX, e.clientY, () => ({ text: hint, rect: b.getBoundingClientRect() }));
      });
      b.addEventListener('pointerleave', () => hideHint());
      return b;
    };
    el.append(button(1, '+', TEXTS.zoomIn), value, button(-1, '\u2212', TEXTS.zoomOut), fullScreenButton());
    return el;
  }

  // ---- full screen -------------------------------------------------------------------

  // The page on the whole screen and back, by the Fullscreen API (F11 is
  // the browser's own): a button under the zoom, for the mouse, a finger
  // and the keys; off where the browser lets no page fill the screen.
  const fullScreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  function toggleFullScreen() {
    const root = document.documentElement;
    const call = fullScreenElement()
      ? (document.exitFullscreen || document.webkitExitFullscreen)?.call(document)
      : (root.requestFullscreen || root.webkitRequestFullscreen)?.call(root);
    // A refused request leaves the page as it was.
    Promise.resolve(call).catch(() => {});
  }
  function fullScreenButton() {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.command = 'fullscreen';
    b.setAttribute('aria-label', TEXTS.fullScreen);
    b.setAttribute('aria-pressed', String(!!fullScreenElement()));
    b.disabled = !(document.fullscreenEnabled || document.webkitFullscreenEnabled);
    // Four corners, drawn on whole pixels of the program.
    b.innerHTML = '<svg width="11" height="9" viewBox="0 0 11 9" aria-hidden="true" shape-rendering="crispEdges">'
      + '<path d="M0 0h4v1H1v2H0zM7 0h4v3h-1V1H7zM0 6h1v2h3v1H0zM10 6h1v3H7V8h3z" fill="currentColor"/></svg>';
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', toggleFullScreen);
    b.addEventListener('pointermove', (e) => {
      if (!e.buttons)
        hintRest(e.clientX, e.clientY, () => ({ text: TEXTS.fullScreen, rect: b.getBoundingClientRect() }));
    });
    b.addEventListener('pointerleave', () => hideHint());
    return b;
  }
  for (const type of ['fullscreenchange', 'webkitfullscreenchange'])
    document.addEventListener(type, () => {
      $('zoom')?.querySelector('[data-command="fullscreen"]')?.setAttribute('aria-pressed', String(!!fullScreenElement()));
    });

  // A flat button: a raised edge under the pointer, a sunken one and the
  // glyph a pixel down-right while pressed, the command on release inside.
  function speedButton(b) {
    const el = document.createElement('button');
    el.type = 'button';
    el.dataset.name = b.name;
    Object.assign(el.style, { left: `${b.left}px`, top: `${b.top}px`, width: `${b.width}px`, height: `${b.height}px` });
    const img = document.createElement('img');
    img.alt = '';
    Object.assign(img.style, {
      width: `${b.size}px`, height: `${b.size}px`,
      left: `${Math.floor((b.width - b.size) / 2)}px`, top: `${Math.floor((b.height - b.size) / 2)}px`,
    });
    el.append(img);
    showButton(el, b);
    el.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      hideHint();
      if (e.button === 0)
        el.classList.add('down');
    });
    el.addEventListener('pointerup', (e) => {
      if (e.button !== 0 || !el.classList.contains('down'))
        return;
      el.classList.remove('down');
      mod._kalorix_command(b.cmd);
    });
    // Enter or Space on the focused button (a click of no pointer: the
    // pointer's runs on its release above).
    el.addEventListener('click', (e) => {
      if (e.detail === 0)
        byKeys(() => mod._kalorix_command(b.cmd));
    });
    el.addEventListener('pointermove', (e) => {
      if (!e.buttons)
        hintRest(e.clientX, e.clientY, () => {
          const r = el.getBoundingClientRect();
          return { text: el.getAttribute('aria-label'), rect: r };
        });
    });
    el.addEventListener('pointerleave', () => hideHint());
    document.addEventListener('pointerup', () => el.classList.remove('down'));
    return el;
  }

  // A button's look as the program describes it now: its glyph, and its
  // name, which is its hint.
  function showButton(el, b) {
    el.setAttribute('aria-label', b.hint);
    const img = el.querySelector('img');
    if (img.dataset.glyph !== b.glyph) {
      img.dataset.glyph = b.glyph;
      img.src = KalorixPage.fileUrl(`glyphs/${b.glyph}.png`);
    }
  }

  return { showButton };
})();
