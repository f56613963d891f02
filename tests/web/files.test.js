// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The bench kept and carried: the tab's memory across a reload, in the
// middle of a heating run, with the time away made up; a file downloaded and
// opened again; a link that carries the bench, made in one browser and
// opened in another; a file through the desktop program's core and back;
// what cannot be read refused with its message, the bench left as it was,
// a file's bytes read as the desktop reads them, a link that inflates to
// gigabytes refused at once and in little memory, a tab's bench that cannot
// come back said so; and a page without storage that works all the same.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { BROWSER, catchDownloads, documentCommand: command, giveFile: give, glassFront, open, recordPresses, sleep } = require('./lib');

// A paper at bench (60, 40) with a cold glass rod standing in its slot 1,
// a burner under the rod, a stopwatch at (300, 200) and the bin: the bench
// of realtime.test.js, as a document. 20 degrees as an x87 extended value.
const COLD = '"4003a000000000000000"';
function benchDoc({ bars = [0, 0, 0, 0, 0, 0], lit = false, watch = 'ready', elapsed = 0 } = {}) {
  const temps = Array(170).fill(COLD).join(',');
  return `{"format":"kalorix-bench","version":1,"sound":false,"items":[
{"class":"paper","left":60,"top":40,"home":[60,40],"bars":[${bars.join(',')}]},
{"class":"rod","left":84,"top":36,"home":[0,0],"material":"glass","temps":[${temps}],"reach":0,"front":0,"heated":${lit},"tick":${lit ? 100 : null},"paper":0,"slot":1,"burner":2},
{"class":"burner","left":74,"top":206,"home":[0,0],"lit":${lit},"frame":1,"shown":0,"tick":${lit ? 50 : null}},
{"class":"stopwatch","left":300,"top":200,"home":[0,0],"state":"${watch}","elapsed":${elapsed},"saved":${watch === 'stopped' ? elapsed : 0},"sinceStart":0,"tick":null},
{"class":"bin","left":420,"top":10,"home":[0,0],"shown":0}
]}`;
}
// That bench's controls, in the window's client points (the strip is 36
// pixels wide).
const AT = { burner: [127, 316], rod: [125, 136], watch: [355, 231] };

const saved = (w) => w.page.evaluate(() => Kalorix.module.UTF8ToString(Kalorix.module._kalorix_save()));
const opens = (w) => w.page.evaluate(() => Kalorix.opens || 0);
const messages = (w) => w.page.evaluate(() => Kalorix.shownMessages.slice());

// The file the page gives for "Αποθήκευση πάγκου…": its name, type and text.
async function download(w) {
  const n = await w.page.evaluate(() => window.kalorixDownloads.length);
  await command(w, 'save');
  await w.page.waitForFunction((k) => window.kalorixDownloads.length > k, n);
  return w.page.evaluate(async () => {
    const d = window.kalorixDownloads[window.kalorixDownloads.length - 1];
    return { name: d.name, type: d.blob.type, text: await d.blob.text() };
  });
}

// The link "Σύνδεσμος πάγκου" shows.
async function link(w) {
  await command(w, 'link');
  await w.page.waitForFunction(() => document.getElementById('link').open && document.querySelector('#link input').value);
  const href = await w.page.evaluate(() => document.querySelector('#link input').value);
  await w.page.evaluate(() => document.getElementById('link').close());
  return href;
}

async function gotoReady(w, url) {
  await w.page.goto(url);
  await w.page.evaluate(() => Kalorix.ready);
  await w.frames();
}

const deflated = (text) => zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
const item = (s, kind) => s.items.find((i) => i.kind === kind);
const paperOf = (text) => JSON.parse(text).items.find((i) => i.class === 'paper');
const onlyBin = (s) => s.items.length === 1 && s.items[0].kind === 'bin';

// The front after `heated` ms of heating: a tick may wait up to a beat for
// its turn, the stopwatch's display counts its own ticks, and the front goes
// one row down at the first cooling tick after the lift-off.
function assertFront(front, heated, what) {
  const ticks = Math.floor(heated / 100);
  const lo = glassFront(ticks - 3) - 1, hi = glassFront(ticks + 2);
  assert.ok(front >= lo && front <= hi,
    `${what}: the front is ${front} after ${Math.round(heated)} ms of heating, expected ${lo}..${hi} (${ticks} ticks)`);
}

