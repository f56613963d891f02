// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page's document menu, the bench's picture, the first hint and the
// bench read as a list: the picture downloaded from the menu is, pixel for
// pixel, the one the desktop program writes for the same bench at the same
// zoom (the desktop's side through the tests' bench_file_tool); the menu's
// commands are named and reached by the keys in both languages, «Σχετικά…»
// among them; the hint is there while the bin is alone and is the bench's
// description; the list holds every item's name and state in reading order.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { BROWSER, catchDownloads, decodePng, documentCommand, giveFile: give, open, sleep } = require('./lib');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core's WCAG 2.1 A and AA rules find on the page as it is now.
async function audit(w) {
  if (!(await w.page.evaluate(() => typeof axe !== 'undefined')))
    await w.page.evaluate(AXE);
  return w.page.evaluate(() => axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] }, resultTypes: ['violations'] })
    .then((r) => r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));
}

const TOOL = process.env.KALORIX_BENCH_TOOL || path.join(__dirname, '../../build/tests/bench_file_tool');

// A paper at (60, 40) with bars painted and a glass rod in its slot 1, a
// burner under it, a stopped stopwatch showing its time, a copper label
// and the bin far to the right and below, where the view does not reach.
const COLD = '"4003a000000000000000"';
const DOC = `{"format":"kalorix-bench","version":1,"sound":false,"items":[
{"class":"paper","left":60,"top":40,"home":[60,40],"bars":[61,0,70,0,0,25]},
{"class":"rod","left":84,"top":36,"home":[0,0],"material":"glass","temps":[${Array(170).fill(COLD).join(',')}],"reach":0,"front":0,"heated":false,"tick":null,"paper":0,"slot":1,"burner":2},
{"class":"burner","left":74,"top":206,"home":[0,0],"lit":false,"frame":1,"shown":0,"tick":null},
{"class":"stopwatch","left":300,"top":200,"home":[0,0],"state":"stopped","elapsed":0.0007,"saved":0.0007,"sinceStart":0,"tick":null},
{"class":"label","left":350,"top":60,"home":[0,0],"material":"copper"},
{"class":"bin","left":700,"top":420,"home":[0,0],"shown":0}
]}`;

const menuButton = '#files button[data-command="menu"]';
const menuItem = (name) => `.menu[data-name="documents"] .item[data-name="${name}"]`;


// The last download: its name and its bytes.
async function lastDownload(w, before) {
  await w.page.waitForFunction((n) => window.kalorixDownloads.length > n, before);
  return w.page.evaluate(async () => {
    const { name, blob } = window.kalorixDownloads[window.kalorixDownloads.length - 1];
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name, type: blob.type, base64: btoa(s) };
  });
}

function differing(a, b) {
  let n = 0;
  for (let y = 0; y < a.height; ++y)
    for (let x = 0; x < a.width; ++x)
      if (a.pixel(x, y).join() !== b.pixel(x, y).join())
        ++n;
  return n;
}

