// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The main window in the browser as a user meets it: the empty workbench
// with its bin, the tool strip, the apparatus menu, creating items, the
// broom, moving the bin, the hints, and an item whose picture cannot be
// loaded.
const test = require('node:test');
const assert = require('node:assert/strict');
const { open, sleep, picture, RESOURCES } = require('./lib');

const WHITE = [255, 255, 255], GREEN = [0, 255, 0], SILVER = [192, 192, 192], YELLOW = [255, 255, 0];
const BLACK = [0, 0, 0], FACE = [239, 239, 239], HINT_BACK = [255, 255, 220];
const BIN = { x: 476, y: 223, w: 100, h: 120 }; // flush in the bottom-right corner of the 540 x 343 bench
const BIN_GREEN = 3000; // the closed bin shows about 3300 bright green pixels

// The hint element: its text and box in client coordinates, or null.
async function shownHint(w) {
  return w.page.evaluate(({ ax, ay }) => {
    const el = document.getElementById('hint');
    if (el.hidden)
      return null;
    const r = el.getBoundingClientRect();
    return { text: el.textContent, x: r.x - ax, y: r.y - ay, w: r.width, h: r.height };
  }, { ax: w.app.x, ay: w.app.y });
}

async function waitForHint(w, ms = 3000) {
  for (let t = 0; t < ms; t += 100) {
    const h = await shownHint(w);
    if (h)
      return h;
    await sleep(100);
  }
  return null;
}

