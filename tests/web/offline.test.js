// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page as an app: served with the strict Content-Security-Policy the
// README gives, it is installable (Chromium finds no installability error in
// its manifest), and after one visit it starts with the server down, and the
// experiment runs; a file changed on the server is what the page gets after
// its next visit with the server up. The outage is real: the server stops
// and its port refuses, in every browser.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { BROWSER, CANNOT, decodePng, keyDrag, launch, WEB_DIR, OUT_DIR, sleep } = require('./lib');

const CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.woff2': 'font/woff2', '.wav': 'audio/wav', '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};
const SILVER = [192, 192, 192], BLUE = [0, 0, 255];

// A school's server: the folder as it is, with the policy; it can be taken
// down and brought back on the same address.
function server(dir) {
  const s = { requests: [] };
  const handler = (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    s.requests.push(url.pathname);
    let file = path.join(dir, decodeURIComponent(url.pathname));
    if (file.endsWith('/'))
      file += 'index.html';
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(dir)) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Security-Policy': CSP });
      res.end(data);
    });
  };
  s.up = (port = 0) => new Promise((resolve) => {
    s.http = http.createServer(handler);
    s.http.listen(port, '127.0.0.1', () => resolve(s.http.address().port));
  });
  s.down = () => new Promise((resolve) => {
    s.http.closeAllConnections();
    s.http.close(resolve);
  });
  return s;
}

// The tests' hooks are not part of the page the worker keeps: they are put
// into each started page from outside it.
async function started(page) {
  await page.evaluate(() => Kalorix.ready);
  await page.evaluate(fs.readFileSync(path.join(__dirname, 'hooks.js'), 'utf8'));
  return page.evaluate(() => Kalorix.state().items.map((i) => i.kind));
}

// Until the service worker has kept a whole version of the page; its name.
async function kept(page, other = null) {
  for (let t = 0; t < 30000; t += 200) {
    const names = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && reg.active && reg.active.state === 'activated' ? caches.keys() : [];
    });
    const mine = names.filter((n) => n.startsWith('kalorix-') && n !== other);
    if (mine.length === 1 && names.length === 1)
      return mine[0];
    await sleep(200);
  }
  throw new Error('the page kept no copy of itself');
}

// Whether the page is installable is Chromium's own verdict, asked over its
// DevTools protocol.
const ONLY_CHROMIUM = BROWSER !== 'chromium' && 'installability is Chromium\'s verdict, asked through its DevTools protocol';

test('installable, starts offline after one visit, and takes a new version at the next online visit', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-offline-'));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  const srv = server(dir);
  const port = await srv.up();
  const base = `http://127.0.0.1:${port}/`;
  // A profile of its own on disk: Chromium installs no app from an
  // incognito one.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-profile-'));
  const browser = await launch({ userDataDir: profile });
  const page = await browser.newPage({ viewport: { width: 800, height: 500 }, locale: 'el-GR' });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const elsewhere = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(`http://127.0.0.1:${port}/`) && !r.url().startsWith('data:'))
      elsewhere.push(r.url());
  });
  t.after(async () => {
    await browser.close();
    if (srv.http.listening)
      await srv.down();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  });

  // --- the first visit, with the network: the program starts and keeps itself
  await page.goto(base);
  assert.deepEqual(await started(page), ['bin']);
  const first = await kept(page);

  // --- installable: Chromium's own verdict on the manifest, icons and worker
  await t.test('Chromium finds it installable', { skip: ONLY_CHROMIUM }, async () => {
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium does not find the page installable');
  });
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel=manifest]').href;
    return (await fetch(href)).json();
  });
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.name, 'Θερμική αγωγιμότητα');
  const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
  assert.deepEqual(icons, ['192x192 any', '512x512 any', '512x512 maskable']);
  for (const i of manifest.icons) {
    const png = decodePng(fs.readFileSync(path.join(dir, i.src)));
    assert.equal(`${png.width}x${png.height}`, i.sizes, `${i.src} is not ${i.sizes}`);
  }

  // --- the server down: the page starts from its copy
  await srv.down();
  srv.requests.length = 0;
  await page.reload();
  assert.deepEqual(await started(page), ['bin'], 'the program did not start offline');
  assert.deepEqual(srv.requests, []);

  // ... and the experiment runs: a paper, a glass rod in its first slot, a
  // burner under it, lit; lifted off, the rod leaves its blue bar.
  await t.test('the experiment runs offline', () => experiment(page, errors, elsewhere));

  // --- a new version on the server (a changed style, rebuilt as the build
  // makes it); the next visit with the server up fetches it, and from then
  // on the page is the new one, with the server or without.
  fs.appendFileSync(path.join(dir, 'kalorix.css'), '\nbody { background: rgb(1, 2, 3); }\n');
  execFileSync('python3', [path.join(__dirname, '../../src/web/make_offline.py'), dir,
    path.join(__dirname, '../../src/web/shell/sw.js')]);
  // The tab keeps its bench through both reloads, whichever version starts.
  const bench = await page.evaluate(() => Kalorix.state().items.map((i) => i.kind));
  await srv.up(port);
  const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.reload();
  assert.deepEqual(await started(page), bench, 'the new version did not bring back the tab\'s bench');
  const second = await kept(page, first);
  assert.notEqual(second, first);
  await srv.down();
  await page.reload();
  assert.deepEqual(await started(page), bench, 'the new version did not start offline');
  assert.equal(await background(), 'rgb(1, 2, 3)', 'the changed file was not served after the online visit');
  // The policy blocks nothing the page needs.
  assert.deepEqual(elsewhere, [], 'something was asked of another address');
  assert.deepEqual(errors, []);
});

