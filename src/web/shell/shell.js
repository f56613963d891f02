'use strict';
// The page's side of the program: it decodes the pictures and loads the
// fonts, starts the program (kalorix.js / kalorix.wasm), builds the tool
// strip and the menu from the program's description of its window, and
// hands the program the pointer, the keyboard, timer wake-ups and animation
// frames. The program calls back through the global Kalorix for what only
// the browser can do: the clock, letters, sound, message boxes, cursors.

const Kalorix = (() => {
  const K = {};
  let mod = null;
  const $ = (id) => document.getElementById(id);

  // Mouse kinds and buttons as the program numbers them.
  const PRESS = 0, MOVE = 1, RELEASE = 2, LEAVE = 3;
  const BUTTONS = [[1, 0], [2, 1], [4, 2]]; // pointer event bit, program's button
  const crHandPoint = -21, crDrag = -12, crNoDrop = -13;
  const HINT_DELAY = 700, HINT_TIME = 10000;

  // The page's own words, all here (the program's come from the program), in
  // the page's language where lang.js came (a page missing it speaks Greek).
  const tr = (text) => (self.KalorixLang ? KalorixLang.tr(text) : text);
  const TEXTS = {
    zoomIn: tr('Μεγαλύτερο'),
    zoomOut: tr('Μικρότερο'),
    notStarted: tr('Το πρόγραμμα δεν ξεκίνησε'),
    fileUrl: tr('Η σελίδα άνοιξε ως αρχείο (file://), και έτσι ο φυλλομετρητής δεν αφήνει το πρόγραμμα να φορτώσει τα αρχεία του. Ανοίξτε τη μέσω διακομιστή web, με διεύθυνση που αρχίζει από http:// ή https://.'),
    // TRANSLATORS: %s is the name of a file of the page, e.g. kalorix.wasm.
    missing: (file) => tr('Ο διακομιστής δεν βρήκε το αρχείο «%s». Αντιγράψτε ξανά ολόκληρο τον φάκελο του προγράμματος στον διακομιστή και ανανεώστε τη σελίδα.').replace('%s', file),
    // TRANSLATORS: %s is the name of a file of the page, e.g. kalorix.wasm.
    wrongFile: (file) => tr('Ο διακομιστής έστειλε μια σελίδα αντί για το αρχείο «%s». Αντιγράψτε ξανά ολόκληρο τον φάκελο του προγράμματος στον διακομιστή και ανανεώστε τη σελίδα.').replace('%s', file),
    policy: tr('Η πολιτική ασφαλείας του διακομιστή (Content-Security-Policy) δεν επιτρέπει το WebAssembly. Ο διαχειριστής του διακομιστή πρέπει να προσθέσει \'wasm-unsafe-eval\' στο script-src της πολιτικής.'),
    noWasm: tr('Αυτός ο φυλλομετρητής δεν εκτελεί WebAssembly. Ανοίξτε τη σελίδα σε μια σύγχρονη έκδοση του Chrome, Edge, Firefox ή Safari.'),
    // TRANSLATORS: %s is the browser's own words for what went wrong.
    other: (why) => tr('Ανανεώστε τη σελίδα· αν το πρόβλημα μένει, δείξτε στον διαχειριστή του διακομιστή αυτό το μήνυμα: %s').replace('%s', why),
  };

  // ---- pictures and fonts, ready before the program starts -----------------

  const pictures = new Map();

  // pictures.bin: a text header ("KALORIX-PICTURES 1", a line "NAME SIZE"
  // for each picture, an empty line), then the PNG files one after another.
  // A picture that is missing or cannot be decoded is simply not there: the
  // item says it could not load its picture.
  async function loadPictures() {
    let bytes;
    try {
      const r = await fetch('pictures.bin');
      if (!r.ok)
        return;
      bytes = new Uint8Array(await r.arrayBuffer());
    } catch (e) {
      return;
    }
    let end = 0;
    while (end + 1 < bytes.length && !(bytes[end] === 10 && bytes[end + 1] === 10))
      ++end;
    const lines = new TextDecoder().decode(bytes.subarray(0, end)).split('\n');
    if (lines.shift() !== 'KALORIX-PICTURES 1')
      return;
    let at = end + 2;
    const decoded = await Promise.all(lines.map((line) => {
      const [name, size] = line.split(' ');
      const png = bytes.subarray(at, at + Number(size));
      at += Number(size);
      return createImageBitmap(new Blob([png], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
        .then((image) => ({ name, image }), () => null);
    }));
    // Their pixels read through one canvas: a canvas for each costs more
    // than the decoding.
    const ok = decoded.filter((d) => d);
    const c = document.createElement('canvas');
    c.width = Math.max(1, ...ok.map((d) => d.image.width));
    c.height = Math.max(1, ...ok.map((d) => d.image.height));
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.globalCompositeOperation = 'copy';
    for (const { name, image } of ok) {
      ctx.drawImage(image, 0, 0);
      pictures.set(name, { width: image.width, height: image.height, data: ctx.getImageData(0, 0, image.width, image.height).data });
      image.close();
    }
  }

  K.picture = (name) => pictures.get(name) || null;

  // The desktop's fonts by the names the program asks for.
  const FAMILIES = { 'MS Sans Serif': '"Kalorix Sans"', Arial: '"Kalorix Arial"' };
  const fontFor = (family, px, bold) => `${bold ? 'bold ' : ''}${px}px ${FAMILIES[family] || FAMILIES['MS Sans Serif']}`;

  // The stopwatch's letters are needed before the program starts; the menu's
  // and the hints' font may come while the bench is already shown.
  // A font that cannot be had stops nothing: the browser's own stands in.
  function loadFonts() {
    document.fonts.load(fontFor('MS Sans Serif', 12, false), 'Θα').catch(() => {});
    return document.fonts.load(fontFor('Arial', 11, true), '0:').catch(() => {});
  }

  // Other letters without antialiasing: each character at a whole-pixel
  // advance, as hinted text is laid out, and inked where the browser's
  // coverage is at least half.
  const textCanvas = document.createElement('canvas');
  const textCtx = textCanvas.getContext('2d', { willReadFrequently: true });
  let lastInk = new Uint8Array(0);

  // letters.json: the letters of the fonts and sizes the program draws
  // with, made at build time as the desktop makes them (make_letters.py).
  const letterFaces = new Map();

  async function loadLetters() {
    try {
      const r = await fetch('letters.json');
      if (r.ok)
        for (const face of (await r.json()).faces)
          letterFaces.set(fontFor(face.family, face.px, face.bold), face);
    } catch (e) { /* the browser draws them all */ }
  }

  // A line from the made letters, each at its hinted whole-pixel advance, in
  // a cell as wide as the design advances add up to; null when one is missing.
  function composeText(face, text) {
    const chars = Array.from(text);
    if (!chars.every((ch) => face.glyphs[ch]))
      return null;
    const width = Math.floor(chars.reduce((w, ch) => w + face.glyphs[ch][1], 0) + 0.5);
    const height = face.height;
    const ink = new Uint8Array(Math.max(0, width * height));
    let x = 0;
    for (const ch of chars) {
      const [advance, , left, top, w, rows, hex] = face.glyphs[ch];
      const pitch = (w + 7) >> 3;
      for (let j = 0; j < rows; ++j)
        for (let i = 0; i < w; ++i) {
          const byte = parseInt(hex.substr(2 * (j * pitch + (i >> 3)), 2), 16);
          const px = x + left + i, py = face.ascent - top + j;
          if ((byte & (0x80 >> (i & 7))) && px >= 0 && px < width && py >= 0 && py < height)
            ink[py * width + px] = 1;
        }
      x += advance;
    }
    return { width, height, ink };
  }

  // The stopwatch draws the same digits ten times a second: letters once
  // made are kept.
  const madeText = new Map();

  K.renderText = (family, px, bold, text) => {
    const font = fontFor(family, px, bold);
    const key = `${font}\n${text}`;
    const made = madeText.get(key);
    if (made) {
      lastInk = made.ink;
      return made;
    }
    const face = letterFaces.get(font);
    const t = (face && composeText(face, text)) || makeText(font, text);
    if (madeText.size >= 256)
      madeText.delete(madeText.keys().next().value);
    if (face || document.fonts.check(font, text))
      madeText.set(key, t); // not letters of a stand-in font
    lastInk = t.ink;
    return t;
  };

  function makeText(font, text) {
    textCtx.font = font;
    const chars = Array.from(text);
    const advances = chars.map((ch) => Math.round(textCtx.measureText(ch).width));
    const m = textCtx.measureText(text || ' ');
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    const height = ascent + Math.ceil(m.fontBoundingBoxDescent);
    const width = advances.reduce((a, b) => a + b, 0);
    const ink = new Uint8Array(Math.max(0, width * height));
    if (width <= 0 || height <= 0)
      return { width, height, ink };
    textCanvas.width = width;
    textCanvas.height = height;
    textCtx.font = font;
    textCtx.fillStyle = '#000';
    textCtx.textBaseline = 'alphabetic';
    let x = 0;
    chars.forEach((ch, i) => {
      textCtx.fillText(ch, x, ascent);
      x += advances[i];
    });
    const data = textCtx.getImageData(0, 0, width, height).data;
    for (let i = 0; i < ink.length; ++i)
      ink[i] = data[4 * i + 3] >= 128 ? 1 : 0;
    return { width, height, ink };
  }
  K.lastTextInk = () => lastInk;

  // ---- clock and timers ------------------------------------------------------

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

  // ---- sound: one channel through Web Audio -------------------------------------

  let audio = null; // { context, analyser }
  let playing = null;
  let soundGeneration = 0;

  // Chromium's first audio context takes the page's thread for half a second
  // to a few seconds while the browser starts its audio service: it is made
  // once the program has started, so that lighting a burner answers at once.
  // It waits suspended, as browsers keep a page's sound until a user's
  // gesture.
  function makeAudio() {
    if (!audio) {
      // A looping burner's hiss needs no short latency: with the browser's
      // longer buffers for playback its audio threads wake a third as often.
      const context = new AudioContext({ latencyHint: 'playback' });
      audio = { context, analyser: null };
    }
  }

  // Asking for the devices starts the browser's audio service without
  // holding the page; the context made then takes a tenth of the time.
  function prepareAudio() {
    const service = navigator.mediaDevices ? navigator.mediaDevices.enumerateDevices() : Promise.resolve();
    service.catch(() => null).then(() => setTimeout(makeAudio, 0));
  }

  function audioGraph() {
    makeAudio();
    // Browsers let sound start only after a user's gesture; the click that
    // lights a burner is one.
    clearTimeout(idleTimer);
    if (audio.context.state === 'suspended')
      audio.context.resume();
    return audio;
  }

  // Where the sound goes: the speakers, through the tests' analyser once
  // they have asked for it.
  const output = () => audio.analyser || audio.context.destination;

  let idleTimer = 0;

  function stopPlaying() {
    if (playing) {
      try {
        playing.stop();
      } catch (e) { /* never started */ }
      playing.disconnect();
      playing = null;
    }
    // A running audio graph costs CPU even in silence, and a browser does
    // not throttle a page whose audio runs: it sleeps once the last sound has
    // been gone a while, also when it was still starting when the sound
    // ended (a missing file).
    clearTimeout(idleTimer);
    if (audio && audio.context.state !== 'closed')
      idleTimer = setTimeout(() => {
        if (!playing)
          audio.context.suspend();
      }, 1000);
  }

  // The file is fetched anew at each request, as the desktop looks it up
  // anew; one that is missing or cannot be decoded plays nothing.
  K.playSound = (name, loop) => {
    stopPlaying();
    const generation = ++soundGeneration;
    const { context } = audioGraph();
    fetch(name, { cache: 'no-cache' })
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.statusText))))
      .then((bytes) => context.decodeAudioData(bytes))
      .then((buffer) => {
        if (generation !== soundGeneration)
          return; // stopped or replaced meanwhile
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(output());
        source.start();
        playing = source;
      })
      .catch(() => {
        if (generation === soundGeneration)
          stopPlaying(); // nothing to play: the audio graph may sleep
      });
  };
  K.stopSound = () => {
    ++soundGeneration;
    stopPlaying();
  };
  // For the tests: what the page sends to the speakers passes through this,
  // made when they first ask (it costs the audio thread work at every buffer).
  K.audioAnalyser = () => {
    if (!audio)
      return null;
    if (!audio.analyser) {
      audio.analyser = audio.context.createAnalyser();
      audio.analyser.connect(audio.context.destination);
      if (playing) {
        playing.disconnect();
        playing.connect(audio.analyser);
      }
    }
    return audio.analyser;
  };

  // ---- message boxes -----------------------------------------------------------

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

  // ---- cursors -----------------------------------------------------------------

  K.setDragCursor = (c) => {
    const root = document.documentElement;
    root.classList.toggle('drag-accept', c === crDrag);
    root.classList.toggle('drag-refuse', c === crNoDrop);
  };
  K.setBenchCursor = (c) => $('scroller').classList.toggle('hand', c === crHandPoint);

  // ---- hints -------------------------------------------------------------------

  // A hint comes up when the pointer has rested on something that has one,
  // stays while the pointer is within that thing, and goes with a press.
  const hint = { timer: 0, hideTimer: 0, shown: null };

  function hideHint() {
    clearTimeout(hint.timer);
    clearTimeout(hint.hideTimer);
    hint.timer = hint.hideTimer = 0;
    hint.shown = null;
    $('hint').hidden = true;
  }

  // source(x, y) gives { text, rect } for a point of the page, or null.
  function hintRest(x, y, source) {
    if (hint.shown) {
      const r = hint.shown.rect;
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        return;
      hideHint();
    }
    clearTimeout(hint.timer);
    hint.timer = setTimeout(() => {
      hint.timer = 0;
      const found = source(x, y);
      if (!found || !found.text)
        return;
      const el = $('hint');
      el.textContent = found.text;
      el.hidden = false;
      // Placed in the page's points; the hint is zoomed with the page.
      const u = view.unit, w = el.offsetWidth * u, h = el.offsetHeight * u;
      const left = Math.min(x + 2, window.innerWidth - w);
      const top = y + 16 + h <= window.innerHeight ? y + 16 : y - h - 2;
      el.style.left = `${Math.max(0, left) / u}px`;
      el.style.top = `${Math.max(0, top) / u}px`;
      hint.shown = found;
      hint.hideTimer = setTimeout(hideHint, HINT_TIME);
    }, HINT_DELAY);
  }

  // ---- the window: strip, workbench, menu -----------------------------------------

  let form = null;

  K.buildForm = (f) => {
    form = f;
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
    strip.append(zoomControl(f.strip.width));
    const languages = $('languages');
    if (languages) {
      languages.style.width = `${f.strip.width - 2}px`;
      strip.append(languages);
    }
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
  const view = { zoom: 1, unit: 1, chosen: Number(new URLSearchParams(location.search).get('zoom')) || 0 };
  const ZOOM_MAX = 12;
  // What must fit on the screen at the biggest zoom: the menu with its submenu open.
  const MENU_ROOM = { width: 400, height: 300 };

  function screenZooms() {
    const dpr = window.devicePixelRatio || 1;
    const w = window.innerWidth * dpr, h = window.innerHeight * dpr;
    const least = Math.max(1, Math.round(dpr));
    const fit = Math.max(least, Math.floor(Math.min(w / form.width, h / form.height)));
    const most = Math.min(ZOOM_MAX, Math.max(fit, Math.floor(Math.min(w / MENU_ROOM.width, h / MENU_ROOM.height))));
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
    for (const el of [$('hint'), $('message')])
      el.style.zoom = String(view.unit);
    app.style.width = `${Math.max(form.strip.width, Math.floor(z.w / view.zoom + 0.01))}px`;
    app.style.height = `${Math.max(1, Math.floor(z.h / view.zoom + 0.01))}px`;
    const zoom = $('zoom');
    zoom.querySelector('.value').textContent = `${view.zoom}\u00d7`;
    zoom.querySelector('[data-step="1"]').disabled = view.zoom >= z.most;
    zoom.querySelector('[data-step="-1"]').disabled = view.zoom <= 1;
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
    place();
  }

  // Two flat buttons and the zoom between them, at the foot of the strip.
  function zoomControl(width) {
    const el = document.createElement('div');
    el.id = 'zoom';
    el.style.width = `${width - 2}px`;
    const value = document.createElement('div');
    value.className = 'value';
    const button = (step, text, hint) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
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
    el.append(button(1, '+', TEXTS.zoomIn), value, button(-1, '\u2212', TEXTS.zoomOut));
    return el;
  }

  // A flat button: a raised edge under the pointer, a sunken one and the
  // glyph a pixel down-right while pressed, the command on release inside.
  function speedButton(b) {
    const el = document.createElement('button');
    el.type = 'button';
    el.tabIndex = -1;
    el.dataset.name = b.name;
    el.setAttribute('aria-label', b.hint);
    Object.assign(el.style, { left: `${b.left}px`, top: `${b.top}px`, width: `${b.width}px`, height: `${b.height}px` });
    const img = document.createElement('img');
    img.src = `glyphs/${b.glyph}.png`;
    img.alt = '';
    Object.assign(img.style, {
      width: `${b.size}px`, height: `${b.size}px`,
      left: `${Math.floor((b.width - b.size) / 2)}px`, top: `${Math.floor((b.height - b.size) / 2)}px`,
    });
    el.append(img);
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
    el.addEventListener('pointermove', (e) => {
      if (!e.buttons)
        hintRest(e.clientX, e.clientY, () => {
          const r = el.getBoundingClientRect();
          return { text: b.hint, rect: r };
        });
    });
    el.addEventListener('pointerleave', () => hideHint());
    document.addEventListener('pointerup', () => el.classList.remove('down'));
    return el;
  }

  // -- the workbench

  const scroller = () => $('scroller');
  let held = 0; // buttons the program has been told are down
  let last = { x: NaN, y: NaN };

  // The canvas hands its drawing to an OffscreenCanvas where the browser has
  // one. Its pictures go to the screen on their own, without a frame of the
  // whole page: the page's layout, paint and compositor have nothing to do
  // when the flames move, which costs a browser with software compositing
  // about a third of its CPU at 20 frames a second. Drawn as soon as the
  // program's event is over. Elsewhere the canvas is drawn at the next
  // animation frame.
  let surface = null; // the canvas, or its offscreen stand-in
  let canvasCtx = null;
  let frameAsked = false;

  function benchSurface() {
    if (!surface) {
      const canvas = $('canvas');
      surface = canvas.transferControlToOffscreen && !flatWindow() ? canvas.transferControlToOffscreen() : canvas;
      if (flatWindow())
        $('sizer').style.willChange = 'auto';
    }
    return surface;
  }

  // WebKit draws a scaled element that holds a layer of its own (an
  // offscreen or accelerated canvas, a will-change) at one device pixel a
  // CSS pixel and smooths it up to the zoom: the strip, its icons and the
  // menus came out blurred. There the window keeps no layer of its own: the
  // bench draws to the page's canvas, in software, at animation frames.
  function flatWindow() {
    return navigator.vendor === 'Apple Computer, Inc.';
  }

  function frame() {
    frameAsked = false;
    mod._kalorix_frame();
  }

  K.requestFrame = () => {
    if (frameAsked)
      return;
    frameAsked = true;
    if (benchSurface() !== $('canvas'))
      queueMicrotask(frame);
    else
      requestAnimationFrame(frame);
  };

  K.setContentSize = (w, h) => {
    const s = $('sizer').style;
    s.width = `${w}px`;
    s.height = `${h}px`;
  };

  // Scroll position and visible size; the canvas follows the visible size.
  K.viewport = () => {
    const s = scroller();
    const w = s.clientWidth, h = s.clientHeight;
    const target = benchSurface();
    if (target.width !== w || target.height !== h) {
      target.width = w;
      target.height = h;
      const style = $('canvas').style;
      style.width = `${w}px`;
      style.height = `${h}px`;
      canvasCtx = null;
    }
    return [Math.round(s.scrollLeft), Math.round(s.scrollTop), w, h];
  };

  K.blit = (rgba, w, h, x, y) => {
    if (!canvasCtx)
      canvasCtx = benchSurface().getContext('2d', { alpha: false, willReadFrequently: flatWindow() });
    canvasCtx.putImageData(new ImageData(rgba, w, h), x, y);
    if (K.firstPaint === undefined)
      K.firstPaint = performance.now();
  };

  K.benchReset = () => {
    const s = scroller();
    s.scrollLeft = 0;
    s.scrollTop = 0;
    K.setBenchCursor(0);
  };

  function contentPoint(e) {
    const s = scroller();
    // The page's points (CSS pixels of the viewport) into the program's.
    const r = s.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) / view.unit), y = Math.floor((e.clientY - r.top) / view.unit);
    return { x: x + Math.round(s.scrollLeft), y: y + Math.round(s.scrollTop), inside: x >= 0 && y >= 0 && x < s.clientWidth && y < s.clientHeight };
  }

  function shiftBits(e, buttons) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (buttons & 1 ? 8 : 0) | (buttons & 2 ? 16 : 0) | (buttons & 4 ? 32 : 0);
  }

  // The program hears of every button that went down or up since it was
  // last told, releases first, then presses; a move first. Presses count
  // only when they come to the workbench: a button pressed elsewhere and
  // brought over it belongs to where it was pressed, as with a toolkit's
  // implicit grab.
  function tell(e, p, { moved = false, presses = false } = {}) {
    const now = e.buttons & 7;
    if (moved && (p.x !== last.x || p.y !== last.y))
      mod._kalorix_mouse(MOVE, 0, shiftBits(e, held), p.x, p.y, e.timeStamp);
    last = { x: p.x, y: p.y };
    for (const [bit, button] of BUTTONS)
      if ((held & bit) && !(now & bit)) {
        held &= ~bit;
        mod._kalorix_mouse(RELEASE, button, shiftBits(e, held), p.x, p.y, e.timeStamp);
      }
    if (!presses)
      return;
    for (const [bit, button] of BUTTONS)
      if (!(held & bit) && (now & bit)) {
        held |= bit;
        mod._kalorix_mouse(PRESS, button, shiftBits(e, held), p.x, p.y, e.timeStamp);
      }
  }

  function benchHint(x, y) {
    const s = scroller();
    const p = contentPoint({ clientX: x, clientY: y });
    if (!p.inside)
      return null;
    const json = mod.UTF8ToString(mod._kalorix_hint_at(p.x, p.y));
    if (!json)
      return null;
    const h = JSON.parse(json);
    const r = s.getBoundingClientRect(), u = view.unit;
    const dx = Math.round(s.scrollLeft), dy = Math.round(s.scrollTop);
    return {
      text: h.text,
      rect: { left: r.left + (h.left - dx) * u, top: r.top + (h.top - dy) * u, right: r.left + (h.right - dx) * u, bottom: r.top + (h.bottom - dy) * u },
    };
  }

  // Fingers, and a pen's tip, go to the program's own touch rules, which
  // make mouse buttons of them (a tap clicks, a touch moved at once moves,
  // one held still a moment picks the item up as the right button does);
  // only the first finger counts. A pen's barrel button is the right button
  // as before, and a pen above the bench is a mouse with no button down.
  const TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;
  const touching = new Set(); // pointers down on the bench as touches
  const isTouchDown = (e) => (e.pointerType === 'touch' || e.pointerType === 'pen') && (e.buttons & 7) === 1;

  function touchTaken(e) {
    if (touching.delete(e.pointerId))
      mod._kalorix_touch(TOUCH_CANCEL, e.pointerId, 0, 0, e.timeStamp);
    else if (e.pointerType !== 'touch')
      cancelDrag(e);
  }

  function wireBench() {
    const s = scroller();
    s.addEventListener('pointerdown', (e) => {
      const p = contentPoint(e);
      if (isTouchDown(e) || e.pointerType === 'touch') {
        if (!p.inside || !isTouchDown(e))
          return;
        e.preventDefault();
        hideHint();
        s.setPointerCapture(e.pointerId);
        touching.add(e.pointerId);
        mod._kalorix_touch(TOUCH_DOWN, e.pointerId, p.x, p.y, e.timeStamp);
        return;
      }
      if (!p.inside && !held)
        return; // the scroll bars
      e.preventDefault();
      hideHint();
      // The item pressed keeps the pointer until every button is up.
      if (!s.hasPointerCapture(e.pointerId))
        s.setPointerCapture(e.pointerId);
      tell(e, p, { presses: true });
    });
    s.addEventListener('pointermove', (e) => {
      const p = contentPoint(e);
      if (touching.has(e.pointerId)) {
        mod._kalorix_touch(TOUCH_MOVE, e.pointerId, p.x, p.y, e.timeStamp);
        return;
      }
      if (e.pointerType === 'touch')
        return;
      if (!held && !(e.buttons & 7) && !p.inside) {
        leave(e);
        return;
      }
      // A second button pressed while one is held comes as a move.
      tell(e, p, { moved: true, presses: held !== 0 && e.button >= 0 });
      if (!held)
        hintRest(e.clientX, e.clientY, benchHint);
    });
    s.addEventListener('pointerup', (e) => {
      const p = contentPoint(e);
      if (touching.delete(e.pointerId))
        mod._kalorix_touch(TOUCH_UP, e.pointerId, p.x, p.y, e.timeStamp);
      else if (e.pointerType !== 'touch')
        tell(e, p);
    });
    s.addEventListener('pointercancel', touchTaken);
    s.addEventListener('lostpointercapture', touchTaken);
    s.addEventListener('pointerleave', (e) => {
      if (!held && e.pointerType !== 'touch' && !touching.has(e.pointerId))
        leave(e);
    });
    s.addEventListener('scroll', () => {
      hideHint();
      const [x, y, w, h] = K.viewport();
      mod._kalorix_scrolled(x, y, w, h);
    });
  }

  // Input goes to the program with its time stamp (on the clock of
  // performance.now()): the ticks due by then run first, so that a press
  // handled late, behind a busy page, acts on the bench as it was when it
  // was made.
  function leave(e) {
    hideHint();
    last = { x: NaN, y: NaN };
    mod._kalorix_mouse(LEAVE, 0, 0, 0, 0, e ? e.timeStamp : -1);
  }

  function cancelDrag(e) {
    mod._kalorix_cancel_drag(e ? e.timeStamp : -1);
  }

  // -- the menu

  const openMenus = []; // the popup, then its open submenu
  const menuElements = new Map(); // name -> element of a built menu

  function buildMenu(desc) {
    const el = document.createElement('div');
    el.className = 'menu';
    el.setAttribute('role', 'menu');
    el.dataset.name = desc.name;
    el.kalorixItems = [];
    for (const item of desc.items) {
      if (item.line) {
        const line = document.createElement('div');
        line.className = 'line';
        line.dataset.name = item.name;
        el.append(line);
        continue;
      }
      const row = document.createElement('div');
      row.className = 'item';
      row.setAttribute('role', 'menuitem');
      row.dataset.name = item.name;
      if (item.icon) {
        const img = document.createElement('img');
        img.src = `icons/${item.icon}.png`;
        img.alt = '';
        row.append(img);
      }
      row.append(document.createTextNode(item.caption));
      if (item.items.length) {
        row.classList.add('sub');
        row.kalorixSubmenu = buildMenu(item);
      }
      row.kalorixCommand = item.cmd;
      row.addEventListener('pointerenter', (e) => {
        if (headingForSubmenu(el, row, e))
          aimAt(el, row);
        else
          activate(el, row, true);
      });
      row.addEventListener('pointerup', (e) => {
        if (e.button === 0 || e.button === 2)
          choose(row);
      });
      row.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        if (row.kalorixSubmenu)
          openSubmenu(el, row, false);
      });
      el.kalorixItems.push(row);
      el.append(row);
    }
    el.addEventListener('pointermove', (e) => {
      if (aim.row && aim.row.parentElement === el && !headingForSubmenu(el, aim.row, e))
        activate(el, aim.row, true); // it stopped heading there
      aim.x = e.clientX;
      aim.y = e.clientY;
    });
    el.addEventListener('pointerleave', () => {
      // Leaving a menu keeps only the item whose submenu is open lit.
      const active = el.querySelector('.item.active');
      if (active && !(active.kalorixSubmenu && openMenus.includes(active.kalorixSubmenu)))
        active.classList.remove('active');
    });
    el.addEventListener('contextmenu', (e) => e.preventDefault());
    menuElements.set(desc.name, el);
    return el;
  }

  let submenuTimer = 0;

  // A submenu stays open while the pointer heads for it across the rows
  // below or above its item, as desktop menus keep it: a row crossed on the
  // way is lit only when the pointer turns away or rests there a moment.
  const AIM_GRACE = 300;
  const aim = { x: NaN, y: NaN, row: null, timer: 0 };

  function headingForSubmenu(menu, row, e) {
    const sub = openMenus[openMenus.indexOf(menu) + 1];
    if (!sub || row.kalorixSubmenu === sub)
      return false;
    const r = sub.getBoundingClientRect();
    const dx = e.clientX - aim.x, dy = e.clientY - aim.y;
    if (!(dx > 0))
      return false;
    // Where the line of the last move meets the submenu's near edge.
    const y = e.clientY + dy * (r.left - e.clientX) / dx;
    return y >= r.top && y <= r.bottom;
  }

  function aimAt(menu, row) {
    clearTimeout(aim.timer);
    aim.row = row;
    aim.timer = setTimeout(() => {
      if (aim.row === row && row.matches(':hover'))
        activate(menu, row, true);
    }, AIM_GRACE);
  }

  function activate(menu, row, byPointer) {
    clearTimeout(aim.timer);
    aim.row = null;
    for (const r of menu.kalorixItems)
      r.classList.toggle('active', r === row);
    clearTimeout(submenuTimer);
    // A deeper menu of another item closes; this item's opens after a moment.
    const depth = openMenus.indexOf(menu);
    if (depth >= 0 && openMenus.length > depth + 1 && openMenus[depth + 1] !== row.kalorixSubmenu)
      closeMenusFrom(depth + 1);
    if (row.kalorixSubmenu && byPointer)
      submenuTimer = setTimeout(() => openSubmenu(menu, row, false), 225);
  }

  function openSubmenu(menu, row, selectFirst) {
    const sub = row.kalorixSubmenu;
    if (!sub || openMenus.includes(sub))
      return;
    const depth = openMenus.indexOf(menu);
    closeMenusFrom(depth + 1);
    // Beside the parent menu, its first item level with the parent item.
    const left = menu.offsetLeft + menu.offsetWidth;
    const top = menu.offsetTop + row.offsetTop - 2;
    showMenu(sub, left, top);
    if (selectFirst && sub.kalorixItems.length)
      activate(sub, sub.kalorixItems[0], false);
  }

  function showMenu(el, left, top) {
    for (const r of el.kalorixItems)
      r.classList.remove('active');
    el.style.left = `${left}px`;
    el.style.top = `${top}px`;
    $('app').append(el);
    // As wide as its text on whole pixels, so that its edges are the screen's.
    el.style.width = '';
    el.style.width = `${Math.ceil(el.getBoundingClientRect().width / view.unit - 0.01)}px`;
    openMenus.push(el);
  }

  function closeMenusFrom(depth) {
    while (openMenus.length > depth)
      openMenus.pop().remove();
    if (!openMenus.length) {
      clearTimeout(submenuTimer);
      clearTimeout(aim.timer);
      aim.row = null;
      const catcher = $('menu-catcher');
      if (catcher)
        catcher.remove();
    }
  }

  function closeMenus() {
    closeMenusFrom(0);
  }

  function choose(row) {
    if (row.kalorixSubmenu) {
      openSubmenu(row.parentElement, row, false);
      return;
    }
    closeMenus();
    if (row.kalorixCommand >= 0)
      mod._kalorix_command(row.kalorixCommand);
  }

  // The menu opens with its top-left corner at this point of the window.
  K.popupMenu = (name, x, y) => {
    const el = menuElements.get(name);
    if (!el)
      return;
    closeMenus();
    hideHint();
    // A press anywhere else closes the menu and goes no further.
    const catcher = document.createElement('div');
    catcher.id = 'menu-catcher';
    catcher.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      closeMenus();
    });
    catcher.addEventListener('contextmenu', (e) => e.preventDefault());
    $('app').append(catcher); // under the menus, which lie in the window
    showMenu(el, x, y);
  };

  function menuKey(e) {
    const menu = openMenus[openMenus.length - 1];
    const items = menu.kalorixItems;
    const index = items.findIndex((r) => r.classList.contains('active'));
    switch (e.key) {
    case 'ArrowDown':
      activate(menu, items[(index + 1) % items.length], false);
      break;
    case 'ArrowUp':
      activate(menu, items[(index - 1 + items.length) % items.length], false);
      break;
    case 'ArrowRight':
      if (index >= 0 && items[index].kalorixSubmenu)
        openSubmenu(menu, items[index], true);
      break;
    case 'ArrowLeft':
    case 'Escape':
      if (e.key === 'ArrowLeft' && openMenus.length === 1)
        break;
      closeMenusFrom(openMenus.length - 1);
      break;
    case 'Enter':
    case ' ':
      if (index < 0)
        break;
      if (items[index].kalorixSubmenu)
        openSubmenu(menu, items[index], true);
      else
        choose(items[index]);
      break;
    default:
      return;
    }
    e.preventDefault();
  }

  function wireKeys() {
    document.addEventListener('keydown', (e) => {
      hideHint();
      if ($('message').open)
        return;
      if (openMenus.length) {
        menuKey(e);
        return;
      }
      if (e.key === 'Escape')
        cancelDrag(e);
    });
    // The page is the program's window: losing it takes the pointer away.
    window.addEventListener('blur', (e) => cancelDrag(e));
    document.addEventListener('contextmenu', (e) => e.preventDefault());
    $('message').addEventListener('close', () => setTimeout(nextMessage, 0));
  }

  // ---- start -------------------------------------------------------------------

  // The page says itself that it loads (index.html); should the program not
  // start, it says why and what to do instead.
  const status = $('status');
  status.classList.add('script');
  let policyRefused = false;
  document.addEventListener('securitypolicyviolation', (e) => {
    if (e.blockedURI === 'wasm-eval' || /wasm|eval/.test(e.sample || ''))
      policyRefused = true;
  });

  async function whyNotStarted(error) {
    const text = String((error && error.message) || error);
    if (location.protocol === 'file:')
      return TEXTS.fileUrl;
    if (typeof WebAssembly !== 'object')
      return TEXTS.noWasm;
    if (policyRefused || /Content.Security.Policy|wasm-unsafe-eval/i.test(text))
      return TEXTS.policy;
    for (const file of ['kalorix.js', 'kalorix.wasm']) {
      try {
        const r = await fetch(file, { cache: 'no-store' });
        if (!r.ok)
          return TEXTS.missing(file);
        if (/html/i.test(r.headers.get('Content-Type') || ''))
          return TEXTS.wrongFile(file);
      } catch (e) {
        break; // the server cannot be reached: the reason says it
      }
    }
    return TEXTS.other(text);
  }

  async function notStarted(error) {
    const why = await whyNotStarted(error);
    const title = document.createElement('h1');
    title.textContent = TEXTS.notStarted;
    const text = document.createElement('p');
    text.textContent = why;
    status.replaceChildren(title, text);
    status.classList.add('failed');
    status.hidden = false;
    $('app').hidden = true;
  }

  async function start() {
    if (location.protocol === 'file:')
      throw new Error('file:');
    // Each part's end is marked for the page's benchmarks.
    const marked = (name, promise) => promise.then((v) => {
      performance.mark(`kalorix-${name}`);
      return v;
    });
    performance.mark('kalorix-boot');
    const [m] = await Promise.all([
      marked('module', KalorixModule()),
      marked('pictures', loadPictures()),
      marked('fonts', loadFonts()),
      marked('letters', loadLetters()),
    ]);
    mod = m;
    K.module = m; // for the benchmarks
    wireBench();
    wireKeys();
    const languages = JSON.parse(mod.UTF8ToString(mod._kalorix_languages()));
    mod._kalorix_set_language(languages.indexOf(KalorixLang.code));
    mod._kalorix_start();
    K.started = performance.now();
    status.hidden = true;
    if (window.AudioContext)
      requestAnimationFrame(prepareAudio); // after the first frame
  }

  // A deferred script runs once the page is parsed, after kalorix.js.
  K.ready = start().catch(notStarted);
  return K;
})();
