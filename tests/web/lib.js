// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Shared by the browser tests: the built page served from loopback, Debian's
// Chromium or Firefox started headless (driver.js), real pointer input in
// the window's own coordinates, screenshots and pixel reads.

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { BROWSER, launchBrowser } = require('./driver');
const { soundServer } = require('./sound_server');
const { kalorixTestHooks } = require('./hooks');

const WEB_DIR = path.resolve(process.env.KALORIX_WEB_DIR || path.join(__dirname, '../../build-web/web'));
const OUT_DIR = process.env.KALORIX_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-web-'));
fs.mkdirSync(OUT_DIR, { recursive: true });
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.woff2': 'font/woff2', '.wav': 'audio/wav', '.txt': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};
// The policy a careful school server sends; the page must need no more.
const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const HOOKS = '/test-hooks.js';
// Said once a run: right drags made by keys (w.keyDrag).
let keyDragSaid = false;

// A plain static server on a free loopback port, as any web server would
// serve the folder, under CSP. The page it serves loads the tests' hooks
// (hooks.js); `files` answers some paths otherwise: null for 404, or
// { type, body, delay (ms) }.
function serve(dir = WEB_DIR, { csp = CSP, files = {} } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const headers = csp ? { 'Content-Security-Policy': csp } : {};
    if (url.pathname in files) {
      const f = files[url.pathname];
      if (!f)
        res.writeHead(404).end();
      else
        setTimeout(() => res.writeHead(200, { 'Content-Type': f.type, ...headers }).end(f.body), f.delay || 0);
      return;
    }
    if (url.pathname === HOOKS) {
      res.writeHead(200, { 'Content-Type': TYPES['.js'] }).end(fs.readFileSync(path.join(__dirname, 'hooks.js')));
      return;
    }
    let file = path.join(dir, decodeURIComponent(url.pathname));
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    if (file.endsWith('/'))
      file += 'index.html';
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      if (file.endsWith('index.html'))
        data = data.toString().replace('<script src="kalorix-page.js" defer></script>', `$&\n<script src="${HOOKS.slice(1)}" defer></script>`);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', ...headers });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser as a user has it, with speakers: a sound server of its own
// whose output goes nowhere, gone with the browser; or the one PULSE_SERVER
// names (a benchmark that counts that server's CPU).
async function launch({ headed = false, args = [], userDataDir, prefs } = {}) {
  const sound = process.env.PULSE_SERVER ? { env: {}, stop() {} } : await soundServer();
  const browser = await launchBrowser({ headed, args, userDataDir, prefs, env: { ...process.env, ...sound.env } });
  // Where its speakers are, for a test that listens to them.
  browser.pulseServer = sound.env.PULSE_SERVER || process.env.PULSE_SERVER;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    sound.stop();
  };
  return browser;
}

