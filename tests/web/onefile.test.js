// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The one-file page, kalorix.html, opened from file:// as a double-click
// opens it, with no server: it carries everything it loads; the experiment
// runs (a glass rod heated and lifted leaves the heat model's bar) and the
// burner is heard; a bench
// saved and opened again, chosen and dropped, is the same; the tab keeps it
// across a reload where the browser keeps storage for files; both languages;
// the link box says why a file gives no link and offers the download, and a
// page built for a public address links to that address.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { catchDownloads, documentCommand: command, giveFile: give, glassFront, glassLiftedFront, open, serve, OUT_DIR, WEB_DIR, sleep } = require('./lib');

const ONE_FILE = path.resolve(process.env.KALORIX_ONE_FILE || path.join(WEB_DIR, '../kalorix.html'));
const MAKE_PAGE = path.join(__dirname, '../../src/web/make_page.py');
const TEMPLATE = path.join(__dirname, '../../src/web/shell/index.html.in');
const BLUE = [0, 0, 255];
const urlOf = (file, search) => pathToFileURL(file).href + search;

// The words of the link box and the commands, as po/en.po gives them.
const WORDS = {
  el: {
    noLink: 'Η σελίδα άνοιξε από αρχείο σε αυτόν τον υπολογιστή, και ένας σύνδεσμος προς αυτήν δεν θα άνοιγε σε κανέναν άλλον. Αποθηκεύστε τον πάγκο σε αρχείο και δώστε το αρχείο· ανοίγει με το «Άνοιγμα πάγκου…» ή αν το αφήσετε πάνω στη σελίδα.',
    save: 'Αποθήκευση πάγκου…', link: 'Σύνδεσμος πάγκου', fileName: 'πάγκος.kalorix',
  },
  en: {
    noLink: 'This page was opened from a file on this computer, and a link to it would open on no other. Save the bench to a file and pass the file on; it opens with "Open bench…" or when dropped onto the page.',
    save: 'Save bench…', link: 'Link to bench', fileName: 'bench.kalorix',
  },
};

const downloads = (w) => w.page.evaluate(() => window.kalorixDownloads.length);
async function lastDownload(w, before) {
  await w.page.waitForFunction((k) => window.kalorixDownloads.length > k, before);
  return w.page.evaluate(async () => {
    const d = window.kalorixDownloads[window.kalorixDownloads.length - 1];
    return { name: d.name, text: await d.blob.text() };
  });
}

// The browser's speakers while they are listened to: what its sound server
// plays, from the null sink's monitor; the loudest 10 ms window's root mean
// square (burn.wav's hiss is about 0.11, silence 0).
function speakers(w) {
  const rec = spawn('parec', ['-d', 'speakers.monitor', '--raw', '--format=s16le', '--rate=44100', '--channels=1'],
    { env: { ...process.env, PULSE_SERVER: w.browser.pulseServer }, stdio: ['ignore', 'pipe', 'ignore'] });
  const parts = [];
  rec.stdout.on('data', (d) => parts.push(d));
  return {
    loudest() {
      rec.kill();
      const all = Buffer.concat(parts);
      let most = 0;
      for (let at = 0; at + 882 <= all.length; at += 882) {
        let sum = 0;
        for (let j = 0; j < 441; ++j)
          sum += (all.readInt16LE(at + 2 * j) / 32768) ** 2;
        most = Math.max(most, Math.sqrt(sum / 441));
      }
      return most;
    },
  };
}

const kinds = (s) => s.items.map((i) => i.kind).sort();
const paperBars = (text) => JSON.parse(text).items.find((i) => i.class === 'paper').bars;
const linkBox = (w) => w.page.evaluate(() => {
  const d = document.getElementById('link');
  const shown = (e) => !!e && getComputedStyle(e).display !== 'none';
  return {
    open: d.open, caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent,
    input: shown(d.querySelector('input')), save: shown(d.querySelector('.save')) ? d.querySelector('.save').textContent : null,
  };
});
// The file commands as the document menu names them, read with it open.
async function commandNames(w) {
  await w.page.locator('#files button[data-command="menu"]').click();
  const names = await w.page.evaluate(() => Object.fromEntries(['save', 'open', 'link'].map((n) =>
    [n, document.querySelector(`.menu[data-name="documents"] .item[data-name="${n}"]`).textContent.trim()])));
  await w.page.keyboard.press('Escape');
  return names;
}