test('the main window: bench, strip, menu, items, broom, moving the bin, hints', async (t) => {
  const w = await open();
  t.after(() => w.close());
  assert.deepEqual([w.app.width, w.app.height], [576, 343], 'the window area is not 576 x 343');

  // --- start: white bench, bin in the corner, strip at the left
  const start = await w.shot('main-start');
  // The first hint is one line of text level with the apparatus button
  // (rows 37 to 71), a little right of the strip; the rest is white.
  const HINT = { y: 37, h: 34 };
  const below = HINT.y + HINT.h;
  assert.equal(start.count(36, 0, 440, HINT.y, WHITE), 440 * HINT.y, 'the bench above the first hint is not all white');
  assert.equal(start.count(36, below, 440, 343 - below, WHITE), 440 * (343 - below), 'the bench left of the bin is not all white');
  assert.equal(start.count(36, below, 540, 223 - below, WHITE), 540 * (223 - below), 'the bench above the bin is not all white');
  assert.equal(start.count(36, HINT.y, 6, HINT.h, WHITE), 6 * HINT.h, 'the first hint touches the strip');
  const ink = 498 * HINT.h - start.count(42, HINT.y, 498, HINT.h, WHITE);
  assert.ok(ink > 300 && ink < 498 * HINT.h / 2, `the first hint beside the apparatus button has ${ink} pixels of ink`);
  assert.ok(start.count(BIN.x, BIN.y, BIN.w, BIN.h, GREEN) >= BIN_GREEN, 'no bin in the bottom-right corner');
  assert.ok(start.count(BIN.x, 333, BIN.w, 10, GREEN) > 0, 'the bin does not reach the bottom of the bench');
  assert.ok(start.count(540, BIN.y, 36, BIN.h, GREEN) > 0, 'the bin does not reach the right edge of the bench');
  // (below the lesson's clock, down to the page's own controls at its foot:
  // the bench's files, the languages, the zoom and full screen; the first
  // of them 122 pixels above the foot)
  assert.equal(start.count(2, 160, 32, 55, FACE), 32 * 55, 'the tool strip is not plain button face below the buttons');
  // The raised bevel and the lowered lines under the buttons.
  assert.deepEqual(start.pixel(0, 100), WHITE, 'no light edge on the strip\'s left');
  assert.deepEqual(start.pixel(35, 100), [159, 159, 159], 'no dark edge on the strip\'s right');
  for (const y of [35, 71]) {
    assert.deepEqual(start.pixel(10, y), [159, 159, 159], `no lowered line at y ${y}`);
    assert.deepEqual(start.pixel(10, y + 1), WHITE, `no lowered line at y ${y}`);
  }
  for (const top of [1, 37])
    assert.ok(start.count(1, top, 34, 34, FACE) < 34 * 34 - 200, `the button at (1, ${top}) shows no glyph`);

  // --- the apparatus menu, beside the strip where the desktop opens it
  await w.click(18, 54);
  const menu = await w.page.evaluate(({ ax, ay }) => {
    const m = document.querySelector('.menu');
    const r = m.getBoundingClientRect();
    return {
      x: r.x - ax, y: r.y - ay, w: r.width, h: r.height,
      items: [...m.children].map((c) => (c.classList.contains('line') ? '-' : c.textContent)),
      icons: m.querySelectorAll(':scope > .item > img').length,
    };
  }, { ax: w.app.x, ay: w.app.y });
  assert.deepEqual([menu.x, menu.y], [38, 39], 'the menu did not open 2 px right of the strip and 2 px below the button\'s top');
  assert.deepEqual(menu.items, ['Θερμοσκοπικό χαρτί', 'Λύχνος', 'Χρονόμετρο', 'Χάρακας', 'Ετικέτες', '-',
    '\'Ελασμα αργιλίου', 'Έλασμα σιδήρου', 'Έλασμα χαλκού', 'Γυάλινη ράβδος', 'Έλασμα ψευδαργύρου', 'Ράβδος γραφίτη']);
  assert.equal(menu.icons, 11, 'every command but the separator has an icon');
  assert.ok(menu.h >= 200 && menu.w >= 100, `the menu is only ${menu.w} x ${menu.h}`);
  const opened = await w.shot('main-menu');
  assert.ok(start.diff(opened, 38, 39, menu.w, menu.h) > 2000, 'the menu is not drawn');
  await w.page.keyboard.press('Escape');
  assert.equal(await w.page.locator('.menu').count(), 0, 'Escape did not close the menu');
  const closed = await w.shot('main-menu-closed');
  assert.equal(start.diff(closed, 36, 0, 540, 343), 0, 'closing the menu changed the bench');

  // The submenu opens beside its item, level with it.
  await w.click(18, 54);
  const labels = w.page.locator('.menu .item', { hasText: 'Ετικέτες' });
  const lb = await labels.boundingBox();
  await w.page.mouse.move(lb.x + 20, lb.y + lb.height / 2, { steps: 3 });
  const sub = w.page.locator('.menu').nth(1);
  await sub.waitFor();
  const sb = await sub.boundingBox();
  const mb = await w.page.locator('.menu').first().boundingBox();
  assert.ok(Math.abs(sb.x - (mb.x + mb.width)) <= 2, 'the submenu does not open beside the menu');
  assert.ok(Math.abs(sb.y - lb.y) <= 4, 'the submenu does not open level with its item');
  assert.deepEqual(await sub.locator('.item').allTextContents(),
    ['"Αργίλιο"', '"Σίδηρος"', '"Χαλκός"', '"Ψευδάργυρος"', '"Γυαλί"', '"Γραφίτης"']);
  // A press outside closes it and does nothing else.
  await w.click(300, 300);
  assert.equal(await w.page.locator('.menu').count(), 0, 'a press outside did not close the menu');
  assert.deepEqual((await w.state()).items.map((i) => i.kind), ['bin'], 'the press that closed the menu reached the bench');

  // --- two items at (1, 1), the later on top; then the broom
  await w.create('Θερμοσκοπικό χαρτί');
  await w.create('Ετικέτες', '"Χαλκός"');
  const items = await w.shot('main-items');
  assert.ok(items.count(37, 1, 280, 140, SILVER) >= 30000, 'no paper at (1, 1)');
  assert.ok(items.count(37, 1, 43, 25, YELLOW) >= 500, 'no label on top of the paper at (1, 1)');
  assert.equal(items.count(37, 1, 43, 25, SILVER), 0, 'the label is under the paper');
  assert.deepEqual(items.pixel(37, 141), WHITE, 'the paper is taller than 140');
  assert.deepEqual(items.pixel(317, 1), WHITE, 'the paper is wider than 280');
  assert.equal(items.count(318, HINT.y, 222, HINT.h, WHITE), 222 * HINT.h, 'the first hint is still there beside the paper');

  await w.click(18, 18);
  const cleared = await w.shot('main-cleared');
  assert.equal(start.diff(cleared, 36, 0, 540, 343), 0, 'after the broom the bench differs from a fresh start');
  assert.deepEqual((await w.state()).items.map((i) => i.kind), ['bin']);

  // --- the bin moved with the left button: the same picture, as far as the pointer went
  const cx = BIN.x + BIN.w / 2, cy = BIN.y + BIN.h / 2;
  await w.drag('left', cx, cy, cx - 150, cy - 60);
  await w.move(100, 320);
  const moved = await w.shot('main-bin-moved');
  const NX = BIN.x - 150, NY = BIN.y - 60;
  assert.ok(moved.count(NX, NY, BIN.w, BIN.h, GREEN) >= BIN_GREEN, 'no bin at its new place');
  assert.equal(moved.count(BIN.x, BIN.y, BIN.w, BIN.h, WHITE), BIN.w * BIN.h, 'the old place of the bin is not white');
  assert.equal(cleared.diff(moved, BIN.x, BIN.y, BIN.w, BIN.h, NX, NY), 0, 'the moved bin differs from the bin before');

  // --- hints: none on the bare bench; the bin's, near the pointer, on a plain background
  await sleep(1200);
  assert.equal(await shownHint(w), null, 'a hint came up over the bare bench');
  const hx = NX + BIN.w / 2, hy = NY + BIN.h / 2;
  await w.move(hx - 3, hy - 3);
  await w.move(hx, hy);
  const tip = await waitForHint(w);
  const hover = await w.shot('main-hint');
  assert.ok(tip, 'no hint within 3 s of resting on the bin');
  assert.equal(tip.text, 'Κάδος απορριμάτων');
  assert.ok(tip.h >= 10 && tip.h <= 40 && tip.w > tip.h && tip.w <= 300, `the hint is ${tip.w} x ${tip.h}, not one line`);
  assert.ok(Math.abs(tip.x - hx) <= 60 && Math.abs(tip.y - hy) <= 60, 'the hint is far from the pointer');
  const tx = Math.ceil(tip.x), ty = Math.ceil(tip.y), tw = Math.floor(tip.w) - 1, th = Math.floor(tip.h) - 1;
  assert.ok(hover.count(tx, ty, tw, th, HINT_BACK) > tw * th / 2, 'the hint has no plain background');
  assert.ok(hover.colours(tx, ty, tw, th).size >= 3, 'the hint shows no text');
  // Moving off the bin takes it away; a press does too.
  await w.move(hx + 200 < 576 ? 60 : 60, 320);
  assert.equal(await shownHint(w), null, 'the hint stayed after the pointer left the bin');

  // The strip's buttons have theirs.
  await w.move(17, 17);
  await w.move(18, 18);
  const broomTip = await waitForHint(w);
  assert.ok(broomTip, 'no hint on the broom');
  assert.equal(broomTip.text, 'Καθάρισμα εργαστηρίου');
  await w.move(18, 53);
  await w.move(18, 54);
  assert.equal((await waitForHint(w))?.text, 'Υλικά εργαστηρίου');
  await w.page.mouse.down();
  assert.equal(await shownHint(w), null, 'a press did not take the hint away');
  await w.page.mouse.up();
  await w.page.keyboard.press('Escape');
  assert.deepEqual(w.errors, []);
});