test('a reload and a time away in the middle of a heating run: the rod has heated as the stopwatch ran', async (t) => {
  const w = await open({ init: `(${catchDownloads})(); (${recordPresses})();` });
  t.after(() => w.close());
  await give(w, benchDoc());
  await w.click(...AT.burner);
  await w.click(...AT.watch);
  await w.move(450, 60);
  // The stopwatch started this long after the burner was lit (a driver's
  // clicks take their time: WebKit's several hundred ms).
  const lit = await w.page.evaluate(() => window.kalorixPresses.map((p) => p[0]));
  await sleep(2500);

  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  // Taken up as it was: the burner lit, the stopwatch running, the rod in
  // its slot.
  let s = await w.state();
  assert.equal(item(s, 'burner').lit, true);
  assert.equal(item(s, 'stopwatch').state, 'running');
  assert.notEqual(item(s, 'rod').paper, -1, 'the rod is not in its slot');
  await sleep(1500);

  // Away for another page for 4 s, then back to the page (a new document
  // in the same tab, not the back/forward cache's copy).
  await w.page.goto(`${w.base}away`);
  await sleep(4000);
  await gotoReady(w, w.base);
  await sleep(500);

  await w.click(...AT.rod);
  await w.click(...AT.watch);
  await w.move(450, 60);
  const stopped = await w.page.evaluate(() => window.kalorixPresses.map((p) => p[0]));
  await w.shot('files-reload');
  s = await w.state();
  const rod = item(s, 'rod'), watch = item(s, 'stopwatch');
  assert.equal(watch.state, 'stopped');
  assert.equal(rod.paper, -1, 'the rod was not lifted off');
  // How long the rod was heated, by the stopwatch.
  const heated = watch.elapsed + (lit[1] - lit[0]) - (stopped[1] - stopped[0]);
  t.diagnostic(`front ${rod.front} after ${watch.elapsed} ms on the stopwatch, ${Math.round(heated)} ms of heating`);
  assert.ok(watch.elapsed >= 8400, `the stopwatch reads ${watch.elapsed} ms: the time away was not counted`);
  assertFront(rod.front, heated, 'after a reload and a time away');
  // The bar on the paper is the front the rod had when it was lifted off.
  const bar = paperOf(await saved(w)).bars[0];
  assert.ok(bar >= rod.front && bar <= rod.front + 1, `the bar is ${bar}, the rod's front ${rod.front}`);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []);
});

test('a new tab starts empty; the tab that had the bench keeps it', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  await give(w, benchDoc({ bars: [40, 0, 0, 0, 0, 0] }));
  const other = await w.browser.newPage({ viewport: { width: 576, height: 343 }, locale: 'el-GR', serviceWorkers: 'block' });
  await other.goto(w.base);
  await other.evaluate(() => Kalorix.ready);
  const s = await other.evaluate(() => Kalorix.state());
  assert.ok(onlyBin(s), `a new tab shows ${s.items.map((i) => i.kind)}`);
  await other.close();
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  assert.deepEqual(paperOf(await saved(w)).bars, [40, 0, 0, 0, 0, 0]);
});

