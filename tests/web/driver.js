// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The three browsers the page is tested in, driven alike: Debian's Chromium
// over the DevTools protocol and Debian's Firefox over WebDriver BiDi, both
// through puppeteer-core, and Debian's WebKitGTK over classic WebDriver
// (webkit.js); each the system's own (nothing is downloaded).
// KALORIX_BROWSER=chromium (the default), firefox or webkit chooses.
//
// A test speaks to a page through the few calls below, the same in every
// browser: the mouse and keyboard as a user's, page scripts, screenshots,
// elements found by selector (and text) or by role and name, requests
// answered by the test, scripts run before the page's own.

const puppeteer = require('puppeteer-core');

const { launchWebKit, WebKitPage } = require('./webkit');

const BROWSER = process.env.KALORIX_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(BROWSER))
  throw new Error(`KALORIX_BROWSER=${BROWSER}: chromium, firefox or webkit`);

// What puppeteer would switch off in Chromium that a user's browser has:
// timers of hidden pages throttled, background renderers deprioritised, the
// sound, the scroll bars.
const NOT_AS_A_USER = ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding', '--mute-audio', '--hide-scrollbars'];

// A fresh, empty profile of its own for every launch. `env`: the browser's
// environment (a sound server of the test's own); `args`: more switches;
// `prefs`: Firefox's preferences.
// `userDataDir`: a profile on disk instead (Chromium installs no app from a
// passing one).
async function launchBrowser({ headed = false, env = process.env, args = [], userDataDir, prefs } = {}) {
  if (BROWSER === 'webkit')
    return launchWebKit({ env });
  const viewport = { width: 800, height: 500, deviceScaleFactor: 1 };
  const browser = BROWSER === 'firefox'
    ? await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: !headed,
      defaultViewport: viewport,
      args,
      env,
      extraPrefsFirefox: prefs,
    })
    : await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: !headed,
      defaultViewport: viewport,
      ignoreDefaultArgs: NOT_AS_A_USER,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-component-update', ...args],
      env,
      userDataDir,
    });
  return new Browser(browser);
}

class Browser {
  constructor(b) {
    this.b = b;
    this.name = BROWSER;
  }
  // The browser's first process, whose descendants are all of its others.
  pid() {
    return this.b.process().pid;
  }
  // A new tab, in front; its viewport as in a browser context's options
  // (deviceScaleFactor null: the browser's own ratio).
  // `locale`: the browser's preferred language (navigator.languages and
  // Accept-Language); serviceWorkers 'block': the page sees no service
  // worker support.
  async newPage({ viewport, deviceScaleFactor = 1, hasTouch = false, isMobile = false, locale, serviceWorkers } = {}) {
    const page = new Page(await this.b.newPage(), this);
    if (viewport) {
      await page.p.setViewport({ ...viewport, deviceScaleFactor: deviceScaleFactor ?? 0, hasTouch, isMobile });
      page.size = { ...viewport };
    }
    if (locale) {
      // Configurable, so that a test's own script can ask for other languages.
      await page.p.evaluateOnNewDocument((tag) => {
        Object.defineProperty(navigator, 'languages', { get: () => [tag, tag.split('-')[0]], configurable: true });
        Object.defineProperty(navigator, 'language', { get: () => tag, configurable: true });
      }, locale);
      if (BROWSER === 'chromium')
        await page.p.setExtraHTTPHeaders({ 'Accept-Language': locale });
    }
    if (serviceWorkers === 'block')
      await page.p.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
    return page;
  }
  // Pages that close together.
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
  version() { return this.b.version(); }
  close() { return this.b.close(); }
}