async function experiment(page, errors, elsewhere) {
  const box = await page.locator('#app').boundingBox();
  const at = (x, y) => page.mouse.move(box.x + x, box.y + y, { steps: 2 });
  const choose = async (caption) => {
    await at(18, 54);
    await page.mouse.down();
    await page.mouse.up();
    const item = page.locator('.menu .item', { hasText: caption }).first();
    const r = await item.boundingBox();
    await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2, { steps: 3 });
    await page.mouse.down();
    await page.mouse.up();
  };
  const unit = box.width / parseFloat(await page.locator('#app').evaluate((e) => e.style.width));
  const drag = async (button, x1, y1, x2, y2) => {
    if (button === 'right' && CANNOT.rightDrag)
      return keyDrag(page, { x: box.x, y: box.y, unit }, x1, y1, x2, y2);
    await at(x1, y1);
    await page.mouse.down({ button });
    await at(x1 + 1, y1 + 1);
    for (let i = 1; i <= 8; ++i)
      await at(x1 + Math.trunc((x2 - x1) * i / 8), y1 + Math.trunc((y2 - y1) * i / 8));
    await page.mouse.up({ button });
  };
  const PX = 96, PY = 40; // the paper's place in the window's client area
  await choose('Θερμοσκοπικό χαρτί');
  await drag('left', 137, 51, 137 + 59, 51 + 39);
  await choose('Γυάλινη ράβδος');
  await drag('right', 42, 85, PX + 25, PY + 70);
  await choose('Λύχνος');
  await drag('right', 55, 60, PX + 24 + 5, PY - 4 + 120);
  await at(PX + 14 + 17, PY + 166 + 110);
  await page.mouse.down();
  await page.mouse.up();
  await sleep(6000);
  await at(PX + 24 + 5, PY + 100);
  await page.mouse.down();
  await page.mouse.up();
  await at(450, 60);
  await sleep(300);
  const png = await page.screenshot({ clip: { x: box.x, y: box.y, width: box.width, height: box.height } });
  fs.writeFileSync(path.join(OUT_DIR, 'offline-experiment.png'), png);
  const shot = decodePng(png);
  assert.ok(shot.count(PX + 1, PY + 1, 278, 138, BLUE) >= 20, 'no blue bar on the paper after heating the glass rod offline');
  assert.ok(shot.count(PX + 1, PY + 1, 278, 138, SILVER) > 30000, 'no paper');
  assert.deepEqual(elsewhere, [], 'something was asked of another address');
  assert.deepEqual(errors, []);
}