test('the commands: named in the page\'s language, reached by Tab', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const NAMES = {
    el: ['Αποθήκευση πάγκου…', 'Άνοιγμα πάγκου…', 'Σύνδεσμος πάγκου'],
    en: ['Save bench…', 'Open bench…', 'Link to bench'],
  };
  // They are the first items of the document menu, which Tab reaches at
  // the strip's foot and Enter opens, its items named by their text.
  const names = async () => {
    // From the strip's first button (Tab from the browser's own controls back
    // into the page leaves headless Firefox's next Enter without its click).
    await w.page.evaluate(() => document.querySelector('#strip button[data-name=CleanSB]').focus());
    for (let i = 0; i < 12; ++i) {
      await w.page.keyboard.press('Tab');
      await w.frames(); // the key handled before the focus is asked
      if (await w.page.evaluate(() => document.activeElement.dataset.command === 'menu'))
        break;
    }
    await w.page.keyboard.press('Enter');
    await w.page.waitForFunction(() => document.querySelector('.menu[data-name="documents"]'));
    const items = await w.page.evaluate(() => [...document.querySelectorAll('.menu[data-name="documents"] [role=menuitem]')]
      .slice(0, 3).map((e) => e.textContent));
    await w.page.keyboard.press('Escape');
    await w.page.waitForFunction(() => !document.querySelector('.menu'));
    return items;
  };
  assert.deepEqual(await names(), NAMES.el);
  await w.page.evaluate(() => KalorixLang.set('en'));
  assert.deepEqual(await names(), NAMES.en);
  assert.deepEqual(w.errors, []);
});

test('a bench saved to a file and opened again, chosen or dropped: the same document and the same pixels', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  const doc = benchDoc({ bars: [61, 0, 0, 0, 0, 0], watch: 'stopped', elapsed: 0.0005 });
  await give(w, doc);
  const before = await saved(w);
  const shot = await w.shot('files-saved');
  const file = await download(w);
  assert.equal(file.name, 'πάγκος.kalorix');
  assert.equal(file.type, 'application/x-kalorix-bench');
  assert.equal(file.text, before);
  for (const how of ['choose', 'drop']) {
    await w.click(18, 18); // the broom
    await w.move(450, 60); // its raised edge goes
    assert.ok(onlyBin(await w.state()));
    await give(w, file.text, { how });
    assert.equal(await saved(w), before, how);
    const again = await w.shot(`files-opened-${how}`);
    assert.equal(again.diff(shot, 0, 0, shot.width, shot.height), 0, `${how}: pixels differ`);
  }
  assert.deepEqual(await messages(w), []);
  // A running bench opens running: the burner lit, the stopwatch going.
  await give(w, benchDoc({ lit: true }));
  const s = await w.state();
  assert.equal(item(s, 'burner').lit, true);
  assert.ok(s.timers > 0);
  // In English the file is called so.
  await w.page.evaluate(() => KalorixLang.set('en'));
  assert.equal((await download(w)).name, 'bench.kalorix');
  assert.deepEqual(w.errors, []);
});

test('a link carries the bench: opened, it shows the same bench, and then leaves the address', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  await give(w, benchDoc({ bars: [0, 0, 0, 0, 0, 90], watch: 'stopped', elapsed: 0.0002 }));
  const before = await saved(w);
  const shot = await w.shot('files-link-made');
  const href = await link(w);
  assert.match(href, /^http:\/\/127\.0\.0\.1:\d+\/#bench=[A-Za-z0-9_-]+$/);
  // The link holds the document itself, deflated.
  assert.equal(zlib.inflateRawSync(Buffer.from(href.split('#bench=')[1], 'base64url')).toString(), before);
  const dialogText = await w.page.evaluate(() => document.querySelector('#link .text').textContent);
  assert.ok(['Ο σύνδεσμος αντιγράφηκε. Μπορείτε και να τον επιλέξετε και να τον αντιγράψετε από εδώ:',
    'Επιλέξτε και αντιγράψτε τον σύνδεσμο:'].includes(dialogText), dialogText);

  const other = await open({ init: catchDownloads });
  t.after(() => other.close());
  await gotoReady(other, href);
  assert.equal(await saved(other), before);
  const opened = await other.shot('files-link-opened');
  assert.equal(opened.diff(shot, 0, 0, shot.width, shot.height), 0);
  assert.equal(await other.page.evaluate(() => location.hash), '');
  // A reload takes up the tab's bench as it went on, not the link's again.
  await other.click(18, 18);
  await other.page.reload();
  await other.page.evaluate(() => Kalorix.ready);
  assert.ok(onlyBin(await other.state()));
  assert.deepEqual(other.errors, []);
});

