// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page in each of its languages: the one the address asks for
// (?lang=en), else the browser's preferred one; the menu's captions, the
// hints and a label's word as a pupil sees them; the links that switch, in
// place, in the middle of an experiment.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { CANNOT, open, picture, decodePng, RESOURCES, sleep } = require('./lib');

const BLUE = [0, 0, 255];

const MENU = {
  el: ['Θερμοσκοπικό χαρτί', 'Λύχνος', 'Χρονόμετρο', 'Χάρακας', 'Ετικέτες', '-',
    '\'Ελασμα αργιλίου', 'Έλασμα σιδήρου', 'Έλασμα χαλκού', 'Γυάλινη ράβδος', 'Έλασμα ψευδαργύρου', 'Ράβδος γραφίτη'],
  en: ['Thermoscopic paper', 'Bunsen burner', 'Stopwatch', 'Ruler', 'Labels', '-',
    'Aluminium strip', 'Iron strip', 'Copper strip', 'Glass rod', 'Zinc strip', 'Graphite rod'],
};
const SUBMENU = {
  el: ['"Αργίλιο"', '"Σίδηρος"', '"Χαλκός"', '"Ψευδάργυρος"', '"Γυαλί"', '"Γραφίτης"'],
  en: ['"Aluminium"', '"Iron"', '"Copper"', '"Zinc"', '"Glass"', '"Graphite"'],
};
const ZOOM_HINTS = { el: ['Μεγαλύτερο', 'Μικρότερο', 'Πλήρης οθόνη'], en: ['Larger', 'Smaller', 'Full screen'] };
const HINTS = {
  el: { title: 'Θερμική αγωγιμότητα', broom: 'Καθάρισμα εργαστηρίου', apparatus: 'Υλικά εργαστηρίου', bin: 'Κάδος απορριμάτων' },
  en: { title: 'Thermal conductivity', broom: 'Clear the workbench', apparatus: 'Laboratory apparatus', bin: 'Waste bin' },
};

// The tags' Latin letters as a pupil should see them: rows from the top of
// the small letters (negative: above them).
const LETTERS = {
  c: [0, '.###', '#...', '#...', '#...', '#...', '.###'],
  o: [0, '.##.', '#..#', '#..#', '#..#', '#..#', '.##.'],
  p: [0, '###.', '#..#', '#..#', '#..#', '###.', '#...', '#...', '#...'],
  e: [0, '.##.', '#..#', '####', '#...', '#...', '.###'],
  r: [0, '#.#', '##.', '#..', '#..', '#..', '#..'],
};

// The tag with `word` written as the program writes another language's
// word: a black frame round a yellow field, the word centred, the small
// letters' top at row 9.
function expectedTag(word) {
  const px = Array.from({ length: 25 }, (_, y) => Array.from({ length: 43 }, (_, x) =>
    (x === 0 || y === 0 || x === 42 || y === 24 ? 'k' : 'y')));
  const width = [...word].reduce((w, ch) => w + LETTERS[ch][1].length + 1, -1);
  let x = Math.trunc((43 - width) / 2);
  for (const ch of word) {
    const [top, ...rows] = LETTERS[ch];
    rows.forEach((row, r) => [...row].forEach((c, i) => { if (c === '#') px[9 + top + r][x + i] = 'k'; }));
    x += rows[0].length + 1;
  }
  return px;
}

async function menuTexts(w) {
  await w.click(18, 54);
  const top = await w.page.evaluate(() => [...document.querySelector('.menu').children]
    .map((c) => (c.classList.contains('line') ? '-' : c.textContent)));
  const labels = w.page.locator('.menu .item').nth(4);
  const lb = await labels.boundingBox();
  await w.page.mouse.move(lb.x + 20, lb.y + lb.height / 2, { steps: 3 });
  const sub = w.page.locator('.menu').nth(1);
  await sub.waitFor();
  const subTexts = await sub.locator('.item').allTextContents();
  // Every caption shows whole: no item is narrower than its text.
  const cut = await w.page.evaluate(() => [...document.querySelectorAll('.menu .item')]
    .filter((el) => el.scrollWidth > el.clientWidth + 1).map((el) => el.textContent));
  await w.page.keyboard.press('Escape');
  await w.page.keyboard.press('Escape');
  return { top, sub: subTexts, cut };
}