// One page of the program, ready: the browser, the server, and helpers that
// speak in the window's client coordinates, in the program's pixels (the
// window fills the viewport: 576 x 343 unless asked otherwise).
// `hasTouch` and `isMobile`: a phone's or tablet's screen in Chromium; `prefs`: Firefox's preferences.
// `url`: that page instead of the served folder (the one-file page from
// file://), the tests' hooks handed to it once it has started.
async function open({ url, route, init, headed, args, prefs, viewport = { width: 576, height: 343 }, deviceScaleFactor = 1, hasTouch = false, isMobile = false, serveOptions } = {}) {
  const server = url ? null : await serve(WEB_DIR, serveOptions);
  const closeServer = () => server && new Promise((r) => server.close(r));
  const browser = await launch({ headed, args, prefs });
  // A Greek browser: the page follows the browser's languages. No service
  // worker: it would answer from its copy what a test's route means to
  // change (offline.test.js tests the worker). A page the driver cannot
  // make leaves no browser or server behind to keep the test's process alive.
  const page = await browser.newPage({ viewport, deviceScaleFactor, hasTouch, isMobile, locale: 'el-GR', serviceWorkers: 'block' })
    .catch(async (e) => {
      await browser.close();
      await closeServer();
      throw e;
    });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error')
      errors.push(m.text());
  });
  if (route)
    await page.route('**/*', route);
  if (init)
    await page.addInitScript(init);
  const base = url || `http://127.0.0.1:${server.address().port}/`;
  await page.goto(base);
  await page.evaluate(() => Kalorix.ready);
  if (url)
    await page.evaluate(kalorixTestHooks);
  const where = async () => {
    const box = await page.locator('#app').boundingBox();
    // CSS pixels of the page per pixel of the program.
    const unit = box.width / parseFloat(await page.locator('#app').evaluate((e) => e.style.width));
    return { x: Math.round(box.x), y: Math.round(box.y), width: box.width, height: box.height, unit };
  };
  const app = await where();
  const w = {
    page, browser, base, app, errors,
    async close() {
      await browser.close();
      await closeServer();
    },
    // After the page's zoom changed: the window's place and scale anew.
    async measure() {
      Object.assign(app, await where());
    },
    // Pointer at client (x, y): the middle of that pixel of the program.
    async move(x, y, steps = 1) {
      await page.mouse.move(app.x + (x + 0.5) * app.unit, app.y + (y + 0.5) * app.unit, { steps });
    },
    async down(button = 'left') { await page.mouse.down({ button }); },
    async up(button = 'left') { await page.mouse.up({ button }); },
    async click(x, y, button = 'left') {
      await w.move(x, y);
      await w.down(button);
      await w.up(button);
      await w.frames();
    },
    // Press, move there in steps (small first steps cross the drag
    // threshold as a hand does), release.
    // Where the driver cannot end a right drag, the same drag is made by
    // keys (w.keyDrag).
    async drag(button, x1, y1, x2, y2, steps = 10) {
      if (button === 'right' && CANNOT.rightDrag)
        return w.keyDrag(x1, y1, x2, y2);
      await w.move(x1, y1);
      await w.down(button);
      await w.move(x1 + 1, y1 + 1);
      for (let i = 1; i <= steps; ++i)
        await w.move(x1 + Math.trunc((x2 - x1) * i / steps), y1 + Math.trunc((y2 - y1) * i / steps));
      await w.up(button);
      await w.frames();
    },
    // A right drag made by keys (keyDrag below).
    keyDrag: (x1, y1, x2, y2) => keyDrag(page, app, x1, y1, x2, y2),
    // Until what the program asked to draw is on the canvas.
    async frames() {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    },
    state() { return page.evaluate(() => Kalorix.state()); },
    check(buttonsHeld = false) { return page.evaluate((b) => Kalorix.check(b), buttonsHeld); },
    // A screenshot of the window's area: saved as NAME.png, and its pixels.
    async shot(name) {
      await w.frames();
      const png = await page.screenshot({ clip: { x: app.x, y: app.y, width: app.width, height: app.height } });
      const file = path.join(OUT_DIR, `${name}.png`);
      fs.writeFileSync(file, png);
      return Object.assign(decodePng(png), { file });
    },
    // Opens the apparatus menu and chooses a command by its caption, with
    // the pointer; a second caption chooses in its submenu.
    async create(caption, subCaption) {
      await w.click(18, 54);
      const menu = page.locator('.menu[data-name="Substancespopup"]');
      await menu.waitFor();
      const item = menu.locator('.item', { hasText: caption }).first();
      const r = await item.boundingBox();
      await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2, { steps: 3 });
      if (subCaption) {
        await page.mouse.down();
        await page.mouse.up();
        const sub = page.locator('.menu').nth(1).locator('.item', { hasText: subCaption }).first();
        const s = await sub.boundingBox();
        await page.mouse.move(s.x + 2, r.y + r.height / 2, { steps: 2 });
        await page.mouse.move(s.x + s.width / 2, s.y + s.height / 2, { steps: 3 });
      }
      await page.mouse.down();
      await page.mouse.up();
      await w.frames();
      if (await page.locator('.menu').count())
        throw new Error(`a menu is still open after choosing ${caption}`);
    },
  };
  return w;
}