class Page {
  constructor(p, browser) {
    this.p = p;
    this.browser = browser;
    const mouse = p.mouse;
    this.size = { width: 800, height: 500 };
    // WebDriver BiDi moves the pointer only within the page's viewport,
    // where a user's pointer, and Chromium's driven one, may leave it: in
    // Firefox a move beyond an edge goes to the nearest point on it.
    const inside = (v, size) => (BROWSER === 'firefox' ? Math.min(Math.max(v, 0), size - 1) : v);
    this.mouse = {
      move: (x, y, { steps = 1 } = {}) => mouse.move(inside(x, this.size.width), inside(y, this.size.height), { steps }),
      down: ({ button = 'left' } = {}) => mouse.down({ button }),
      up: ({ button = 'left' } = {}) => mouse.up({ button }),
      wheel: (deltaX, deltaY) => mouse.wheel({ deltaX, deltaY }),
    };
    // A key, with modifiers held before it: 'Enter', 'Shift+Tab', 'Shift+F10'.
    this.keyboard = {
      press: async (combo) => {
        const keys = combo.split('+');
        const key = keys.pop();
        for (const m of keys)
          await p.keyboard.down(m);
        await p.keyboard.press(key === 'Space' ? ' ' : key); // (BiDi knows no 'Space')
        for (const m of keys.reverse())
          await p.keyboard.up(m);
      },
    };
    this.touchscreen = { tap: (x, y) => p.touchscreen.tap(x, y) };
  }
  evaluate(fn, arg) { return this.p.evaluate(fn, arg); }
  goto(url) { return this.p.goto(url); }
  reload() { return this.p.reload(); }
  // Back in the history, as the browser's Back button; a page restored from
  // the back/forward cache fires no load event to wait for.
  async goBack() {
    // (Where the page is, asked of the page: the driver's own idea of its
    // address is not told of such a restore over BiDi.)
    const where = () => this.p.evaluate(() => [location.href, document.readyState]).catch(() => [null, null]);
    const [before] = await where();
    await this.p.evaluate(() => setTimeout(() => history.back(), 0));
    for (let i = 0; i < 500; ++i) {
      await new Promise((r) => setTimeout(r, 20));
      const [href, ready] = await where();
      if (href !== null && href !== before && ready === 'complete')
        return;
    }
    throw new Error('the page did not go back');
  }
  bringToFront() { return this.p.bringToFront(); }
  title() { return this.p.title(); }
  // Until the page's address matches (a regular expression or a string).
  async waitForURL(url, { timeout = 10000 } = {}) {
    const until = Date.now() + timeout;
    const matches = (href) => (url instanceof RegExp ? url.test(href) : href === url);
    for (;;) {
      const href = await this.p.evaluate(() => location.href).catch(() => '');
      if (matches(href) && (await this.p.evaluate(() => document.readyState).catch(() => '')) === 'complete')
        return;
      if (Date.now() > until)
        throw new Error(`the page is at ${href}, not ${url}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  waitForFunction(fn, arg, { timeout = 30000 } = {}) {
    return this.p.waitForFunction(fn, { timeout, polling: 20 }, arg);
  }
  // WebDriver BiDi's input actions (Firefox): pointers of any type.
  performActions(sources) {
    if (BROWSER !== 'firefox')
      throw new Error('WebDriver BiDi is Firefox\'s here');
    return this.p.mainFrame().browsingContext.performActions(sources);
  }
  // The DevTools protocol, which only Chromium speaks.
  context() {
    return {
      newCDPSession: () => {
        if (BROWSER !== 'chromium')
          throw new Error('the DevTools protocol is Chromium\'s');
        return this.p.createCDPSession();
      },
    };
  }
  setContent(html) { return this.p.setContent(html); }
  close() { return this.p.close(); }
  url() { return this.p.url(); }
  // Of the viewport as it is: a capture beyond it would resize the page for
  // a moment, and the page closes its hint on a resize.
  async screenshot({ clip } = {}) {
    return Buffer.from(await this.p.screenshot({ type: 'png', clip, captureBeyondViewport: false }));
  }
  // 'pageerror' (an uncaught error), 'console' (m.type(), m.text()), 'request' (r.url()).
  on(event, fn) { this.p.on(event, fn); }
  // A script that runs in every document of the page before its own.
  addInitScript(fn) { return this.p.evaluateOnNewDocument(fn); }
  // Every request goes to handler(route): route.request().url(),
  // route.continue(), route.fulfill({ status, body, response }), and
  // route.fetch() for what the server would have answered.
  async route(pattern, handler) {
    await this.p.setRequestInterception(true);
    this.p.on('request', (req) => {
      if (req.isInterceptResolutionHandled())
        return;
      handler({
        request: () => ({ url: () => req.url() }),
        continue: () => req.continue(),
        fetch: async () => {
          const r = await fetch(req.url());
          const body = Buffer.from(await r.arrayBuffer());
          return { status: () => r.status, headers: () => Object.fromEntries(r.headers), body: async () => body };
        },
        fulfill: ({ status, body, response }) => req.respond({
          status: status ?? (response ? response.status() : 200),
          headers: response ? response.headers() : {},
          body: body ?? '',
        }),
      });
    });
  }
  locator(selector, { hasText } = {}) {
    return new Locator(this, [{ selector, hasText }]);
  }
  getByRole(role, { name }) {
    return new Locator(this, [{ selector: role === 'button' ? 'button, [role=button]' : `[role=${role}]`, name }]);
  }
}

// The elements a chain of steps finds (run in the page).
function find(chain) {
  let found = [document];
  for (const step of chain) {
    let next = found.flatMap((e) => [...e.querySelectorAll(step.selector)]);
    if (step.hasText !== undefined)
      next = next.filter((e) => e.textContent.includes(step.hasText));
    if (step.name !== undefined)
      next = next.filter((e) => (e.getAttribute('aria-label') || e.textContent).trim() === step.name);
    if (step.index !== undefined)
      next = step.index < 0 ? next.slice(step.index) : next.slice(step.index, step.index + 1);
    found = next;
  }
  return found;
}

// Elements found anew at each use: by a chain of selectors, each within the
// elements before it, kept when their text contains hasText or their
// accessible name (aria-label, else text) is name; `index` picks one.
class Locator {
  constructor(page, chain) {
    this.page = page;
    this.chain = chain;
  }
  locator(selector, { hasText } = {}) { return new Locator(this.page, [...this.chain, { selector, hasText }]); }
  nth(index) {
    const chain = [...this.chain];
    chain[chain.length - 1] = { ...chain[chain.length - 1], index };
    return new Locator(this.page, chain);
  }
  first() { return this.nth(0); }
  last() { return this.nth(-1); }
  // The elements found, as a handle to an array in the page.
  found() {
    return this.page.p.evaluateHandle(find, this.chain);
  }
  // fn(found) in the page (WebKit's driver has no handles: there the
  // search and fn run as one script).
  async withFound(fn, arg) {
    if (!this.page.p)
      return this.page.withFound(find, this.chain, fn, arg);
    const handle = await this.found();
    try {
      return await handle.evaluate(fn, arg);
    } finally {
      await handle.dispose();
    }
  }
  // fn(element) in the page, for the first element found.
  async evaluate(fn, arg) {
    await this.waitFor();
    if (!this.page.p)
      return this.withFound(`(found, arg) => (${fn})(found[0], arg)`, arg);
    const found = await this.found();
    const element = await found.evaluateHandle((f) => f[0]);
    try {
      return await element.evaluate(fn, arg);
    } finally {
      await element.dispose();
      await found.dispose();
    }
  }
  query(what) {
    return this.withFound((found, what) => {
      if (what === 'count')
        return found.length;
      if (what === 'texts')
        return found.map((e) => e.textContent);
      const e = found[0];
      if (!e)
        return null;
      if (what === 'text')
        return e.textContent;
      if (what === 'innerText')
        return e.innerText;
      if (what === 'visible') {
        const r = e.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
      }
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, what);
  }
  count() { return this.query('count'); }
  async innerText() {
    return this.mustFind(await this.query('innerText'));
  }
  allTextContents() { return this.query('texts'); }
  async textContent() {
    return this.mustFind(await this.query('text'));
  }
  async boundingBox() { return this.query('box'); }
  async isVisible() { return (await this.query('visible')) === true; }
  // Until there is such an element (state 'visible': until one is shown).
  async waitFor({ timeout = 5000, state = 'attached' } = {}) {
    const until = Date.now() + timeout;
    while (!(await (state === 'visible' ? this.isVisible() : this.count()))) {
      if (Date.now() > until)
        throw new Error(`no element ${JSON.stringify(this.chain)} within ${timeout} ms`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  // A left click in its middle, with the mouse.
  async click() {
    await this.waitFor();
    const r = await this.boundingBox();
    await this.page.mouse.move(r.x + r.width / 2, r.y + r.height / 2);
    await this.page.mouse.down();
    await this.page.mouse.up();
  }
  mustFind(v) {
    if (v === null)
      throw new Error(`no element ${JSON.stringify(this.chain)}`);
    return v;
  }
}

// WebKit's pages find elements as the others do.
WebKitPage.prototype.locator = Page.prototype.locator;
WebKitPage.prototype.getByRole = Page.prototype.getByRole;

module.exports = { BROWSER, launchBrowser };