// Links and files that hold no bench. `link`: what follows #bench=; `file`:
// the file's text. `message`: what the page says (a regular expression).
const MiB4 = 4 * 1024 * 1024;
const BAD = [
  { what: 'not base64url', link: 'ab$cd', message: /^Ο σύνδεσμος δεν περιέχει πάγκο: / },
  { what: 'cut short', link: () => deflated(benchDoc()).slice(0, 200), message: /^Ο σύνδεσμος δεν περιέχει πάγκο: / },
  // A block of the reserved type 3.
  { what: 'no DEFLATE stream', link: Buffer.from([0xff, 0xfe, 0xfd, 0xfc]).toString('base64url'), message: /^Ο σύνδεσμος δεν περιέχει πάγκο: / },
  { what: 'empty', link: '', message: /^Ο σύνδεσμος δεν περιέχει πάγκο: / },
  // 30 kB that inflate to 30 MB: inflating stops at the core's limit.
  { what: 'a bomb', link: () => deflated(' '.repeat(30 * 1024 * 1024)), message: /^Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από 4 MiB\.$/ },
  { what: 'bad JSON', link: () => deflated('{"format":"kalorix-bench",'), file: '{"format":"kalorix-bench",', message: /^Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON/ },
  { what: 'other JSON', link: () => deflated('{"name":"x"}'), file: '{"name":"x"}', message: /^Το αρχείο δεν είναι πάγκος αυτού του προγράμματος\.$/ },
  { what: 'two bins', file: () => benchDoc().replace('{"class":"bin"', '{"class":"bin","left":0,"top":0,"home":[0,0],"shown":0},\n{"class":"bin"'), message: /^Ο πάγκος πρέπει να έχει ακριβώς έναν κάδο\.$/ },
  { what: 'too big', file: () => `${benchDoc()}${' '.repeat(MiB4)}`, message: /^Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από 4 MiB\.$/ },
];
const value = (v) => (typeof v === 'function' ? v() : v);

test('what holds no bench is refused with its message, and the bench stays as it was', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  await give(w, benchDoc({ bars: [12, 0, 0, 0, 0, 0] }));
  const before = await saved(w);
  for (const c of BAD) {
    for (const kind of ['link', 'file']) {
      if (c[kind] === undefined)
        continue;
      const n = (await messages(w)).length;
      if (kind === 'link') {
        const done = await opens(w);
        await w.page.evaluate((h) => { location.hash = `bench=${h}`; }, value(c.link));
        await w.page.waitForFunction((k) => (Kalorix.opens || 0) > k, done);
      } else {
        await give(w, value(c.file), { name: 'x.kalorix' });
      }
      const shown = (await messages(w)).slice(n);
      assert.equal(shown.length, 1, `${c.what} (${kind}): ${JSON.stringify(shown)}`);
      assert.match(shown[0], c.message, `${c.what} (${kind})`);
      await w.page.evaluate(() => document.getElementById('message').close());
      assert.equal(await saved(w), before, `${c.what} (${kind}) changed the bench`);
    }
  }
  assert.equal(await w.page.evaluate(() => location.hash), '');
  // In English: the page's own words and the core's.
  await w.page.evaluate(() => KalorixLang.set('en'));
  await w.page.evaluate(() => { location.hash = 'bench=%%'; });
  await w.page.waitForFunction(() => Kalorix.shownMessages.length && /^The link holds no bench: /.test(Kalorix.shownMessages[Kalorix.shownMessages.length - 1]));
  await w.page.evaluate(() => document.getElementById('message').close());
  await give(w, '{"name":"x"}');
  assert.equal((await messages(w)).pop(), 'The file is not a bench of this program.');
  assert.deepEqual(w.errors, []);
});

test('a bad link at the start: the message, and an empty bench', async (t) => {
  const w = await open();
  t.after(() => w.close());
  await gotoReady(w, `${w.base}#bench=${deflated('[1,2')}`);
  assert.ok(onlyBin(await w.state()));
  assert.match((await messages(w))[0] || '', /^Το αρχείο δεν είναι πάγκος: δεν είναι έγκυρο JSON/);
  assert.deepEqual(w.errors, []);
});

