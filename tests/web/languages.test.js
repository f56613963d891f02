'use strict';
// The page in each of its languages: the one the address asks for
// (?lang=en), else the browser's preferred one; the menu's captions, the
// hints and a label's word as a pupil sees them; the links that switch.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { open, picture, RESOURCES, sleep } = require('./lib');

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
