// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Debian's WebKitGTK driven over plain W3C WebDriver (HTTP, with node's own
// fetch): WebKitWebDriver starts WebKitGTK's MiniBrowser on an Xvfb display
// of the launch's own. The same calls as driver.js gives the other two
// browsers; what classic WebDriver lacks is made here in the open:
// - scripts before the page's own, the answers a test gives to requests,
//   the requests seen and Accept-Language: a small HTTP proxy of the
//   launch's own that the browser goes through (a script is put first into
//   each HTML document it passes, loaded from the page's own address so
//   that the page's policy allows it);
// - the page's errors: a script of the driver's own gathers the uncaught
//   errors and console.error of the page, collected with every script run.
//   (The browser's own reports, such as a failed load, never reach it.)
// - the system's focus, which a user's browser window has and a window on an
//   X server without a window manager never gets by itself: given to
//   MiniBrowser's window with xdotool (WebKitGTK 2.54 fires no focus event
//   in a window without it, 2.50 no :focus-visible);
// - a tab brought to the front: MiniBrowser opens each new page as a tab
//   of its one window, behind the others; a tab comes to the front as a
//   user brings it, with Ctrl+PageDown or Ctrl+PageUp (xdotool's keys to
//   that window), and the tabs behind are hidden to their pages.

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

// MiniBrowser lives in the architecture's library folder.
function miniBrowser() {
  if (process.env.MINIBROWSER)
    return process.env.MINIBROWSER;
  for (const dir of fs.readdirSync('/usr/lib')) {
    const f = path.join('/usr/lib', dir, 'webkit2gtk-4.1/MiniBrowser');
    if (fs.existsSync(f))
      return f;
  }
  throw new Error('no MiniBrowser: apt-get install webkit2gtk-driver');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const INIT = '/.webdriver-init.js';

// An X display of its own, big enough for a 2560 x 1440 viewport and the
// window's tool bar; Xvfb picks a free display number and tells it.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2600x1500x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    x.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n'))
        resolve({ display: `:${out.trim()}`, stop: () => x.kill() });
    });
    x.on('error', reject);
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A PNG of RGBA pixels (the screenshot's clip).
function encodePng(width, height, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf)
      c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, 'latin1');
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, sum]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((4 * width + 1) * height);
  for (let y = 0; y < height; ++y)
    Buffer.from(rgba.buffer, rgba.byteOffset + 4 * width * y, 4 * width).copy(raw, (4 * width + 1) * y + 1);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The driver's own script in every page: its uncaught errors and what it
// writes to console.error, kept until the next script run collects them.
function gatherErrors() {
  const log = [];
  Object.defineProperty(window, '__webdriverLog', { value: log });
  addEventListener('error', (e) => log.push(['pageerror', e.error !== undefined && e.error !== null ? String(e.error) : e.message]));
  addEventListener('unhandledrejection', (e) => log.push(['pageerror', String(e.reason)]));
  const error = console.error;
  console.error = (...args) => {
    log.push(['console', args.map(String).join(' ')]);
    error.apply(console, args);
  };
}