// Storage refused outright (storage turned off) or full.
const NO_STORAGE = {
  refused: function refused() {
    const refuse = { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); }, configurable: true };
    for (const where of [Window.prototype, window]) {
      try {
        Object.defineProperty(where, 'sessionStorage', refuse);
      } catch (e) {
        // not defined there in this engine
      }
    }
  },
  full: function full() {
    Storage.prototype.setItem = function setItem() { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  },
};

for (const [name, init] of Object.entries(NO_STORAGE)) {
  test(`with storage ${name} the page works without memory`, async (t) => {
    const w = await open({ init: `(${catchDownloads})(); (${init})();` });
    t.after(() => w.close());
    await give(w, benchDoc({ bars: [20, 0, 0, 0, 0, 0] }));
    await w.click(...AT.burner);
    const file = await download(w);
    assert.equal(JSON.parse(file.text).items.find((i) => i.class === 'burner').lit, true);
    await w.page.reload();
    await w.page.evaluate(() => Kalorix.ready);
    assert.ok(onlyBin(await w.state()), 'a reload kept the bench');
    await give(w, file.text);
    assert.equal(item(await w.state(), 'burner').lit, true);
    assert.deepEqual(await messages(w), []);
    assert.deepEqual(w.errors, []);
  });
}

// The link is made in another engine than the one under test: Firefox's
// in the Chromium pass, Chromium's in the others (a teacher's Chromebook,
// a pupil's iPad).
const MAKER = BROWSER === 'chromium' ? 'Firefox' : 'Chromium';
test(`a link made in ${MAKER} opens the same bench here`, async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  const puppeteer = require('puppeteer-core');
  const maker = await puppeteer.launch(MAKER === 'Firefox'
    ? { browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true }
    : {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-component-update'],
    });
  t.after(() => maker.close());
  const page = await maker.newPage();
  await page.setViewport({ width: 576, height: 343 });
  await page.goto(w.base);
  await page.evaluate(() => Kalorix.ready);
  const doc = benchDoc({ bars: [33, 0, 70, 0, 0, 0], watch: 'stopped', elapsed: 0.0003 });
  await page.evaluate((text) => {
    const dt = new DataTransfer();
    dt.items.add(new File([text], 'πάγκος.kalorix'));
    const input = document.getElementById('bench-file');
    input.files = dt.files;
    input.dispatchEvent(new Event('change'));
  }, doc);
  await page.waitForFunction(() => Kalorix.opens === 1);
  const made = await page.evaluate(() => Kalorix.module.UTF8ToString(Kalorix.module._kalorix_save()));
  await page.click('#files button[data-command="menu"]');
  await page.click('.menu[data-name="documents"] .item[data-name="link"]');
  await page.waitForFunction(() => document.querySelector('#link input').value);
  const href = await page.evaluate(() => document.querySelector('#link input').value);
  t.diagnostic(`${await maker.version()}: a link of ${href.length} characters`);

  await gotoReady(w, href);
  assert.equal(await saved(w), made);
  assert.deepEqual(await messages(w), []);
});

// The desktop program's core, built natively (scripts/test.sh builds it
// before the browsers' stage): a file read as the desktop reads it and
// written back.
const TOOL = process.env.KALORIX_BENCH_TOOL || path.join(__dirname, '../../build/tests/bench_file_tool');