test('a right drag: the cursor says where the item is taken; Escape cancels it', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const cursor = () => w.page.evaluate(() => document.documentElement.className);
  await w.create('Ετικέτες', '"Χαλκός"');
  const before = await w.shot('drag-before');
  await w.move(50, 10);
  await w.down('right');
  await w.move(51, 11);
  await w.move(200, 100, 5);
  assert.equal(await cursor(), 'drag-refuse', 'no refusing cursor over the bare bench');
  const dragged = await w.shot('drag-over-bench');
  assert.ok(before.diff(dragged, 37, 1, 43, 25) > 0, 'no focus rectangle on the dragged label');
  await w.move(520, 280, 5); // over the bin, which takes a label: its lid opens
  assert.equal(await cursor(), 'drag-accept', 'no accepting cursor over the bin');
  const over = await w.shot('drag-over-bin');
  assert.ok(before.diff(over, BIN.x, BIN.y, BIN.w, BIN.h) > 0, 'the bin\'s lid did not open');
  await w.page.keyboard.press('Escape');
  assert.equal(await cursor(), '', 'the drag cursor stayed after Escape');
  assert.equal((await w.state()).dragging, false, 'Escape did not end the drag');
  await w.up('right');
  await w.move(300, 300);
  const after = await w.shot('drag-cancelled');
  assert.deepEqual((await w.state()).items.map((i) => i.kind), ['bin', 'label'], 'the label went into the bin');
  assert.equal(before.diff(after, 36, 0, 540, 343), 0, 'the bench is not as before the drag');
  assert.deepEqual(w.errors, []);
});