test('kalorix.html holds everything it loads and the fonts\' licences, within 1.5 MB', () => {
  const html = fs.readFileSync(ONE_FILE, 'utf8');
  const size = fs.statSync(ONE_FILE).size;
  assert.ok(size <= 1.5e6, `kalorix.html is ${size} bytes`);
  const outside = [];
  for (const m of html.matchAll(/<(?:link|script|img|audio|source)\b[^>]*\b(?:src|href)="([^"]*)"/g))
    if (!m[1].startsWith('data:'))
      outside.push(m[1]);
  const style = /<style>([\s\S]*?)<\/style>/.exec(html);
  assert.ok(style, 'no style in the page');
  for (const m of style[1].matchAll(/url\(\s*["']?([^"')]*)/g))
    if (!m[1].startsWith('data:'))
      outside.push(m[1]);
  assert.deepEqual(outside, []);
  // It registers no service worker: there is no folder to keep.
  assert.doesNotMatch(html, /<link rel="manifest"/);
  // The fonts' licences go with the fonts, readable in the file.
  for (const pkg of ['fonts-dejavu-core', 'fonts-liberation'])
    assert.ok(html.includes(fs.readFileSync(path.join(WEB_DIR, `fonts/${pkg}.copyright.txt`), 'utf8')), `${pkg}'s licence is not in the page`);
});

test('from file://: the experiment, a bench saved and opened again, a reload, both languages, the link box', async (t) => {
  const w = await open({ url: urlOf(ONE_FILE, '?lang=el') });
  t.after(() => w.close());
  await w.page.evaluate(catchDownloads);
  assert.equal(await w.page.evaluate(() => location.protocol), 'file:');
  assert.equal(await w.page.evaluate(() => document.getElementById('status').hidden), true, 'the page did not start');
  // The desktop's fonts, from the page's own bytes: the stopwatch's and the menu's.
  const fonts = await w.page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => `${f.family.replace(/"/g, '')} ${f.weight}`).sort();
  });
  assert.deepEqual(fonts, ['Kalorix Arial bold', 'Kalorix Sans normal']);

  // --- a glass rod in slot 1 of the paper at (60, 40), its burner lit, lifted off after 6 s
  const px = 36 + 60, py = 40;
  const rx = px + 24, ry = py - 4;
  await w.create('Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 137 + 59, 51 + 39);
  await w.create('Γυάλινη ράβδος');
  await w.drag('right', 42, 85, px + 25, py + 70);
  await w.create('Λύχνος');
  await w.drag('right', 55, 60, rx + 5, ry + 120);
  await w.move(450, 60);
  assert.deepEqual(kinds(await w.state()), ['bin', 'burner', 'paper', 'rod']);
  await w.move(rx - 10 + 17, ry + 170 + 110);
  const on = Date.now();
  await w.down();
  await w.up();
  await w.move(450, 60);
  assert.equal((await w.state()).sound, true, 'the burner was not lit');
  const ears = speakers(w);
  await sleep(6000);
  const heard = ears.loudest();
  assert.ok(heard > 0.02, `the burner is not heard (loudest window ${heard})`);
  await w.move(rx + 5, ry + 100);
  const off = Date.now();
  await w.down();
  await w.up();
  await w.move(450, 60);
  await sleep(300);
  const ticks = Math.floor((off - on) / 100);
  const rod = (await w.state()).items.find((i) => i.kind === 'rod');
  assert.ok(glassLiftedFront(rod.front, ticks), `the front is ${rod.front} after ${off - on} ms (${ticks} ticks)`);
  const lifted = await w.shot('onefile-lifted');
  // The bar, 6 px wide from the slot's column 25, ends at the paper's top edge.
  const bar = lifted.run(px + 28, py + 139, -1, BLUE);
  const lo = glassFront(ticks - 15), hi = glassFront(ticks + 2);
  assert.ok(bar >= lo && bar <= hi + 3 && bar > 0, `the bar is ${bar} px high after ${off - on} ms, expected ${lo}..${hi + 3}`);

  // --- saved, the bench swept, opened again by the chooser and by a drop
  const n = await downloads(w);
  await command(w, 'save');
  const file = await lastDownload(w, n);
  assert.equal(file.name, WORDS.el.fileName);
  const bars = paperBars(file.text);
  assert.ok(bars[0] > 0, `the saved paper has no bar: ${bars}`);
  const paperShot = (shot) => shot.diff(lifted, px, py, 280, 140);
  for (const how of ['choose', 'drop']) {
    await w.click(18, 18); // the broom
    await w.move(450, 60);
    assert.deepEqual(kinds(await w.state()), ['bin'], 'the broom left something');
    await give(w, file.text, { how });
    assert.deepEqual(kinds(await w.state()), ['bin', 'burner', 'paper', 'rod'], how);
    assert.equal(paperShot(await w.shot(`onefile-opened-${how}`)), 0, `${how}: the paper differs`);
  }
  assert.deepEqual(await w.page.evaluate(() => Kalorix.shownMessages), []);

  // --- a reload: the tab's bench again where the browser keeps storage for files
  const kept = await w.page.evaluate(() => {
    try {
      sessionStorage.setItem('kalorix-probe', '1');
      sessionStorage.removeItem('kalorix-probe');
      return true;
    } catch (e) {
      return false;
    }
  });
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  await w.page.evaluate(require('./hooks').kalorixTestHooks);
  await w.page.evaluate(catchDownloads);
  await w.frames();
  if (kept) {
    assert.deepEqual(kinds(await w.state()), ['bin', 'burner', 'paper', 'rod'], 'the reload lost the bench');
    assert.equal(paperShot(await w.shot('onefile-reloaded')), 0, 'the paper differs after the reload');
  } else {
    t.diagnostic('this browser keeps no sessionStorage for a file: the reload starts empty');
    assert.deepEqual(kinds(await w.state()), ['bin']);
  }

  // --- the link box, in Greek, then in English after the switch
  for (const lang of ['el', 'en']) {
    if (lang === 'en') {
      await w.page.locator('#languages a[hreflang="en"]').click();
      await w.frames();
      assert.equal(await w.page.evaluate(() => document.documentElement.lang), 'en');
    }
    assert.deepEqual(await commandNames(w), { save: WORDS[lang].save, open: lang === 'el' ? 'Άνοιγμα πάγκου…' : 'Open bench…', link: WORDS[lang].link });
    await command(w, 'link');
    await w.page.waitForFunction(() => document.getElementById('link').open);
    assert.deepEqual(await linkBox(w), { open: true, caption: WORDS[lang].link, text: WORDS[lang].noLink, input: false, save: WORDS[lang].save });
    await w.shot(`onefile-nolink-${lang}`);
    // Its button is the download.
    const k = await downloads(w);
    await w.page.locator('#link .save').click();
    const got = await lastDownload(w, k);
    assert.equal(got.name, WORDS[lang].fileName);
    assert.deepEqual(paperBars(got.text), bars);
    assert.equal(await w.page.evaluate(() => document.getElementById('link').open), false, 'the box stays open');
  }
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('built for a public address, the one file\'s link opens its bench there', async (t) => {
  const PUBLIC = 'https://school.example/thermal/';
  const built = path.join(OUT_DIR, 'kalorix-public.html');
  execFileSync('python3', [MAKE_PAGE, 'one-file', built, TEMPLATE, WEB_DIR, PUBLIC]);
  const w = await open({ url: urlOf(built, '?lang=el') });
  const server = await serve();
  t.after(async () => {
    await w.close();
    await new Promise((r) => server.close(r));
  });
  await w.create('Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 137 + 59, 51 + 39);
  const paper = (s) => s.items.filter((i) => i.kind === 'paper').map((i) => [i.left, i.top]);
  assert.deepEqual(paper(await w.state()), [[60, 40]]);
  await command(w, 'link');
  await w.page.waitForFunction(() => document.getElementById('link').open && document.querySelector('#link input').value);
  const box = await linkBox(w);
  assert.equal(box.input, true);
  assert.equal(box.save, null);
  const href = await w.page.evaluate(() => document.querySelector('#link input').value);
  assert.match(href, /^https:\/\/school\.example\/thermal\/\?lang=el#bench=[\w-]+$/);
  // The same address on a server of the page's folder: the same bench.
  await w.page.goto(href.replace(PUBLIC, `http://127.0.0.1:${server.address().port}/`));
  await w.page.evaluate(() => Kalorix.ready);
  await w.frames();
  assert.deepEqual(paper(await w.page.evaluate(() => Kalorix.state())), [[60, 40]]);
  assert.deepEqual(await w.page.evaluate(() => Kalorix.shownMessages), []);
});