test('a file saved by the page opens in the desktop program, and what it saves opens in the page', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-files-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // With a burner burning, a stopwatch running and the rod heating (the
  // desktop keeps each timer's next tick and the stopwatch's start), and at
  // rest (then the page's own text comes back too).
  await give(w, benchDoc({ bars: [50, 0, 0, 0, 0, 0] }));
  await w.click(...AT.burner);
  await w.click(...AT.watch);
  await sleep(1200);
  for (const when of ['running', 'at rest']) {
    if (when === 'at rest') // a heated rod cools for minutes: a bench that rests
      await give(w, benchDoc({ bars: [50, 0, 0, 0, 0, 0], watch: 'stopped', elapsed: 0.0004 }));
    const file = await download(w);
    const from = path.join(dir, 'page.kalorix'), to = path.join(dir, 'desktop.kalorix');
    fs.writeFileSync(from, file.text);
    execFileSync(TOOL, [from, to], { stdio: 'pipe' });
    const back = fs.readFileSync(to, 'utf8');
    assert.equal(back, file.text, `${when}: the desktop wrote another bench`);
    await w.click(18, 18);
    await give(w, back, { name: 'desktop.kalorix' });
    assert.deepEqual(await messages(w), []);
    const s = await w.state();
    assert.equal(item(s, 'burner').lit, when === 'running', when);
    assert.equal(item(s, 'stopwatch').state, when === 'running' ? 'running' : 'stopped', when);
    if (when === 'at rest')
      assert.equal(await saved(w), file.text);
  }
  // What the desktop refuses, it says so with the core's words.
  fs.writeFileSync(path.join(dir, 'bad.kalorix'), '{"name":"x"}');
  assert.throws(() => execFileSync(TOOL, [path.join(dir, 'bad.kalorix'), path.join(dir, 'out.kalorix')], { stdio: 'pipe' }),
    (e) => e.status === 1 && /Το αρχείο δεν είναι πάγκος αυτού του προγράμματος/.test(String(e.stderr)));
  assert.deepEqual(w.errors, []);
});

// The desktop program's words for a file (its core through the desktop's
// backend): "" when it takes it, with what it then writes.
function desktopReads(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-bytes-'));
  try {
    fs.writeFileSync(path.join(dir, 'in.kalorix'), bytes);
    try {
      execFileSync(TOOL, [path.join(dir, 'in.kalorix'), path.join(dir, 'out.kalorix')], { stdio: 'pipe' });
      return { message: '', saved: fs.readFileSync(path.join(dir, 'out.kalorix'), 'utf8') };
    } catch (e) {
      assert.equal(e.status, 1, String(e.stderr));
      return { message: String(e.stderr).trim().split('\n').pop() }; // after Qt's own notes
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('a file\'s bytes are read as the desktop reads them: the same taken, the same refused with the same words', async (t) => {
  const w = await open({ init: catchDownloads });
  t.after(() => w.close());
  const good = benchDoc({ bars: [7, 0, 0, 0, 0, 0] });
  const utf8 = (s) => Buffer.from(s, 'utf8');
  const CASES = [
    // The byte-order mark of UTF-8 is not part of the JSON text.
    { what: 'UTF-8 with its byte-order mark', bytes: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), utf8(good)]), taken: true },
    { what: 'UTF-16 with its byte-order mark', bytes: Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(good, 'utf16le')]) },
    { what: '4 MiB of 0xFF', bytes: Buffer.alloc(MiB4, 0xff) },
    { what: 'a class name with a byte that is no UTF-8', bytes: Buffer.concat([utf8(good.replace('"class":"bin"', '"class":"bi')), Buffer.from([0xff]), utf8('n"').subarray(1)]) },
    { what: 'Latin-1 in a class name', bytes: Buffer.from(good.replace('"class":"bin"', '"class":"bén"'), 'latin1') },
    { what: 'a NUL and junk after the bench', bytes: Buffer.concat([utf8(good), Buffer.from([0]), Buffer.alloc(5 << 20, 'j')]) },
    { what: 'a NUL and junk after the bench, within the size', bytes: Buffer.concat([utf8(good), Buffer.from([0]), utf8('junk')]) },
    { what: 'an escaped NUL in a class name', bytes: utf8(good.replace('"class":"bin"', '"class":"bin\\u0000"')) },
    { what: 'a key twice', bytes: utf8(good.replace('"version":1', '"version":2,"version":1')) },
  ];
  for (const c of CASES) {
    await w.click(18, 18); // the broom: what is taken shows
    const desktop = desktopReads(c.bytes);
    const n = (await messages(w)).length;
    await give(w, c.bytes, { name: 'x.kalorix' });
    const shown = (await messages(w)).slice(n);
    if (c.taken) {
      assert.equal(desktop.message, '', `${c.what}: the desktop refused it`);
      assert.deepEqual(shown, [], c.what);
      assert.equal(await saved(w), desktop.saved, `${c.what}: another bench than the desktop's`);
    } else {
      assert.notEqual(desktop.message, '', `${c.what}: the desktop took it`);
      assert.deepEqual(shown, [desktop.message], c.what);
      await w.page.evaluate(() => document.getElementById('message').close());
      assert.ok(onlyBin(await w.state()), `${c.what}: the bench changed`);
    }
    t.diagnostic(`${c.what}: ${desktop.message || 'taken'}`);
  }
  assert.deepEqual(w.errors, []);
});