// The proxy: requests to handlers (a test's route), the init scripts put
// into HTML documents.
function startProxy(browser) {
  const server = http.createServer(async (req, res) => {
    const url = req.url.startsWith('http') ? req.url : `http://${req.headers.host}${req.url}`;
    const u = new URL(url);
    if (u.pathname === INIT) {
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' }).end(browser.initSource());
      return;
    }
    for (const page of browser.pages)
      page.emit('request', { url: () => url });
    const headers = { ...req.headers };
    delete headers['proxy-connection'];
    if (browser.acceptLanguage)
      headers['accept-language'] = browser.acceptLanguage;
    const body = await new Promise((resolve) => {
      const parts = [];
      req.on('data', (d) => parts.push(d)).on('end', () => resolve(Buffer.concat(parts)));
    });
    const upstream = () => new Promise((resolve, reject) => {
      const p = http.request({ host: u.hostname, port: u.port || 80, path: u.pathname + u.search, method: req.method, headers }, (r) => {
        const parts = [];
        r.on('data', (d) => parts.push(d)).on('end', () => resolve({ status: r.statusCode, headers: r.headers, body: Buffer.concat(parts) }));
        r.on('error', reject);
      });
      p.on('error', reject);
      p.end(body);
    });
    const send = (status, hdrs, data) => {
      const h = { ...hdrs };
      delete h['content-length'];
      delete h['transfer-encoding'];
      delete h.connection;
      if (/^text\/html/.test(h['content-type'] || '')) {
        // First in the document, before any script of the page's own.
        const text = data.toString();
        const tag = `<script src="${INIT}"></script>`;
        const head = text.match(/<head[^>]*>/i);
        data = Buffer.from(head ? text.replace(head[0], `${head[0]}${tag}`) : tag + text);
      }
      res.writeHead(status, { ...h, 'Content-Length': data.length }).end(data);
    };
    const forward = async () => {
      try {
        const r = await upstream();
        send(r.status, r.headers, r.body);
      } catch {
        res.destroy(); // the server is down: the browser sees the connection fail
      }
    };
    if (!browser.router) {
      await forward();
      return;
    }
    await browser.router({
      request: () => ({ url: () => url }),
      continue: forward,
      fetch: async () => {
        const r = await upstream();
        return { status: () => r.status, headers: () => r.headers, body: async () => r.body };
      },
      fulfill: ({ status, body, response }) => send(status ?? (response ? response.status() : 200),
        response ? response.headers() : {}, Buffer.from(body ?? '')),
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const KEYS = { Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Space: '\uE00D', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', F5: '\uE035', F10: '\uE03A' };

async function launchWebKit({ env = process.env } = {}) {
  const xvfb = await startXvfb();
  const port = await freePort();
  // Scroll bars that take their room, as GNOME's setting "overlay scroll
  // bars" off (and Windows) has them, where the bench's sizes count them:
  // GTK's settings of a home of the launch's own.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-webkit-'));
  fs.mkdirSync(path.join(home, 'gtk-3.0'));
  fs.writeFileSync(path.join(home, 'gtk-3.0/settings.ini'), '[Settings]\ngtk-overlay-scrolling = false\n');
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
    { env: { ...env, DISPLAY: xvfb.display, XDG_CONFIG_HOME: home }, stdio: ['ignore', 'ignore', 'pipe'] });
  const browser = new WebKitBrowser(`http://127.0.0.1:${port}`);
  // The last of what the driver and MiniBrowser (its child) wrote: told
  // with an error the driver gives no reason for.
  let said = '';
  driver.stderr.on('data', (d) => { said = (said + d).slice(-4000); });
  browser.lastWords = () => said.trim().split('\n').slice(-15).join('\n');
  // MiniBrowser's window on that display, and keys to it.
  const x = (...args) => execFileSync('xdotool', args,
    { env: { ...process.env, DISPLAY: xvfb.display }, stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  browser.xWindow = async () => {
    for (let i = 0; i < 250; ++i) {
      try {
        return x('search', '--onlyvisible', '--class', 'MiniBrowser').split('\n').filter(Boolean)[0];
      } catch (e) {
        await sleep(20); // (xdotool's search fails while it finds none)
      }
    }
    throw new Error('MiniBrowser\'s window is not shown');
  };
  browser.xFocus = (id) => x('windowfocus', '--sync', id);
  browser.xKey = (id, key) => x('key', '--window', id, key);
  // MiniBrowser and its web processes are the driver's descendants.
  browser.pid = () => driver.pid;
  browser.stopDriver = () => {
    driver.kill();
    xvfb.stop();
    fs.rmSync(home, { recursive: true, force: true });
  };
  try {
    for (let i = 0; ; ++i) {
      try {
        if ((await (await fetch(`${browser.url}/status`)).json()).value.ready)
          break;
      } catch (e) {
        if (i > 250)
          throw e;
      }
      await sleep(20);
    }
    browser.proxy = await startProxy(browser);
    const session = await browser.send('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
          proxy: { proxyType: 'manual', httpProxy: `127.0.0.1:${browser.proxy.address().port}` },
        },
      },
    });
    browser.session = `/session/${session.sessionId}`;
    browser.versionText = `${session.capabilities.browserName} ${session.capabilities.browserVersion}`;
    browser.firstWindow = await browser.send('GET', `${browser.session}/window`);
    browser.current = browser.firstWindow;
    browser.window = await browser.xWindow();
    browser.xFocus(browser.window);
  } catch (e) {
    await browser.close();
    throw e;
  }
  return browser;
}

class WebKitBrowser {
  constructor(url) {
    this.url = url;
    this.name = 'webkit';
    this.pages = [];
    this.initScripts = [`(${gatherErrors})();`];
    this.queue = Promise.resolve();
  }
  // One WebDriver command; its value, or an error with the driver's message.
  async send(method, where, body) {
    const r = await fetch(this.url + where, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await r.json();
    if (!r.ok) {
      const words = !value.message && this.lastWords ? this.lastWords() : '';
      throw new Error(`WebDriver ${where.replace(/^\/session\/[^/]+/, '')}: ${value.error}: ${value.message}`
        + (words ? `\n(the driver and MiniBrowser last wrote:\n${words})` : ''));
    }
    return value;
  }
  // Commands to one page's window, one at a time: the driver speaks to the
  // window it last switched to.
  to(handle, method, where, body) {
    const run = async () => {
      if (this.current !== handle) {
        await this.send('POST', `${this.session}/window`, { handle });
        this.current = handle;
      }
      return this.send(method, this.session + where, body);
    };
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => {});
    return result;
  }
  initSource() {
    return this.initScripts.map((s) => `try { ${s} } catch (e) { console.error(e); }`).join('\n');
  }
  async newPage({ viewport, deviceScaleFactor = 1, hasTouch = false, locale, serviceWorkers } = {}) {
    if (deviceScaleFactor !== 1 || hasTouch)
      throw new Error('WebKitGTK\'s WebDriver has neither a device pixel ratio but its screen\'s nor touch');
    let handle = this.firstWindow;
    this.firstWindow = null;
    if (!handle)
      ({ handle } = await this.to(this.current, 'POST', '/window/new', { type: 'tab' }));
    const page = new WebKitPage(this, handle);
    // The tabs share their window: one given no size of its own keeps the
    // others' (a second tab shows the tab bar, which the size makes up for).
    const others = this.pages.filter((p) => !p.closed);
    this.pages.push(page);
    await page.setViewport(viewport || (others.length ? { ...others[0].size } : { width: 800, height: 500 }));
    if (locale) {
      this.acceptLanguage = `${locale},${locale.split('-')[0]};q=0.9`;
      page.addInitScript(`Object.defineProperty(navigator, 'languages', { get: () => ${JSON.stringify([locale, locale.split('-')[0]])}, configurable: true });
        Object.defineProperty(navigator, 'language', { get: () => ${JSON.stringify(locale)}, configurable: true });`);
    }
    if (serviceWorkers === 'block')
      page.addInitScript('delete Navigator.prototype.serviceWorker;');
    return page;
  }
  async newContext(options) {
    const pages = [];
    return {
      newPage: async () => {
        pages.push(await this.newPage(options));
        return pages[pages.length - 1];
      },
      close: () => Promise.all(pages.map((p) => p.close())),
    };
  }
  async version() { return this.versionText; }
  async close() {
    if (this.session)
      await this.send('DELETE', this.session).catch(() => {});
    this.session = null;
    if (this.proxy) {
      this.proxy.closeAllConnections();
      this.proxy.close();
    }
    this.stopDriver();
  }
}

class WebKitPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.listeners = {};
    this.size = { width: 800, height: 500 };
    let at = { x: 0, y: 0 };
    // A wheel of its own for each turn: WebKit's driver gives a wheel's
    // turn less the one before (a second turn of (300, 0) after (0, 300)
    // arrived as (300, -300)).
    let wheels = 0;
    // Whole CSS pixels, as the driver takes them: the floor keeps the
    // pointer in the pixel aimed at. Within the viewport, as in Firefox.
    const point = (x, y) => ({
      x: Math.min(Math.max(Math.floor(x), 0), this.size.width - 1),
      y: Math.min(Math.max(Math.floor(y), 0), this.size.height - 1),
    });
    const BUTTONS = { left: 0, middle: 1, right: 2 };
    const pointer = (actions) => this.cmd('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
    this.mouse = {
      async move(x, y, { steps = 1 } = {}) {
        const from = at;
        at = { x, y };
        const moves = [];
        for (let i = 1; i <= steps; ++i)
          moves.push({ type: 'pointerMove', origin: 'viewport', duration: 0,
            ...point(from.x + (x - from.x) * i / steps, from.y + (y - from.y) * i / steps) });
        await pointer(moves);
      },
      down: ({ button = 'left' } = {}) => pointer([{ type: 'pointerDown', button: BUTTONS[button] }]),
      up: ({ button = 'left' } = {}) => pointer([{ type: 'pointerUp', button: BUTTONS[button] }]),
      wheel: (deltaX, deltaY) => this.cmd('POST', '/actions', {
        actions: [{ type: 'wheel', id: `wheel${++wheels}`, actions: [{ type: 'scroll', origin: 'viewport', ...point(at.x, at.y), deltaX, deltaY }] }],
      }),
    };
    this.keyboard = {
      // A key, with modifiers held before it ('Shift+Tab'), as one action.
      press: (combo) => {
        const keys = combo.split('+').map((k) => KEYS[k] || k);
        const actions = [...keys.map((value) => ({ type: 'keyDown', value })), ...keys.reverse().map((value) => ({ type: 'keyUp', value }))];
        return this.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
      },
    };
    this.touchscreen = { tap: () => { throw new Error('WebKitGTK\'s WebDriver delivers touch as a mouse'); } };
  }
  cmd(method, where, body) { return this.browser.to(this.handle, method, where, body); }
  emit(event, value) {
    for (const fn of this.listeners[event] || [])
      fn(value);
  }
  // The window sized so that its viewport is `viewport` (the tool bar's
  // height is measured, not assumed).
  // (A window not yet mapped tells sizes that do not fit each other: it
  // is asked again.)
  async setViewport(viewport) {
    this.size = { ...viewport };
    for (let i = 0; i < 100; ++i) {
      const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w === viewport.width && h === viewport.height)
        return;
      const r = await this.cmd('GET', '/window/rect');
      const width = r.width + viewport.width - w, height = r.height + viewport.height - h;
      if (w > 0 && h > 0 && width > 0 && height > 0)
        await this.cmd('POST', '/window/rect', { width, height });
      else
        await sleep(50);
    }
    throw new Error(`the viewport is not ${viewport.width} x ${viewport.height}`);
  }
  // fn(arg) in the page (a string: statements run there); the page's
  // gathered errors go to the listeners.
  async evaluate(fn, arg) {
    const call = typeof fn === 'string' ? `(() => { ${fn} })()` : `(${fn})(arguments[0])`;
    const script = `const log = window.__webdriverLog;
      const result = ${call};
      return Promise.resolve(result).then((value) => [value === undefined ? null : value, log ? log.splice(0) : []],
        (e) => [null, log ? log.splice(0) : [], String(e && e.stack || e)]);`;
    const [value, log, error] = await this.cmd('POST', '/execute/sync', { script, args: [arg === undefined ? null : arg] });
    for (const [kind, text] of log)
      this.emit(kind, kind === 'console' ? { type: () => 'error', text: () => text } : text);
    if (error)
      throw new Error(`in the page: ${error}`);
    return value;
  }
  // The elements a locator's chain finds, and fn(found, arg) in the page.
  withFound(find, chain, fn, arg) {
    return this.evaluate(`return (${fn})((${find})(${JSON.stringify(chain)}), ${JSON.stringify(arg ?? null)});`);
  }
  async goto(url) {
    await this.cmd('POST', '/url', { url });
  }
  reload() { return this.cmd('POST', '/refresh', {}); }
  // Back as the browser's Back button; a restore from the back/forward
  // cache fires no load to wait for.
  async goBack() {
    const where = () => this.evaluate(() => [location.href, document.readyState]).catch(() => [null, null]);
    const [before] = await where();
    await this.evaluate(() => { setTimeout(() => history.back(), 0); });
    for (let i = 0; i < 500; ++i) {
      await sleep(20);
      const [href, ready] = await where();
      if (href !== null && href !== before && ready === 'complete')
        return;
    }
    throw new Error('the page did not go back');
  }
  // In front, as a user brings a tab forward: Ctrl+PageDown or Ctrl+PageUp
  // from the tab in front (the one whose page is visible) to this one.
  async bringToFront() {
    const tabs = this.browser.pages.filter((p) => !p.closed);
    const visible = (p) => p.evaluate(() => document.visibilityState === 'visible');
    let front = -1;
    for (let i = 0; i < tabs.length && front < 0; ++i)
      if (await visible(tabs[i]))
        front = i;
    const at = tabs.indexOf(this);
    if (front < 0)
      throw new Error('no tab is in front');
    for (let i = front; i !== at; i += Math.sign(at - front))
      this.browser.xKey(this.browser.window, at > front ? 'ctrl+Next' : 'ctrl+Prior');
    for (let i = 0; !await visible(this); ++i) {
      if (i > 100)
        throw new Error('the tab did not come to the front');
      await sleep(20);
    }
  }
  title() { return this.cmd('GET', '/title'); }
  url() { return this.cmd('GET', '/url'); }
  async waitForURL(url, { timeout = 10000 } = {}) {
    const until = Date.now() + timeout;
    const matches = (href) => (url instanceof RegExp ? url.test(href) : href === url);
    for (;;) {
      const [href, ready] = await this.evaluate(() => [location.href, document.readyState]).catch(() => ['', '']);
      if (matches(href) && ready === 'complete')
        return;
      if (Date.now() > until)
        throw new Error(`the page is at ${href}, not ${url}`);
      await sleep(20);
    }
  }
  async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      const v = await this.evaluate(fn, arg).catch(() => undefined);
      if (v)
        return v;
      if (Date.now() > until)
        throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await sleep(20);
    }
  }
  context() {
    return { newCDPSession: () => { throw new Error('the DevTools protocol is Chromium\'s'); } };
  }
  async close() {
    this.closed = true;
    this.browser.pages = this.browser.pages.filter((p) => p !== this);
    await this.cmd('DELETE', '/window').catch(() => {});
  }
  async screenshot({ clip } = {}) {
    const png = Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
    if (!clip)
      return png;
    const { decodePng } = require('./lib');
    const pic = decodePng(png);
    const x0 = Math.round(clip.x), y0 = Math.round(clip.y);
    const w = Math.min(Math.round(clip.width), pic.width - x0), h = Math.min(Math.round(clip.height), pic.height - y0);
    const out = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; ++y)
      out.set(pic.data.subarray(4 * ((y0 + y) * pic.width + x0), 4 * ((y0 + y) * pic.width + x0 + w)), 4 * w * y);
    return encodePng(w, h, out);
  }
  on(event, fn) {
    (this.listeners[event] ||= []).push(fn);
  }
  // For every document of the browser (the proxy puts them into each).
  addInitScript(fn) {
    this.browser.initScripts.push(typeof fn === 'string' ? fn : `(${fn})();`);
  }
  async route(pattern, handler) {
    this.browser.router = handler;
  }
}

module.exports = { launchWebKit, WebKitPage };