// A right drag from client (x1, y1) to (x2, y2) of the program's window
// (`app`: its place in the page and CSS pixels a pixel of it) made as a
// keyboard user makes it: the item under the press gets the bench's focus
// by Tab, is picked up with Shift+F10 and stepped with Tab to the place
// under the release, where Enter drops it; where no place of the item
// under the release takes it there, Escape puts it back, as such a drop of
// the mouse leaves it. Every key is a real key of the driver.
async function keyDrag(page, app, x1, y1, x2, y2) {
  if (!keyDragSaid) {
    keyDragSaid = true;
    console.log(`right drags are made by keys here: ${CANNOT.rightDrag}`);
  }
  const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const state = () => page.evaluate(() => Kalorix.state());
  const view = () => page.evaluate(() => {
    const s = document.getElementById('scroller');
    return { x: s.scrollLeft, y: s.scrollTop, w: s.clientWidth, h: s.clientHeight, focused: document.activeElement === s };
  });
  let v = await view();
  // Client points to the workbench's, and the topmost item at one.
  const bench = (x, y) => ({ x: Math.floor(x - 36 + v.x / app.unit), y: Math.floor(y + v.y / app.unit) });
  const inside = (p, l, t, r, b) => p.x >= l && p.x < r && p.y >= t && p.y < b;
  const itemAt = (s, p) => s.items.filter((i) => inside(p, i.left, i.top, i.left + i.width, i.top + i.height)).at(-1);
  const key = async (combo) => {
    await page.keyboard.press(combo);
    await frames();
  };
  let s = await state();
  const from = bench(x1, y1), to = bench(x2, y2);
  const item = itemAt(s, from);
  if (!item)
    return; // nothing there to drag
  // Reading order, as Tab goes: by top, then left.
  const order = (st) => [...st.items].sort((a, b) => a.top - b.top || a.left - b.left || a.id - b.id).map((i) => i.id);
  // A press of the pointer on the bench's white: the bench takes the keys,
  // and their mark is hidden.
  const pressWhite = async () => {
    const free = [];
    for (let y = 4; y < v.h / app.unit; y += 8)
      for (let x = 4; x < v.w / app.unit; x += 8)
        if (!itemAt(s, bench(36 + x, y)))
          free.push([36 + x, y]);
    if (!free.length)
      throw new Error('no white on the bench to give it the keys');
    const [x, y] = free[free.length >> 1];
    await page.mouse.move(app.x + (x + 0.5) * app.unit, app.y + (y + 0.5) * app.unit);
    await page.mouse.down();
    await page.mouse.up();
    await frames();
  };
  for (let i = 0; s.focus !== item.id; ++i) {
    if (i > 2 * s.items.length + 4)
      throw new Error(`Tab does not get to the ${item.kind} (the focus is on item ${s.focus})`);
    if (!v.focused) {
      await pressWhite();
    } else {
      const o = order(s);
      await key(s.focus < 0 || o.indexOf(s.focus) < o.indexOf(item.id) ? 'Tab' : 'Shift+Tab');
    }
    [s, v] = [await state(), await view()];
  }
  await key('Shift+F10');
  s = await state(); // (not picked up: the bin, a burner under a rod)
  const target = itemAt(s, to);
  const first = JSON.stringify([s.place, s.placeRect]);
  for (let i = 0; i < 64 && s.pickedUp; ++i) {
    if (target && s.place === target.id && s.placeRect && inside(to, ...s.placeRect)) {
      await key('Enter');
      break;
    }
    await key('Tab');
    s = await state();
    if (JSON.stringify([s.place, s.placeRect]) === first) {
      await key('Escape');
      break;
    }
  }
  // Back to the pointer, which the test goes on with: as a mouse's drag
  // leaves the bench, with no mark of the keys.
  [s, v] = [await state(), await view()];
  await pressWhite();
}