// What the browser's processes hold in memory together: the resident pages
// of its first process and of every one descended from it.
function browserMemory(root) {
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d))
      continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) || []), Number(d)]);
    } catch (e) {
      // gone meanwhile
    }
  }
  let bytes = 0;
  for (const todo = [root]; todo.length;) {
    const pid = todo.pop();
    try {
      bytes += Number(fs.readFileSync(`/proc/${pid}/statm`, 'utf8').split(' ')[1]) * 4096;
    } catch (e) {
      // gone meanwhile
    }
    todo.push(...(children.get(pid) || []));
  }
  return bytes;
}

// The most the browser's memory grew over its size before, while `during`
// ran; sampled every 25 ms.
async function memoryGrowth(w, during) {
  const pid = w.browser.pid();
  const before = browserMemory(pid);
  let most = before;
  const sampler = setInterval(() => { most = Math.max(most, browserMemory(pid)); }, 25);
  try {
    const result = await during();
    most = Math.max(most, browserMemory(pid));
    return { result, grown: most - before, before };
  } finally {
    clearInterval(sampler);
  }
}

// 704 MiB of spaces as raw DEFLATE: 700 kB, a link of under a million
// characters (what every engine takes in an address).
async function bombLink() {
  const z = zlib.createDeflateRaw({ level: 9 });
  const out = [];
  z.on('data', (d) => out.push(d));
  const ended = new Promise((r) => z.on('end', r));
  const piece = Buffer.alloc(16 << 20, ' ');
  for (let i = 0; i < 44; ++i)
    if (!z.write(piece))
      await new Promise((r) => z.once('drain', r));
  z.end();
  await ended;
  return Buffer.concat(out).toString('base64url');
}