test('the picture: the desktop\'s pixels for the same bench, at the zoom on the screen', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalorix-picture-'));
  if (!process.env.KEEP) t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'bench.kalorix'), DOC);
  for (const zoom of [1, 2]) {
    await t.test(`zoom ${zoom}`, async () => {
      const w = await open({ init: catchDownloads, viewport: { width: 576 * zoom, height: 343 * zoom } });
      try {
        // Chromium lets the test read the clipboard back.
        if (BROWSER === 'chromium') {
          const cdp = await w.page.context().newCDPSession(w.page);
          await cdp.send('Browser.grantPermissions', { origin: w.base.replace(/\/$/, ''), permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
        }
        assert.equal(await w.page.evaluate(() => KalorixPage.view.zoom), zoom, 'the page chose another zoom');
        await give(w, DOC);
        await documentCommand(w, 'picture');
        const file = await lastDownload(w, 0);
        assert.equal(file.name, 'πάγκος.png');
        assert.equal(file.type, 'image/png');
        const png = Buffer.from(file.base64, 'base64');
        fs.writeFileSync(path.join(dir, `page-${zoom}.png`), png);
        const page = decodePng(png);
        execFileSync(TOOL, [path.join(dir, 'bench.kalorix'), path.join(dir, 'out.kalorix'), path.join(dir, `desktop-${zoom}.png`), String(zoom)], { stdio: 'pipe' });
        const desktop = decodePng(fs.readFileSync(path.join(dir, `desktop-${zoom}.png`)));
        // What the items cover, from the nearest item's top-left to the
        // farthest one's bottom-right, and an 8-pixel margin round it.
        const items = (await w.state()).items;
        const left = Math.min(...items.map((i) => i.left)), top = Math.min(...items.map((i) => i.top));
        const right = Math.max(...items.map((i) => i.left + i.width)), bottom = Math.max(...items.map((i) => i.top + i.height));
        assert.ok(right > 576 && bottom > 343, 'the bench reaches no farther than the view');
        assert.deepEqual([page.width, page.height], [(right - left + 16) * zoom, (bottom - top + 16) * zoom]);
        assert.deepEqual([desktop.width, desktop.height], [page.width, page.height]);
        assert.equal(differing(page, desktop), 0, 'pixels differ from the desktop\'s picture');
        if (BROWSER === 'chromium') {
          // The same picture on the clipboard, for Ctrl+V in a word processor.
          assert.equal(await w.page.evaluate(() => Kalorix.pictureCopied), true, 'the clipboard refused the picture');
          const copied = await w.page.evaluate(async () => {
            const [item] = await navigator.clipboard.read();
            const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
            let s = '';
            for (let i = 0; i < bytes.length; i += 0x8000)
              s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return btoa(s);
          });
          const clip = decodePng(Buffer.from(copied, 'base64'));
          assert.deepEqual([clip.width, clip.height], [page.width, page.height]);
          assert.equal(differing(clip, page), 0, 'the clipboard holds other pixels');
        }
        // It holds what the bench shows: the paper's silver and its bars' blue.
        const at = (x) => (x + 8) * zoom; // the paper's left is the nearest, its top 4 below the rod's
        const colours = page.colours(at(0), at(4), 280 * zoom, 140 * zoom);
        assert.ok(colours.has('192 192 192') && colours.has('0 0 255'), `the paper is not in the picture: ${[...colours].slice(0, 8)}`);
        assert.deepEqual([...page.colours(page.width - 8 * zoom, 0, 8 * zoom, page.height)], ['255 255 255'], 'the margin is not white');
        assert.deepEqual([...page.colours(0, 0, page.width, 8 * zoom)], ['255 255 255'], 'the margin is not white');
        assert.deepEqual(w.errors, []);
      } finally {
        await w.close();
      }
    });
  }
});