async function hintAt(w, x, y) {
  await w.move(x - 3, y - 3);
  await w.move(x, y);
  for (let t = 0; t < 3000; t += 100) {
    const text = await w.page.evaluate(() => {
      const el = document.getElementById('hint');
      // A hint cut short shows as something else than its text.
      return el.hidden ? null : el.scrollWidth > el.clientWidth + 1 ? `cut: ${el.textContent}` : el.textContent;
    });
    if (text)
      return text;
    await sleep(100);
  }
  return null;
}

async function reopen(w, query) {
  await w.page.goto(w.base + query);
  await w.page.evaluate(() => Kalorix.ready);
}

for (const lang of ['el', 'en']) {
  test(`the page in ${lang} from ?lang=${lang}: title, menu, hints, a label's word`, async (t) => {
    const w = await open();
    t.after(() => w.close());
    await reopen(w, `?lang=${lang}`);
    assert.equal(await w.page.title(), HINTS[lang].title);
    assert.equal(await w.page.evaluate(() => document.documentElement.lang), lang);
    assert.deepEqual((await pageTexts(w)).zoomHints, ZOOM_HINTS[lang]);
    const menu = await menuTexts(w);
    assert.deepEqual(menu.top, MENU[lang]);
    assert.deepEqual(menu.sub, SUBMENU[lang]);
    assert.deepEqual(menu.cut, [], 'captions cut short');
    assert.equal(await hintAt(w, 18, 18), HINTS[lang].broom);
    assert.equal(await hintAt(w, 18, 54), HINTS[lang].apparatus);
    assert.equal(await hintAt(w, 526, 283), HINTS[lang].bin);
    await w.move(300, 300);

    await w.create(MENU[lang][4], SUBMENU[lang][2]);
    await w.move(300, 300);
    const shot = await w.shot(`lang-${lang}-tag`);
    if (lang === 'el') {
      const own = picture(path.join(RESOURCES, 'pictures/COPPERLABEL.png'));
      assert.equal(shot.diff(own, 37, 1, 43, 25, 0, 0), 0, 'the Greek tag is not its picture');
    } else {
      const want = expectedTag('copper');
      const colour = { k: [0, 0, 0], y: [255, 255, 0] };
      for (let y = 0; y < 25; ++y)
        for (let x = 0; x < 43; ++x)
          assert.deepEqual(shot.pixel(37 + x, 1 + y), colour[want[y][x]], `the tag does not read "copper" at (${x}, ${y})`);
    }
    assert.deepEqual(w.errors, []);
  });
}

test('the browser\'s preferred languages choose; the links switch for the visit', async (t) => {
  const cases = [
    { languages: ['fr-FR', 'en-GB', 'el'], want: 'en' },
    { languages: ['el-GR', 'en'], want: 'el' },
    { languages: ['fr-FR', 'de'], want: 'el' },
  ];
  for (const c of cases) {
    const w = await open({
      init: `Object.defineProperty(navigator, 'languages', { get: () => ${JSON.stringify(c.languages)} });`,
    });
    try {
      assert.equal(await w.page.title(), HINTS[c.want].title, `preferred ${c.languages}`);
      if (c.want === 'el') {
        // The link to English, visible on the page, switches; the address keeps it.
        const link = w.page.locator('#languages a[hreflang="en"]');
        assert.ok(await link.isVisible(), 'no visible link to English');
        await link.click();
        await w.page.waitForURL(/\?lang=en$/);
        await w.page.evaluate(() => Kalorix.ready);
        assert.equal(await w.page.title(), HINTS.en.title);
        await w.page.reload();
        await w.page.evaluate(() => Kalorix.ready);
        assert.deepEqual((await menuTexts(w)).top, MENU.en, 'the reload forgot the language');
        await w.page.locator('#languages a[hreflang="el"]').click();
        await w.page.waitForURL(/\?lang=el$/);
        await w.page.evaluate(() => Kalorix.ready);
        assert.equal(await w.page.title(), HINTS.el.title);
      }
      assert.deepEqual(w.errors, []);
    } finally {
      await w.close();
    }
  }
});

// Glass warms a row to 60 degrees in 4 warmings: a fresh rod heated without
// a break has front 0 up to tick 28, then tick - 28 up to tick 170.
const glassFront = (ticks) => Math.max(0, Math.min(ticks, 170) - 28);