test('the scroll range grows with an item beyond the edge; scrolled, the bench shows its other part', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const scroller = () => w.page.evaluate(() => {
    const s = document.getElementById('scroller');
    return { sw: s.scrollWidth, sh: s.scrollHeight, cw: s.clientWidth, ch: s.clientHeight, x: s.scrollLeft, y: s.scrollTop };
  });
  let s = await scroller();
  assert.deepEqual([s.sw, s.sh], [s.cw, s.ch], 'scroll bars on a fresh bench');
  // The paper moved to bench (400, 250): it reaches 680 x 390, beyond both edges.
  await w.create('Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 137 + 399, 51 + 249);
  s = await scroller();
  assert.equal(s.sw, 680, 'the scroll range did not grow to the paper\'s right edge');
  assert.equal(s.sh, 390, 'the scroll range did not grow to the paper\'s bottom edge');
  assert.ok(s.cw < 540 && s.ch < 343, 'no scroll bars');
  // Scrolled to the end with the wheel: the paper's bottom-right corner shows at the view's corner.
  await w.move(200, 150);
  await w.page.mouse.wheel(0, 500);
  await w.page.mouse.wheel(500, 0);
  // A wheel scrolls smoothly, and a busy browser takes longer over it: read
  // the place once it has held still for a few frames.
  await w.page.evaluate(() => new Promise((done) => {
    const s = document.getElementById('scroller');
    let last = '', still = 0;
    const look = () => {
      const now = `${s.scrollLeft},${s.scrollTop}`;
      still = now === last ? still + 1 : 0;
      last = now;
      if (still >= 10) done(); else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
  s = await scroller();
  assert.deepEqual([s.x, s.y], [680 - s.cw, 390 - s.ch], 'not scrolled to the end');
  const shot = await w.shot('main-scrolled');
  const right = 36 + s.cw - 1, bottom = s.ch - 1; // the last visible pixel: the paper's frame
  assert.deepEqual(shot.pixel(right, bottom), BLACK, 'the paper\'s corner is not at the view\'s corner');
  assert.equal(shot.count(right - 100, bottom - 60, 99, 59, SILVER), 99 * 59, 'the paper is not drawn where it lies');
  // A new item comes at the top-left of what is seen.
  await w.create('Χάρακας');
  const ruler = (await w.state()).items.find((i) => i.kind === 'ruler');
  assert.deepEqual([ruler.left, ruler.top], [s.x + 1, s.y + 1]);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

// Serves the pictures with one of them zeroed out, so that it cannot be decoded.
function damagePicture(name) {
  return async (route) => {
    if (!route.request().url().endsWith('/pictures.bin'))
      return route.continue();
    const response = await route.fetch();
    const bytes = Buffer.from(await response.body());
    const headerEnd = bytes.indexOf('\n\n');
    let at = headerEnd + 2;
    for (const line of bytes.subarray(0, headerEnd).toString('latin1').split('\n').slice(1)) {
      const [n, size] = line.split(' ');
      if (n === name)
        bytes.fill(0, at, at + Number(size));
      at += Number(size);
    }
    return route.fulfill({ response, body: bytes });
  };
}

test('an item whose picture cannot be loaded: the message, then a 64 x 64 rectangle', async (t) => {
  // The paper's picture damaged in the page's file of pictures.
  const w = await open({ route: damagePicture('PAPER4') });
  t.after(() => w.close());
  await w.create('Θερμοσκοπικό χαρτί');
  const box = w.page.locator('#message');
  await box.waitFor();
  assert.equal(await box.locator('.text').textContent(), 'Paper image not loaded');
  assert.equal(await box.locator('.caption').textContent(), 'Θερμική αγωγιμότητα');
  // While it is shown, the window takes no input.
  await w.click(18, 54);
  assert.equal(await w.page.locator('.menu').count(), 0, 'the menu opened behind the message box');
  await w.page.getByRole('button', { name: 'OK' }).click();
  assert.equal(await box.isVisible(), false, 'OK did not close the message box');

  const shot = await w.shot('main-no-picture');
  const paper = (await w.state()).items.find((i) => i.kind === 'paper');
  assert.deepEqual([paper.left, paper.top, paper.width, paper.height], [1, 1, 64, 64]);
  // A plain rectangle: black outline, white inside, nothing beyond it.
  assert.equal(shot.count(37, 1, 64, 1, BLACK) + shot.count(37, 64, 64, 1, BLACK), 128, 'no black top and bottom edges');
  assert.equal(shot.count(37, 1, 1, 64, BLACK) + shot.count(100, 1, 1, 64, BLACK), 128, 'no black left and right edges');
  assert.equal(shot.count(38, 2, 62, 62, WHITE), 62 * 62, 'the rectangle is not white inside');
  assert.equal(shot.count(101, 1, 50, 64, WHITE) + shot.count(37, 65, 64, 20, WHITE), 50 * 64 + 64 * 20, 'something beyond the rectangle');
  // It still moves like a paper.
  await w.drag('left', 60, 30, 160, 130);
  const p2 = (await w.state()).items.find((i) => i.kind === 'paper');
  assert.deepEqual([p2.left, p2.top], [101, 101]);
  assert.deepEqual(w.errors, []);
});

// Which label picture a shot of the bench at (1, 1) shows most nearly.
function labelShown(shot) {
  const names = ['ALUMINIUM', 'IRON', 'COPPER', 'ZINC', 'GLASS', 'CARBON'];
  const diffs = names.map((n) => picture(`${RESOURCES}/pictures/${n}LABEL.png`).diff(shot, 0, 0, 43, 25, 37, 1));
  return names[diffs.indexOf(Math.min(...diffs))];
}

test('the labels\' submenu stays open while the pointer heads for it, as on the desktop', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // From the labels' item to a place, straight or slanting; what is chosen there.
  const CASES = [
    { how: 'slanting down to the last label', to: (sub) => sub.last, rest: 0, made: 'label', label: 'CARBON' },
    { how: 'slanting down to the fourth label', to: (sub) => sub.fourth, rest: 0, made: 'label', label: 'ZINC' },
    { how: 'straight down to the copper rod', to: (sub, menu) => menu.copper, rest: 0, made: 'rod', material: 'copper' },
    { how: 'heading for the labels, then resting on the aluminium rod', to: (sub, menu, labels) => ({ x: labels.right - 10, y: menu.aluminium.y }),
      rest: 700, made: 'rod', material: 'aluminium' },
  ];
  for (const c of CASES) {
    await w.click(18, 18); // a bare bench
    await w.click(18, 54);
    const centre = async (loc) => {
      const b = await loc.boundingBox();
      return { x: b.x + b.width / 2, y: b.y + b.height / 2, right: b.x + b.width };
    };
    const menuEl = w.page.locator('.menu').first();
    const labels = await centre(menuEl.locator('.item', { hasText: 'Ετικέτες' }));
    await w.page.mouse.move(labels.right - 30, labels.y, { steps: 3 });
    const subEl = w.page.locator('.menu').nth(1);
    await subEl.waitFor();
    const sub = { last: await centre(subEl.locator('.item').last()), fourth: await centre(subEl.locator('.item').nth(3)) };
    const menu = {
      copper: await centre(menuEl.locator('.item', { hasText: 'Έλασμα χαλκού' })),
      aluminium: await centre(menuEl.locator('.item', { hasText: 'αργιλίου' })),
    };
    const to = c.to(sub, menu, labels);
    const from = c.how.startsWith('straight') ? { x: to.x, y: labels.y } : { x: labels.right - 30, y: labels.y };
    await w.page.mouse.move(from.x, from.y);
    await w.page.mouse.move(to.x, to.y, { steps: 12 });
    if (c.rest)
      await sleep(c.rest);
    await w.page.mouse.down();
    await w.page.mouse.up();
    await w.frames();
    assert.equal(await w.page.locator('.menu').count(), 0, `${c.how}: a menu is still open`);
    const made = (await w.state()).items.filter((i) => i.kind !== 'bin');
    assert.deepEqual(made.map((i) => i.kind), [c.made], `${c.how}: made ${made.map((i) => i.kind)}`);
    if (c.label)
      assert.equal(labelShown(await w.shot(`submenu-${c.label}`)), c.label, `${c.how}: another label`);
    if (c.material)
      assert.equal(made[0].material, c.material, `${c.how}: another rod`);
  }
  assert.deepEqual(w.errors, []);
});