// The version the program carries, from CMakeLists.txt's project().
const VERSION = /project\(kalorix VERSION (\S+)/.exec(fs.readFileSync(path.join(__dirname, '../../CMakeLists.txt'), 'utf8'))[1];

const CAPTIONS = {
  el: ['Αποθήκευση πάγκου…', 'Άνοιγμα πάγκου…', 'Σύνδεσμος πάγκου', 'Εικόνα πάγκου…', 'Σχετικά…'],
  en: ['Save bench…', 'Open bench…', 'Link to bench', 'Bench picture…', 'About…'],
};
const ABOUT = {
  el: { title: 'Σχετικά με τη «Θερμική αγωγιμότητα»', first: `Θερμική αγωγιμότητα, έκδοση ${VERSION}` },
  en: { title: 'About “Thermal conductivity”', first: `Thermal conductivity, version ${VERSION}` },
};

test('the document menu: one named button at the strip\'s foot, its commands reached by the keys, «Σχετικά…» among them', async (t) => {
  const w = await open();
  t.after(() => w.close());
  for (const lang of ['el', 'en']) {
    if (lang === 'en')
      await w.page.evaluate(() => KalorixLang.set('en'));
    // From the strip's first button (Tab from the browser's own controls back
    // into the page leaves headless Firefox's next Enter without its click).
    await w.page.evaluate(() => document.querySelector('#strip button[data-name=CleanSB]').focus());
    let reached = false;
    for (let i = 0; i < 12 && !reached; ++i) {
      await w.page.keyboard.press('Tab');
      await w.frames(); // the key handled before the focus is asked
      reached = await w.page.evaluate((sel) => document.activeElement === document.querySelector(sel), menuButton);
    }
    assert.ok(reached, 'Tab does not reach the menu\'s button');
    const said = () => w.page.evaluate((sel) => {
      const b = document.querySelector(sel);
      return [b.getAttribute('aria-label'), b.getAttribute('aria-haspopup'), b.getAttribute('aria-expanded')];
    }, menuButton);
    assert.deepEqual(await said(), [lang === 'el' ? 'Εντολές' : 'Commands', 'menu', 'false']);
    await w.page.keyboard.press('Enter');
    await w.page.waitForFunction(() => document.querySelector('.menu[data-name="documents"]'));
    const menu = await w.page.evaluate(() => {
      const m = document.querySelector('.menu[data-name="documents"]');
      const r = m.getBoundingClientRect();
      return {
        items: [...m.querySelectorAll('[role=menuitem]')].map((e) => e.textContent),
        lit: m.querySelector('.item.active')?.textContent,
        focused: document.activeElement === m,
        rect: [r.left, r.top, r.bottom],
        strip: document.getElementById('strip').getBoundingClientRect().right,
        button: document.querySelector('#files button').getBoundingClientRect().bottom,
      };
    });
    assert.deepEqual(menu.items, CAPTIONS[lang]);
    assert.equal(menu.lit, CAPTIONS[lang][0], 'opened by a key, its first command is not lit');
    assert.ok(menu.focused, 'the open menu does not have the focus');
    // Beside the strip, its bottom level with the button's.
    assert.ok(menu.rect[0] >= menu.strip && menu.rect[0] <= menu.strip + 4 && menu.rect[1] >= 0, `menu at ${menu.rect}`);
    assert.ok(Math.abs(menu.rect[2] - menu.button) <= 2, `the menu ends at ${menu.rect[2]}, the button at ${menu.button}`);
    assert.deepEqual(await audit(w), [], 'axe-core with the document menu open and the first hint shown');
    assert.equal((await said())[2], 'true', 'the open menu\'s button is not expanded');
    for (let i = 0; i < 4; ++i)
      await w.page.keyboard.press('ArrowDown');
    await w.page.keyboard.press('Enter');
    await w.page.waitForFunction(() => document.getElementById('message').open);
    assert.equal((await said())[2], 'false', 'the button stays expanded with its menu shut');
    const box = await w.page.evaluate(() => [...document.querySelectorAll('#message .caption, #message .text')].map((e) => e.textContent));
    assert.equal(box[0], ABOUT[lang].title);
    assert.equal(box[1].split('\n')[0], ABOUT[lang].first);
    assert.match(box[1], /GPL-3\.0-or-later/);
    await w.page.keyboard.press('Enter');
    await w.page.waitForFunction(() => !document.getElementById('message').open);
    // A message of the program has the program's title again.
    await w.page.evaluate(() => Kalorix.showMessage('x'));
    assert.equal(await w.page.evaluate(() => document.querySelector('#message .caption').textContent), lang === 'el' ? 'Θερμική αγωγιμότητα' : 'Thermal conductivity');
    await w.page.keyboard.press('Enter');
    await w.page.waitForFunction(() => !document.getElementById('message').open);
  }
  // The button's hint under the pointer is its name.
  const b = await w.page.locator(menuButton).boundingBox();
  await w.page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  await w.page.mouse.move(b.x + b.width / 2 + 1, b.y + b.height / 2);
  await w.page.waitForFunction(() => !document.getElementById('hint').hidden, undefined, { timeout: 5000 });
  assert.equal(await w.page.evaluate(() => document.getElementById('hint').textContent), 'Commands');
  assert.deepEqual(w.errors, []);
});

const HINT = {
  el: '\u2190 Πάρτε όργανα από το κουμπί με τη φιάλη, εδώ αριστερά.',
  en: '\u2190 Take apparatus from the button with the flask, here on the left.',
};

test('the first hint: beside the apparatus button while the bin is alone, the bench\'s description, gone with the first item, back after the broom', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const hint = () => w.page.evaluate(() => {
    const h = document.getElementById('first-hint');
    const r = h.getBoundingClientRect();
    const b = document.querySelector('#strip button[data-name=SubstancesSB]').getBoundingClientRect();
    const described = document.getElementById('scroller').getAttribute('aria-describedby').split(' ')
      .map((id) => document.getElementById(id).textContent).join(' ');
    const under = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return {
      shown: !h.hidden && r.width > 0, text: h.textContent, described,
      beside: r.left >= b.right && r.left <= b.right + 12 && r.top >= b.top && r.bottom <= b.bottom,
      through: under && under.id === 'scroller', fits: r.right <= innerWidth,
    };
  });
  let h = await hint();
  assert.ok(h.shown, 'no first hint on the empty bench');
  assert.equal(h.text, HINT.el);
  assert.ok(h.beside, 'the hint is not beside the apparatus button');
  assert.ok(h.through, 'the hint takes the pointer from the bench');
  assert.ok(h.fits, 'the hint runs past the window');
  assert.ok(h.described.startsWith(HINT.el), `the bench's description: ${h.described}`);
  await w.shot('first-hint');
  await w.create('Χάρακας');
  h = await hint();
  assert.ok(!h.shown, 'the hint stays after the first item');
  assert.ok(!h.described.includes('φιάλη'), 'the bench still describes itself with the hint');
  await w.click(18, 18); // the broom
  h = await hint();
  assert.ok(h.shown && h.text === HINT.el, 'no hint after the broom');
  await w.page.evaluate(() => KalorixLang.set('en'));
  await w.frames();
  h = await hint();
  assert.equal(h.text, HINT.en);
  assert.ok(h.fits, 'the English hint runs past the window');
  assert.deepEqual(w.errors, []);
});