const MiB = 1024 * 1024;
// A link in the address costs the browser memory of its own, whatever it
// holds (in Chromium some 65 MiB for a million characters): what inflating
// costs is measured against a link of the same length that no engine
// inflates (its first block a stored one whose lengths disagree).
test('a link that inflates to 704 MiB is refused within a second, and inflating hardly grows the browser\'s memory', async (t) => {
  const bomb = await bombLink();
  assert.ok(bomb.length < 1000000, `a link of ${bomb.length} characters`);
  const spoilt = `AAAA${bomb.slice(4)}`;
  const doc = benchDoc({ bars: [12, 0, 0, 0, 0, 0] });
  const LINKS = [
    { what: 'a link of the same length that does not inflate', data: spoilt, message: 'Ο σύνδεσμος δεν περιέχει πάγκο: λείπει κάποιο κομμάτι του ή έχει αλλοιωθεί.' },
    { what: 'the bomb', data: bomb, message: 'Το αρχείο είναι πολύ μεγάλο για πάγκο: πάνω από 4 MiB.' },
  ];
  // Pasted into the address of a page at work, and opened as the page's
  // address; each in a browser of its own, whose memory nothing else has
  // grown. Pasted, each link twice, taking the lesser growth: what the
  // browser's own work adds by chance (some 10 MiB, up or down) then
  // counts less.
  const grown = {};
  for (const how of ['pasted', 'opened']) {
    for (const l of how === 'pasted' ? [...LINKS, ...LINKS] : LINKS) {
      const w = await open();
      try {
        await give(w, doc);
        const before = await saved(w);
        await sleep(500); // the page at rest
        const m = await memoryGrowth(w, how === 'pasted'
          ? () => w.page.evaluate(async (h) => {
            const n = Kalorix.opens || 0;
            const start = performance.now();
            location.hash = `bench=${h}`;
            while ((Kalorix.opens || 0) === n)
              await new Promise((r) => setTimeout(r, 5));
            return performance.now() - start;
          }, l.data)
          : async () => {
            await w.page.goto(`${w.base}away`); // then a new document, not a hash's change
            const start = Date.now();
            await w.page.goto(`${w.base}#bench=${l.data}`);
            await w.page.waitForFunction(() => typeof Kalorix !== 'undefined' && Kalorix.opens > 0);
            return Date.now() - start;
          });
        t.diagnostic(`${BROWSER}, ${how}, ${l.what}: done in ${Math.round(m.result)} ms; the browser's memory, ${Math.round(m.before / MiB)} MiB, grew by ${(m.grown / MiB).toFixed(1)} MiB at most`);
        assert.deepEqual(await messages(w), [l.message], `${how}: ${l.what}`);
        if (how === 'pasted') {
          assert.equal(await saved(w), before, `${how}: ${l.what} changed the bench`);
          if (l.data === bomb)
            assert.ok(m.result < 1000, `${how}: the bomb was refused after ${Math.round(m.result)} ms`);
        } else {
          assert.ok(onlyBin(await w.state()), `${how}: ${l.what}`);
        }
        const key = `${how} ${l.data === bomb ? 'bomb' : 'spoilt'}`;
        grown[key] = Math.min(grown[key] ?? Infinity, m.grown);
        assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []);
      } finally {
        await w.close();
      }
    }
    const more = grown[`${how} bomb`] - grown[`${how} spoilt`];
    t.diagnostic(`${BROWSER}, ${how}: inflating took ${(more / MiB).toFixed(1)} MiB more than the link alone`);
    // Opened, the page's own start grows the memory by hundreds of MiB,
    // tens more or less from one start to the next: there the figure is
    // told, and the bound is held where it is measured precisely (a page
    // that gave the decompressor the whole link at once took 51 MiB more
    // in Chromium, and 0.25 s).
    if (how === 'pasted')
      assert.ok(more < 32 * MiB, `${how}: inflating the bomb grew the browser's memory by ${(more / MiB).toFixed(1)} MiB more than a link that does not inflate`);
  }
});

test('a tab\'s bench that the program cannot take up again is said so at the reload', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // No bin: refused as any document without one. The page's leaving then
  // writes nothing over it.
  await w.page.evaluate(() => {
    sessionStorage.setItem('kalorix-bench',
      JSON.stringify({ at: Date.now(), bench: '{"format":"kalorix-bench","version":1,"sound":false,"items":[]}' }));
    Storage.prototype.setItem = () => {};
  });
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  assert.deepEqual(await messages(w), ['Ο πάγκος αυτής της καρτέλας δεν ξαναφορτώθηκε: Ο πάγκος πρέπει να έχει ακριβώς έναν κάδο.']);
  assert.ok(onlyBin(await w.state()));
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []);
});

test('a bench at the limits, running, comes back after a reload and keeps to them', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // The glass rod heated two steps below the hottest row allowed (2^68 - 16,
  // then 2^68, where a tick adds nothing), a stopwatch running at ten years.
  const doc = JSON.parse(benchDoc({ lit: true }));
  const rod = doc.items.find((i) => i.class === 'rod');
  rod.temps = Array(170).fill('4042ffffffffffffffff');
  const watch = doc.items.find((i) => i.class === 'stopwatch');
  Object.assign(watch, { state: 'running', elapsed: 3650, sinceStart: 3650 * 86400000, tick: 100 });
  await give(w, JSON.stringify(doc));
  assert.deepEqual(await messages(w), []);
  await sleep(1500);
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  assert.deepEqual(await messages(w), []);
  const s = await w.state();
  assert.equal(item(s, 'burner').lit, true);
  assert.equal(item(s, 'stopwatch').state, 'running');
  const back = JSON.parse(await saved(w));
  assert.equal(back.items.find((i) => i.class === 'rod').temps[0], '40438000000000000000');
  const w2 = back.items.find((i) => i.class === 'stopwatch');
  assert.equal(w2.elapsed, 3650);
  assert.equal(w2.sinceStart, 3650 * 86400000);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});