// The pixels of a PNG (8 bits a sample; greyscale, RGB, palette or with
// alpha; not interlaced), as the screenshots and the project's pictures are.
function decodePng(png) {
  const zlib = require('node:zlib');
  let pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), kind = png.toString('latin1', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, type, , , interlace] = body.subarray(8, 13);
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  if (depth !== 8 || interlace)
    throw new Error('unsupported PNG');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = lines.subarray(y * stride, (y + 1) * stride);
    const up = y ? lines.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  const data = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = lines.subarray(i * channels, (i + 1) * channels);
    const rgb = type === 3 ? palette.subarray(3 * s[0], 3 * s[0] + 3) : channels <= 2 ? [s[0], s[0], s[0]] : s;
    data.set([rgb[0], rgb[1], rgb[2], 255], 4 * i);
  }
  return new Picture(width, height, data);
}

class Picture {
  constructor(width, height, data) {
    Object.assign(this, { width, height, data });
  }
  pixel(x, y) {
    const i = 4 * (y * this.width + x);
    return [this.data[i], this.data[i + 1], this.data[i + 2]];
  }
  is(x, y, rgb) {
    const p = this.pixel(x, y);
    return p[0] === rgb[0] && p[1] === rgb[1] && p[2] === rgb[2];
  }
  // Pixels of that colour in a rectangle.
  count(x, y, w, h, rgb) {
    let n = 0;
    for (let j = y; j < y + h; ++j)
      for (let i = x; i < x + w; ++i)
        if (this.is(i, j, rgb))
          ++n;
    return n;
  }
  // Pixels that differ from the rectangle at (x2, y2) of another picture.
  diff(other, x, y, w, h, x2 = x, y2 = y) {
    let n = 0;
    for (let j = 0; j < h; ++j)
      for (let i = 0; i < w; ++i) {
        const a = this.pixel(x + i, y + j), b = other.pixel(x2 + i, y2 + j);
        if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2])
          ++n;
      }
    return n;
  }
  // Length of a run of that colour from (x, y) going dy each step.
  run(x, y, dy, rgb) {
    let n = 0;
    while (y >= 0 && y < this.height && this.is(x, y, rgb)) {
      ++n;
      y += dy;
    }
    return n;
  }
  // Distinct colours in a rectangle.
  colours(x, y, w, h) {
    const set = new Set();
    for (let j = y; j < y + h; ++j)
      for (let i = x; i < x + w; ++i)
        set.add(this.pixel(i, j).join(' '));
    return set;
  }
}

// A picture of the project's own.
function picture(file) {
  return decodePng(fs.readFileSync(file));
}

// What a browser's driver cannot give: the reason a test that needs it is
// skipped in that browser (false where it can).
const CANNOT = {
  // The release arrives as a move with button 0 and a mouseup, never as a
  // pointerup, so the page's drag goes on (fixed upstream in late 2025,
  // after Debian's 2.50.6); the middle button's likewise. Right drags are
  // made by keys there (keyDrag).
  rightDrag: BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver never delivers the right or middle button\'s release as a pointerup',
  touch: BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver delivers touch as a mouse',
  pen: (BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver stops a pen\'s events once the page prevents the default of its press')
    || (BROWSER === 'firefox' && 'Firefox\'s WebDriver has no pen (pointerMove is unimplemented for pointerType pen)'),
  deviceScale: BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver has no device pixel ratio but its screen\'s (1)',
  // Measured: the press's own time stamp was 1 to 2 ms before the page
  // handled it, 2 s after it was sent, at rest as under load.
  pressWhileBusy: (BROWSER === 'firefox' && 'Firefox\'s WebDriver makes a press only once a busy page\'s thread is free')
    || (BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver makes a press only once a busy page\'s thread is free'),
};