// The bench the desktop's AT-SPI test builds (tests/e2e/atspi_bench.py): a
// paper and a copper strip standing in its slot 1, and the bin; the names
// and states are those it reads from the desktop's list, in its order.
const READ_DOC = `{"format":"kalorix-bench","version":1,"sound":false,"items":[
{"class":"paper","left":1,"top":5,"home":[1,5],"bars":[0,0,0,0,0,0]},
{"class":"rod","left":25,"top":1,"home":[0,0],"material":"copper","temps":[${Array(170).fill(COLD).join(',')}],"reach":0,"front":0,"heated":false,"tick":null,"paper":0,"slot":1,"burner":null},
{"class":"bin","left":440,"top":223,"home":[0,0],"shown":0}
]}`;
const READ = {
  el: ['Έλασμα χαλκού, στη σχισμή 1 του χαρτιού', 'Θερμοσκοπικό χαρτί, σχισμή 1: Έλασμα χαλκού', 'Κάδος απορριμάτων'],
  en: ['Copper strip, in slot 1 of the paper', 'Thermoscopic paper, slot 1: Copper strip', 'Waste bin'],
};

const listed = (w) => w.page.evaluate(() => [...document.querySelectorAll('#bench-list li')].map((e) => e.textContent));

test('the bench as a list for browse mode: each item\'s name and state in reading order, kept up, out of the Tab order', async (t) => {
  const w = await open();
  t.after(() => w.close());
  assert.deepEqual(await listed(w), ['Κάδος απορριμάτων']);
  await give(w, READ_DOC);
  assert.deepEqual(await listed(w), READ.el);
  assert.deepEqual(await audit(w), [], 'axe-core with the bench\'s list');
  // Right after the bench in the page's order, holding nothing to Tab to.
  assert.deepEqual(await w.page.evaluate(() => {
    const l = document.getElementById('bench-list');
    return [l.previousElementSibling.id, l.getAttribute('aria-label'), l.querySelectorAll('[tabindex], a, button').length];
  }), ['bench', 'Στον πάγκο', 0]);
  // Kept up: a new item, the language, the broom.
  await w.create('Χρονόμετρο');
  const now = await listed(w);
  assert.equal(now.length, 4);
  assert.match(now[0], /^Χρονόμετρο/);
  await w.page.evaluate(() => KalorixLang.set('en'));
  await w.frames();
  assert.deepEqual((await listed(w)).slice(1), READ.en);
  await w.click(18, 18);
  assert.deepEqual(await listed(w), ['Waste bin']);
  assert.deepEqual(w.errors, []);
});

