// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page as a school's server may serve it: a font that cannot be had, the
// program's files missing or answered with an error page, WebAssembly
// refused by the server's policy, the page opened as a file, a slow server.
// The page never stays blank: it starts, says that it loads, or says what
// is wrong. And under the strict policy it needs, nothing is refused.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { BROWSER, open, serve, launch, sleep, WEB_DIR } = require('./lib');

const HTML = { type: 'text/html; charset=utf-8', body: '<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>' };
const STRIP = 36;
const NOT_STARTED = 'Το πρόγραμμα δεν ξεκίνησε';

// The page from a server answering some files otherwise; its page errors.
async function visit(serveOptions, { file = false } = {}) {
  const server = await serve(WEB_DIR, serveOptions);
  const browser = await launch();
  // A Greek browser: the page speaks the browser's language.
  const page = await browser.newPage({ viewport: { width: 800, height: 500 }, locale: 'el-GR' });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(file ? `file://${WEB_DIR}/index.html` : `http://127.0.0.1:${server.address().port}/`);
  return {
    page, errors,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

const status = (page) => page.evaluate(() => {
  const s = document.getElementById('status');
  return { shown: !s.hidden, text: s.innerText.trim(), app: !document.getElementById('app').hidden };
});

test('start-up as servers serve the page: the program starts, or the page says why not', async (t) => {
  const CASES = [
    { name: 'the bold font missing', files: { '/fonts/LiberationSans-Bold.woff2': null }, starts: true, reported: /^Error: downloadable font: download failed/ },
    { name: 'the bold font answered with an error page', files: { '/fonts/LiberationSans-Bold.woff2': HTML }, starts: true, reported: /^Error: downloadable font: rejected by sanitizer/ },
    { name: 'kalorix.wasm missing', files: { '/kalorix.wasm': null }, says: ['«kalorix.wasm»', 'δεν βρήκε', 'Αντιγράψτε ξανά'] },
    { name: 'kalorix.wasm answered with an error page', files: { '/kalorix.wasm': HTML }, says: ['«kalorix.wasm»', 'μια σελίδα αντί', 'Αντιγράψτε ξανά'] },
    { name: 'kalorix.js missing', files: { '/kalorix.js': null }, says: ['«kalorix.js»', 'δεν βρήκε'] },
    { name: 'WebAssembly refused by the server\'s policy', csp: "default-src 'self'; script-src 'self'", says: ['Content-Security-Policy', '\'wasm-unsafe-eval\''], reported: /^Error: Content-Security-Policy: .* blocked WebAssembly/ },
    { name: 'the page opened as a file', file: true, says: ['file://', 'http://', 'kalorix.html'] },
  ];
  for (const c of CASES) {
    await t.test(c.name, async () => {
      const v = await visit({ files: c.files, csp: c.csp }, { file: c.file });
      try {
        if (c.starts) {
          await v.page.evaluate(() => Kalorix.ready);
          const s = await status(v.page);
          assert.deepEqual([s.shown, s.app], [false, true], 'the program did not start');
          // It goes on as usual: the stopwatch's letters come with the page.
          assert.deepEqual((await v.page.evaluate(() => Kalorix.state())).items.map((i) => i.kind), ['bin']);
        } else {
          await v.page.waitForFunction((t) => document.getElementById('status').innerText.includes(t), NOT_STARTED, { timeout: 10000 });
          const s = await status(v.page);
          assert.equal(s.app, false, 'the window is shown');
          for (const words of c.says)
            assert.ok(s.text.includes(words), `"${words}" not in: ${s.text}`);
          assert.ok(await v.page.locator('#status h1').isVisible(), 'the message is not visible');
        }
        // Firefox tells the driver of the fault itself (the font it could
        // not use, the policy's refusal) as a page error, where Chromium
        // only writes it to the console: that one report is expected.
        const reported = BROWSER === 'firefox' && c.reported;
        assert.deepEqual(v.errors.filter((e) => !(reported && reported.test(e))), []);
      } finally {
        await v.close();
      }
    });
  }
});

test('a slow server: the page says that it loads within a second, then starts', async (t) => {
  const wasm = { type: 'application/wasm', body: fs.readFileSync(path.join(WEB_DIR, 'kalorix.wasm')), delay: 3000 };
  const v = await visit({ files: { '/kalorix.wasm': wasm } });
  t.after(() => v.close());
  await sleep(1000);
  assert.ok(await v.page.locator('#status .loading').isVisible(), 'nothing says that the page loads');
  assert.equal((await status(v.page)).text, 'Φόρτωση…');
  await v.page.evaluate(() => Kalorix.ready);
  const s = await status(v.page);
  assert.deepEqual([s.shown, s.app], [false, true], 'the program did not start');
});

test('the page\'s own script missing: after a while the page says what to do', async (t) => {
  // The start itself, or the part every other part takes from (a folder
  // copied in part).
  for (const file of ['/kalorix-page.js']) {
    await t.test(file, async () => {
      const v = await visit({ files: { [file]: null } });
      try {
        const slow = v.page.locator('#status .slow');
        assert.equal(await slow.isVisible(), false, 'the advice came at once');
        await slow.waitFor({ state: 'visible', timeout: 20000 });
        assert.match(await slow.innerText(), /ανανεώστε τη/);
      } finally {
        await v.close();
      }
    });
  }
});

test('under "default-src \'self\'; script-src \'self\' \'wasm-unsafe-eval\'" nothing is refused', async (t) => {
  const init = () => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  };
  const w = await open({ init });
  t.after(() => w.close());
  const policy = await w.page.evaluate(() => fetch('.').then((r) => r.headers.get('Content-Security-Policy')));
  assert.equal(policy, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'");
  // Fonts, pictures, the menu's icons, hints, the drag cursor, a burner's sound, the zoom control.
  await w.create('Λύχνος');
  await w.move(50, 30);
  await w.move(51, 31);
  await sleep(1200);
  await w.move(55, 30);
  await w.down('right');
  await w.move(60, 35);
  await w.move(520, 280, 5);
  const cursor = await w.page.evaluate(() => getComputedStyle(document.getElementById('scroller')).cursor);
  assert.match(cursor, /drag\.svg/, 'no drag cursor over the bin');
  assert.equal(await w.page.evaluate(() => fetch('drag.svg').then((r) => `${r.status} ${r.headers.get('Content-Type')}`)), '200 image/svg+xml');
  await w.page.keyboard.press('Escape');
  await w.up('right');
  await w.click(STRIP + 1 + 12, 1 + 110); // the burner's switch: it lights and sounds
  assert.equal((await w.state()).sound, true, 'the burner was not lit');
  await w.page.locator('#zoom button[data-step="1"]').click({ force: true });
  await sleep(500);
  assert.deepEqual(await w.page.evaluate(() => window.violations), []);
  assert.deepEqual(w.errors, []);
});