// What the page says of itself.
const pageTexts = (w) => w.page.evaluate(() => ({
  search: location.search,
  lang: document.documentElement.lang,
  title: document.title,
  current: [...document.querySelectorAll('#languages a[aria-current]')].map((a) => a.hreflang),
  zoom: document.querySelector('#zoom .value').textContent,
  zoomHints: [...document.querySelectorAll('#zoom button')].map((b) => b.getAttribute('aria-label')),
  // Set before the switch: gone if the page was loaded anew.
  same: window.kalorixBeforeSwitch === true,
}));

test('switched in the middle of a heating run: the bench goes on, every text changes at once, the address keeps the zoom', async (t) => {
  // Zoom 2 by itself at this size; the pupil makes it 1 first.
  const w = await open({ viewport: { width: 1152, height: 686 } });
  t.after(() => w.close());
  await w.page.locator('#zoom [data-step="-1"]').click();
  await w.measure();
  assert.equal(w.app.unit, 1);
  assert.equal(await w.page.evaluate(() => location.search), '?zoom=1');

  // Paper at bench (60, 40), a glass rod in its slot 1 with a burner under
  // it, a stopwatch at bench (300, 200), a copper label at bench (384, 10).
  const PX = 96, PY = 40;
  const rx = PX + 24, ry = PY - 4;
  await w.create(MENU.el[0]);
  await w.drag('left', 137, 51, 196, 90);
  await w.create(MENU.el[9]);
  await w.drag('right', 42, 85, rx + 1, 110);
  await w.create(MENU.el[1]);
  await w.drag('right', 55, 60, rx + 5, ry + 120);
  await w.create(MENU.el[2]);
  await w.drag('left', 42, 6, 341, 205);
  await w.create(MENU.el[4], SUBMENU.el[2]);
  await w.drag('left', 50, 10, 433, 19);
  const TAG = { x: 420, y: 10 };
  await w.move(600, 60);
  const own = picture(path.join(RESOURCES, 'pictures/COPPERLABEL.png'));
  assert.equal((await w.shot('lang-switch-greek')).diff(own, TAG.x, TAG.y, 43, 25, 0, 0), 0, 'the Greek tag is not its picture');
  const burner = [rx - 10 + 17, ry + 170 + 110], rod = [rx + 5, ry + 100], watch = [336 + 19, 200 + 31];
  await w.click(...burner);
  await w.click(...watch);
  await w.move(600, 60);
  await sleep(2000);

  const places = (s) => s.items.map((i) => [i.id, i.kind, i.left, i.top]);
  const before = await w.state();
  await w.page.evaluate(() => { window.kalorixBeforeSwitch = true; });
  await w.page.locator('#languages a[hreflang="en"]').click();
  const shot = await w.shot('lang-switch-english');
  const texts = await pageTexts(w);
  const during = await w.state();
  assert.deepEqual(texts, {
    search: '?zoom=1&lang=en', lang: 'en', title: HINTS.en.title, current: ['en'], zoom: '1\u00d7',
    zoomHints: ZOOM_HINTS.en, same: true,
  });
  assert.deepEqual(places(during), places(before), 'the bench changed');
  const standing = during.items.find((i) => i.kind === 'rod');
  assert.notEqual(standing.paper, -1, 'the rod no longer stands in the paper');
  assert.equal(during.items.find((i) => i.kind === 'burner').lit, true, 'the burner went out');
  const running = during.items.find((i) => i.kind === 'stopwatch');
  assert.equal(running.state, 'running');
  assert.ok(running.elapsed > before.items.find((i) => i.kind === 'stopwatch').elapsed, 'the stopwatch stood still');
  const want = expectedTag('copper');
  const colour = { k: [0, 0, 0], y: [255, 255, 0] };
  for (let y = 0; y < 25; ++y)
    for (let x = 0; x < 43; ++x)
      assert.deepEqual(shot.pixel(TAG.x + x, TAG.y + y), colour[want[y][x]], `the tag on the bench does not read "copper" at (${x}, ${y})`);
  const menu = await menuTexts(w);
  assert.deepEqual(menu.top, MENU.en);
  assert.deepEqual(menu.sub, SUBMENU.en);
  assert.equal(await hintAt(w, 18, 18), HINTS.en.broom);
  const bin = during.items.find((i) => i.kind === 'bin');
  assert.equal(await hintAt(w, 36 + bin.left + 50, bin.top + 60), HINTS.en.bin);
  await w.move(600, 60);
  await sleep(1000);
  const later = (await w.state()).items.find((i) => i.kind === 'stopwatch');
  assert.equal(later.state, 'running');
  assert.ok(later.elapsed >= running.elapsed + 900, `the stopwatch went from ${running.elapsed} to ${later.elapsed} ms in a second`);

  // Lifted off, the rod has the front the stopwatch's time gives, and the
  // paper's bar shows it.
  await w.click(...rod);
  await w.click(...watch);
  await w.move(600, 60);
  const lifted = await w.shot('lang-switch-lifted');
  const end = await w.state();
  const front = end.items.find((i) => i.kind === 'rod').front;
  const { elapsed } = end.items.find((i) => i.kind === 'stopwatch');
  const ticks = Math.floor(elapsed / 100);
  assert.ok(front >= glassFront(ticks - 5) && front <= glassFront(ticks + 3),
    `the front is ${front} after ${elapsed} ms on the stopwatch (${ticks} ticks)`);
  assert.ok(front >= 15, `the front is ${front}`);
  const bar = lifted.run(PX + 28, PY + 139, -1, BLUE);
  assert.ok(bar >= front && bar <= front + 3, `the bar is ${bar} px high, the front ${front}`);

  // Back to Greek: the tag is its picture again, the menu Greek.
  await w.page.locator('#languages a[hreflang="el"]').click();
  assert.equal((await w.shot('lang-switch-back')).diff(own, TAG.x, TAG.y, 43, 25, 0, 0), 0, 'the tag is not the Greek picture again');
  assert.deepEqual(await pageTexts(w), {
    search: '?zoom=1&lang=el', lang: 'el', title: HINTS.el.title, current: ['el'], zoom: '1\u00d7',
    zoomHints: ZOOM_HINTS.el, same: true,
  });
  assert.deepEqual((await menuTexts(w)).top, MENU.el);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

// How much ink the letters of the link to a language show: the sum of each
// device pixel's darkness above the underline (the line's lowest 3 of 14
// pixels).
async function linkInk(w, lang) {
  const box = await w.page.locator(`#languages a[hreflang="${lang}"]`).boundingBox();
  const r = { ...box, height: Math.floor(box.height * 11 / 14) };
  const shot = decodePng(await w.page.screenshot({ clip: { x: r.x, y: r.y, width: r.width, height: r.height } }));
  let ink = 0;
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x)
      ink += 255 - Math.min(...shot.pixel(x, y));
  return ink;
}

// The ink of the bold letters is measured at twice the pixels, where the
// driver has a device pixel ratio.
test('the language links: reached by the keyboard, named, the current one in bold', async (t) => {
  if (CANNOT.deviceScale)
    t.diagnostic(`the ink is measured at the screen's pixels: ${CANNOT.deviceScale}`);
  const w = await open({ deviceScaleFactor: CANNOT.deviceScale ? 1 : 2 });
  t.after(() => w.close());
  const greekCurrent = await linkInk(w, 'el');
  // Tab reaches the links, each named by its language; Enter switches.
  const reached = [];
  for (let i = 0; i < 10 && reached.length < 2; ++i) {
    await w.page.keyboard.press('Tab');
    const link = await w.page.evaluate(() => {
      const a = document.activeElement.closest('#languages a');
      return a && [a.hreflang, a.getAttribute('aria-label')];
    });
    if (link)
      reached.push(link);
  }
  assert.deepEqual(reached, [['el', 'ΕΛ, Ελληνικά'], ['en', 'EN, English']]);
  await w.page.keyboard.press('Enter');
  await w.page.waitForURL(/\?lang=en$/);
  assert.equal(await w.page.title(), HINTS.en.title);
  assert.equal(await w.page.evaluate(() => document.activeElement.hreflang), 'en', 'the focus left the link');
  // The current language is drawn in bold, in either browser (the page's
  // font has no bold face of its own).
  const greekOther = await linkInk(w, 'el');
  assert.ok(greekCurrent > 1.25 * greekOther, `ΕΛ current has ${greekCurrent} of ink, not current ${greekOther}`);
  const style = await w.page.evaluate(() => [...document.querySelectorAll('#languages a')].map((a) => {
    const s = getComputedStyle(a);
    return [a.hreflang, s.fontWeight, s.textDecorationLine, s.color];
  }));
  assert.deepEqual(style, [['el', '400', 'underline', 'rgb(26, 63, 143)'], ['en', '700', 'none', 'rgb(0, 0, 0)']]);
  assert.deepEqual(w.errors, []);
});