test('in Chromium\'s accessibility tree: the bench\'s list as the desktop\'s AT-SPI list has it, the first hint as the bench\'s description',
  { skip: BROWSER !== 'chromium' && 'the DevTools protocol is Chromium\'s' }, async (t) => {
    const w = await open();
    t.after(() => w.close());
    const session = await w.page.context().newCDPSession();
    await session.send('Accessibility.enable');
    const tree = async () => {
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const text = (n) => (n.role?.value === 'StaticText' ? n.name?.value || '' : (n.childIds || []).map((c) => (byId.has(c) ? text(byId.get(c)) : '')).join(''));
      const find = (role, name) => nodes.filter((n) => !n.ignored && n.role?.value === role && (name === undefined || n.name?.value === name));
      const list = find('list', 'Στον πάγκο')[0];
      return {
        items: list ? (list.childIds || []).map((c) => byId.get(c)).filter((n) => n && !n.ignored && n.role?.value === 'listitem').map(text) : null,
        bench: find('application', 'Πάγκος εργαστηρίου')[0],
      };
    };
    let ax = await tree();
    assert.ok(ax.bench.description?.value.startsWith(HINT.el), `the bench's description: ${ax.bench.description?.value}`);
    await give(w, READ_DOC);
    ax = await tree();
    assert.deepEqual(ax.items, READ.el);
    assert.ok(!ax.bench.description?.value.includes('φιάλη'), 'the hint is still the bench\'s description');
    assert.deepEqual(w.errors, []);
  });

test('a phone held sideways (640 x 360): every control at the strip\'s foot a finger\'s size, none overlapping, the document menu on the screen',
  { skip: BROWSER !== 'chromium' && 'a phone\'s screen emulated through Chromium\'s DevTools protocol' }, async (t) => {
    const w = await open({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    t.after(() => w.close());
    const controls = () => w.page.evaluate(() => [...document.querySelectorAll('#strip button, #strip a')].map((e) => {
      const r = e.getBoundingClientRect();
      return { name: e.getAttribute('aria-label') || e.textContent, l: r.left, t: r.top, r: r.right, b: r.bottom };
    }));
    const all = await controls();
    assert.ok(all.length >= 7, `only ${all.length} controls on the strip`);
    for (const c of all) {
      assert.ok(c.b - c.t >= 24 - 0.01, `${c.name}: ${c.b - c.t} CSS pixels high`);
      assert.ok(c.t >= 0 && c.b <= 360 && c.l >= 0, `${c.name} is off the screen: ${JSON.stringify(c)}`);
    }
    for (let i = 0; i < all.length; ++i)
      for (let j = i + 1; j < all.length; ++j) {
        const [a, b] = [all[i], all[j]];
        const overlap = Math.min(a.r, b.r) - Math.max(a.l, b.l) > 0.01 && Math.min(a.b, b.b) - Math.max(a.t, b.t) > 0.01;
        assert.ok(!overlap, `${a.name} and ${b.name} overlap`);
      }
    await w.page.locator(menuButton).click();
    const items = await w.page.evaluate(() => [...document.querySelectorAll('.menu[data-name="documents"] .item')].map((e) => {
      const r = e.getBoundingClientRect();
      return [r.top, r.bottom];
    }));
    assert.equal(items.length, 5);
    for (const [top, bottom] of items) {
      assert.ok(bottom - top >= 24 - 0.01, `a menu item ${bottom - top} CSS pixels high`);
      assert.ok(top >= 0 && bottom <= 360, `a menu item off the screen: ${top}..${bottom}`);
    }
    await w.shot('phone-sideways-documents');
    assert.deepEqual(w.errors, []);
  });