const RESOURCES = path.join(__dirname, '../../resources');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Glass warms a row to 60 degrees in 4 warmings: a fresh rod heated without
// a break has front 0 up to tick 28, then tick - 28 up to tick 170.
const glassFront = (ticks) => Math.max(0, Math.min(ticks, 170) - 28);
// Whether a glass rod's front, read a moment after it was lifted off, is
// what `ticks` (give or take one) of heating give. Its top row is at exactly
// 60 degrees (4 warmings of 10), so its first cooling tick takes the front
// one row down, where it stays for 100 s.
const glassLiftedFront = (front, ticks) => front >= glassFront(ticks - 1) - 1 && front <= glassFront(ticks + 1);

// An init script: every press and release the page gets, as [its time
// stamp, when the page handled it], both on the clock of performance.now(),
// in window.kalorixPresses and window.kalorixReleases.
function recordPresses() {
  window.kalorixPresses = [];
  window.kalorixReleases = [];
  addEventListener('pointerdown', (e) => window.kalorixPresses.push([e.timeStamp, performance.now()]), true);
  addEventListener('pointerup', (e) => window.kalorixReleases.push([e.timeStamp, performance.now()]), true);
}

// A command of the document menu at the strip's foot («Αποθήκευση πάγκου…»,
// "link", "picture", "about" …), chosen with the pointer as a user does.
async function documentCommand(w, name) {
  await w.page.locator('#files button[data-command="menu"]').click();
  await w.page.locator(`.menu[data-name="documents"] .item[data-name="${name}"]`).click();
}

// An init script, or a function to evaluate once the page has started (a
// file's page gets no script of the driver's before its own): every blob
// the page makes in window.kalorixBlobs, every download it asks for, with
// its blob, in window.kalorixDownloads, kept instead of saved (the driver
// would leave a file in the browser's folder).
function catchDownloads() {
  window.kalorixBlobs = [];
  window.kalorixDownloads = [];
  const made = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    window.kalorixBlobs.push(blob);
    return made.call(URL, blob);
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) {
      window.kalorixDownloads.push({ name: this.download, blob: window.kalorixBlobs[window.kalorixBlobs.length - 1] });
      return undefined;
    }
    return click.call(this);
  };
}

// A file given to the page as a user gives one: through its file chooser
// (`how` 'choose') or dropped onto the bench ('drop'); resolves once the
// page has opened it. The browsers' own chooser is a window of the system,
// which no driver reaches: the file goes into the page's <input type=file>
// as the chooser puts it there. `text` a string, or a Buffer of the file's
// bytes.
async function giveFile(w, text, { name = 'πάγκος.kalorix', how = 'choose' } = {}) {
  const before = await w.page.evaluate(() => Kalorix.opens || 0);
  const content = Buffer.isBuffer(text) ? { base64: text.toString('base64') } : text;
  await w.page.evaluate(([t, n, h]) => {
    const dt = new DataTransfer();
    const bytes = typeof t === 'string' ? t : Uint8Array.from(atob(t.base64), (c) => c.charCodeAt(0));
    dt.items.add(new File([bytes], n, { type: 'application/json' }));
    if (h === 'choose') {
      const input = document.getElementById('bench-file');
      input.files = dt.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    } else {
      const target = document.getElementById('scroller');
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }
  }, [content, name, how]);
  await w.page.waitForFunction((k) => (Kalorix.opens || 0) > k, before);
  await w.frames();
}

module.exports = { BROWSER, catchDownloads, documentCommand, giveFile, CANNOT, keyDrag, glassFront, glassLiftedFront, recordPresses, open, serve, launch, decodePng, picture, Picture, RESOURCES, OUT_DIR, WEB_DIR, sleep };
