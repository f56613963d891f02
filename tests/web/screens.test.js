// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page on screens from a phone to a whiteboard and at every device pixel
// ratio a school meets: the window fills the viewport, each pixel of the
// program is a square of whole device pixels, every line and tick of the
// ruler is there, and a press lands on the program's pixel under it. A
// phone's touch screen, held either way, with fingers.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { BROWSER, CANNOT, open, picture, decodePng, Picture, RESOURCES, OUT_DIR, sleep } = require('./lib');
const { fingers } = require('./touch');

const WHITE = [255, 255, 255], GREEN = [0, 255, 0], DARK = [159, 159, 159], BLACK = [0, 0, 0], SILVER = [192, 192, 192];
const STRIP = 36;
const BIN_GREEN = 3000; // the closed bin shows about 3300 bright green pixels

// Blocks of zoom x zoom device pixels, from the window's corner, that are not
// of one colour; the text of the page's controls at the strip's foot is left out.
function mixedBlocks(shot, zoom, ...skips) {
  let mixed = 0;
  for (let y = 0; y + zoom <= shot.height; y += zoom)
    for (let x = 0; x + zoom <= shot.width; x += zoom) {
      if (skips.some((skip) => skip && x + zoom > skip.x && x < skip.x + skip.w && y + zoom > skip.y && y < skip.y + skip.h))
        continue;
      const c = shot.pixel(x, y);
      let one = true;
      for (let j = 0; j < zoom && one; ++j)
        for (let i = 0; i < zoom && one; ++i) {
          const p = shot.pixel(x + i, y + j);
          one = p[0] === c[0] && p[1] === c[1] && p[2] === c[2];
        }
      if (!one)
        ++mixed;
    }
  return mixed;
}

// The window in the program's pixels: one device pixel of each block.
function programPixels(shot, zoom) {
  const w = Math.floor(shot.width / zoom), h = Math.floor(shot.height / zoom);
  const data = new Uint8Array(w * h * 4);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x)
      data.set([...shot.pixel(x * zoom, y * zoom), 255], 4 * (y * w + x));
  return new Picture(w, h, data);
}

// What the page shows of its zoom, and where the page's own controls at the
// foot of the strip (the zoom, the languages, the bench's files) lie in
// device pixels.
function zoomShown(w, dpr) {
  return w.page.evaluate((dpr) => {
    const el = document.getElementById('zoom');
    const z = el.getBoundingClientRect();
    const l = document.getElementById('languages')?.getBoundingClientRect() || z;
    const f = document.getElementById('files')?.getBoundingClientRect() || z;
    const r = { x: Math.min(z.x, l.x, f.x), y: Math.min(z.y, l.y, f.y) };
    r.width = Math.max(z.right, l.right, f.right) - r.x;
    r.height = Math.max(z.bottom, l.bottom, f.bottom) - r.y;
    // The first hint over the empty bench is the page's text too.
    const h = document.getElementById('first-hint');
    const hr = h && !h.hidden ? h.getBoundingClientRect() : null;
    return {
      text: el.querySelector('.value').textContent,
      rect: { x: Math.floor(r.x * dpr), y: Math.floor(r.y * dpr), w: Math.ceil(r.width * dpr) + 1, h: Math.ceil(r.height * dpr) + 1 },
      hint: hr && { x: Math.floor(hr.x * dpr), y: Math.floor(hr.y * dpr), w: Math.ceil(hr.width * dpr) + 1, h: Math.ceil(hr.height * dpr) + 1 },
    };
  }, dpr);
}

// The whole viewport, in device pixels (the window lies at its corner; a
// clip to the window's box would be rounded to whole CSS pixels).
async function screen(w, name) {
  await w.frames();
  const png = await w.page.screenshot();
  fs.writeFileSync(path.join(OUT_DIR, `${name}.png`), png);
  return decodePng(png);
}

const item = async (w, kind) => (await w.state()).items.find((i) => i.kind === kind);

// Separate runs of black in a column of the program's pixels.
function runs(pic, x, y0, y1) {
  let n = 0;
  for (let y = y0, prev = false; y < y1; ++y) {
    const black = pic.is(x, y, BLACK);
    n += black && !prev ? 1 : 0;
    prev = black;
  }
  return n;
}

test('the window fills the viewport; a projector shows the bench big; a phone scrolls the bench, not the page', async (t) => {
  const SCREENS = [
    { width: 360, height: 640, dpr: 3, zoom: 3, scroll: true }, // a phone
    { width: 1920, height: 1080, dpr: 1, zoom: 3, control: true },
    { width: 2560, height: 1440, dpr: 1, zoom: 4 },
  ];
  for (const s of SCREENS) {
    await t.test(`${s.width} x ${s.height}`, { skip: s.dpr !== 1 && CANNOT.deviceScale }, async () => {
      const w = await open({ viewport: { width: s.width, height: s.height }, deviceScaleFactor: s.dpr });
      try {
        const name = `screen-${s.width}x${s.height}`;
        const zoom = await zoomShown(w, s.dpr);
        assert.equal(zoom.text, `${s.zoom}×`);
        const unit = s.zoom / s.dpr; // CSS pixels of a pixel of the program
        const W = Math.floor(s.width / unit), H = Math.floor(s.height / unit); // the window in the program's pixels
        assert.deepEqual([w.app.x, w.app.y, w.app.width, w.app.height], [0, 0, W * unit, H * unit], 'the window does not fill the viewport');
        const bin = await item(w, 'bin');
        assert.deepEqual([bin.left + bin.width, bin.top + bin.height], [W - STRIP, H], 'the bin is not in the bench\'s bottom-right corner');
        const shot = await screen(w, name);
        assert.equal(mixedBlocks(shot, s.zoom, zoom.rect, zoom.hint), 0, `pixels of the program that are not ${s.zoom} x ${s.zoom} squares`);
        const pic = programPixels(shot, s.zoom);
        assert.ok(pic.count(STRIP + bin.left, bin.top, bin.width, bin.height, GREEN) >= BIN_GREEN, 'no bin drawn in the corner');
        assert.deepEqual([pic.pixel(0, 100), pic.pixel(35, 100), pic.pixel(10, 35)], [WHITE, DARK, DARK], 'no tool strip at the left');
        // White but for the first hint's text.
        assert.ok(zoom.hint, 'no first hint on the empty bench');
        const hint = [zoom.hint.x, zoom.hint.y, zoom.hint.w, zoom.hint.h].map((v) => Math.floor(v / s.zoom));
        const inHint = hint[2] * hint[3] - pic.count(...hint, WHITE);
        assert.ok(inHint > 0, 'the first hint shows no text');
        assert.equal(pic.count(STRIP, 0, W - STRIP, bin.top, WHITE) + inHint, (W - STRIP) * bin.top, 'the bench above the bin is not white');

        // A left drag moves the bin as far as the pointer went, in the program's pixels.
        await w.drag('left', STRIP + bin.left + 50, bin.top + 60, STRIP + bin.left - 50, bin.top + 10);
        const moved = await item(w, 'bin');
        assert.deepEqual([moved.left, moved.top], [bin.left - 100, bin.top - 50], 'the bin did not follow the pointer');

        if (s.scroll) {
          // A paper dragged past the bench's right edge: the bench scrolls, the page and the strip stay.
          await w.create('Θερμοσκοπικό χαρτί');
          await w.drag('left', 100, 50, 300, 50);
          await w.move(150, 300);
          await w.page.mouse.wheel(400, 0);
          await w.frames();
          const scrolled = await w.page.evaluate(() => {
            const b = document.getElementById('scroller');
            return { bench: b.scrollLeft, range: b.scrollWidth - b.clientWidth, page: [window.scrollX, window.scrollY, document.scrollingElement.scrollLeft] };
          });
          assert.ok(scrolled.range > 0 && scrolled.bench === scrolled.range, `the bench did not scroll to its end (${scrolled.bench} of ${scrolled.range})`);
          assert.deepEqual(scrolled.page, [0, 0, 0], 'the page scrolled');
          const after = programPixels(await screen(w, `${name}-scrolled`), s.zoom);
          assert.deepEqual([after.pixel(0, 100), after.pixel(35, 100), after.pixel(10, 71)], [WHITE, DARK, DARK], 'the strip left the view');
          const paper = await item(w, 'paper');
          assert.deepEqual(after.pixel(STRIP + paper.left + paper.width - 1 - scrolled.bench, paper.top + 20), BLACK, 'the paper\'s right edge is not where the bench scrolled to');
        }

        if (s.control) {
          // The zoom control: smaller and back; the address keeps the choice.
          await w.page.locator('#zoom button[data-step="-1"]').click();
          assert.equal((await zoomShown(w, 1)).text, `${s.zoom - 1}×`);
          assert.equal(new URL(await w.page.url()).searchParams.get('zoom'), String(s.zoom - 1));
          const box = await w.page.locator('#app').boundingBox();
          const w2 = Math.floor(s.width / (s.zoom - 1));
          assert.deepEqual([box.width, box.height], [w2 * (s.zoom - 1), Math.floor(s.height / (s.zoom - 1)) * (s.zoom - 1)]);
          const smaller = await screen(w, `${name}-zoom-${s.zoom - 1}`);
          const shownSmaller = await zoomShown(w, 1);
          assert.equal(mixedBlocks(smaller, s.zoom - 1, shownSmaller.rect, shownSmaller.hint), 0, 'not crisp after zooming out');
          await w.page.reload();
          await w.page.evaluate(() => Kalorix.ready);
          assert.equal((await zoomShown(w, 1)).text, `${s.zoom - 1}×`, 'the chosen zoom did not outlast a reload');
          await w.page.locator('#zoom button[data-step="1"]').click();
          assert.equal((await zoomShown(w, 1)).text, `${s.zoom}×`);
        }
        assert.equal(await w.check(), '');
        assert.deepEqual(w.errors, []);
      } finally {
        await w.close();
      }
    });
  }
});

// Device pixel ratios of browser zooms and screens (80 % to 300 %), each with
// the zoom the page takes in an 800 x 500 viewport: the biggest whole number
// that lets the 576 x 343 window fit, never less than the ratio rounded.
const RATIOS = [[0.8, 1], [0.9, 1], [1.1, 1], [1.25, 1], [1.5, 2], [1.75, 2], [2, 2], [3, 4]];
const VIEW = { width: 800, height: 500 };
const RULER_TICKS = 76; // 15 cm in steps of 2 mm, both ends included

// Where the pointer goes for device pixel d (on one axis), in CSS pixels:
// its middle. Firefox's driver moves the pointer by whole CSS pixels, so
// there: the whole CSS pixel nearest d within the same pixel of the
// program, by the page's own ratio (`dpr`, the browser's single-precision
// figure), on its first edge or clear of both; null where the program's
// pixel, narrower than a CSS pixel, holds none.
function pointerAt(d, dpr, zoom) {
  if (BROWSER !== 'firefox')
    return (d + 0.5) / dpr;
  const p = Math.floor(d / zoom), unit = zoom / dpr;
  let best = null;
  for (let c = Math.floor(p * unit) - 1; c <= Math.ceil((p + 1) * unit) + 1; ++c) {
    const at = c / unit;
    if (Math.floor(at) === p && p + 1 - at > 1e-6 && (at === p || at - p > 1e-6) && (best === null || Math.abs(c * dpr - d) < Math.abs(best * dpr - d)))
      best = c;
  }
  return best;
}

test('crisp at every device pixel ratio: each pixel a square, every line and tick, presses on the pixel under them', async (t) => {
  // The same window at 100 %: the picture each ratio must show, pixel for pixel.
  const ref = await open();
  let reference, refBin;
  try {
    await ref.create('Χάρακας');
    await ref.move(300, 200);
    reference = programPixels(await ref.shot('dpr-reference'), 1);
    refBin = await item(ref, 'bin');
  } finally {
    await ref.close();
  }
  const ruler = picture(`${RESOURCES}/pictures/RULER.png`);
  assert.equal(runs(ruler, 24, 1, 169), RULER_TICKS, 'the ruler\'s picture');

  for (const [dpr, zoom] of RATIOS) {
    await t.test(`device pixel ratio ${dpr}`, { skip: CANNOT.deviceScale }, async (st) => {
      const w = await open({ viewport: VIEW, deviceScaleFactor: dpr });
      try {
        const shown = await zoomShown(w, dpr);
        assert.equal(shown.text, `${zoom}×`);
        await w.create('Χάρακας');
        await w.move(300, 200);
        const shot = await screen(w, `dpr-${dpr}`);
        assert.equal(mixedBlocks(shot, zoom, shown.rect), 0, `pixels of the program that are not ${zoom} x ${zoom} squares`);
        const pic = programPixels(shot, zoom);
        // Strip, glyphs, lines and ruler as at 100 %, every one-pixel line
        // one pixel thick (above the page's own controls, which begin 156
        // pixels above the foot: at 187 in the reference's 343).
        assert.equal(pic.diff(reference, 0, 0, 120, 180), 0, 'the strip and the ruler differ from 100 %');
        assert.equal(runs(pic, STRIP + 1 + 24, 2, 170), RULER_TICKS, 'ruler ticks missing');
        const bin = await item(w, 'bin');
        // Firefox's screenshot is the viewport times the ratio, figured in
        // single precision (0.9 is 0.89999998) and cut to whole pixels: at
        // 0.9 it is 719 x 449 of the 720 x 450 device pixels the page draws.
        // What it lacks of the bin in the corner is not compared.
        const seen = { width: Math.min(bin.width, pic.width - STRIP - bin.left), height: Math.min(bin.height, pic.height - bin.top) };
        if (seen.width < bin.width || seen.height < bin.height) {
          assert.ok(BROWSER === 'firefox' && bin.width - seen.width <= 1 && bin.height - seen.height <= 1,
            `the screenshot (${shot.width} x ${shot.height}) shows ${seen.width} x ${seen.height} of the bin`);
          st.diagnostic(`ratio ${dpr}: Firefox's screenshot is ${shot.width} x ${shot.height}; the bin's last row or column is not seen`);
        }
        assert.equal(pic.diff(reference, STRIP + bin.left, bin.top, seen.width, seen.height, STRIP + refBin.left, refBin.top), 0, 'the bin differs from 100 %');

        // The menu on whole device pixels of the zoom.
        await w.click(18, 54);
        const menu = await w.page.locator('.menu').first().boundingBox();
        const edges = [menu.x, menu.y, menu.width, menu.height].map((v) => v * dpr / zoom);
        assert.deepEqual(edges.map((v) => Math.abs(v - Math.round(v)) < 0.01), [true, true, true, true], `the menu is not on whole pixels: ${edges}`);
        await w.page.keyboard.press('Escape');

        // A press on the last device pixel before the ruler's edge misses it,
        // one on the first device pixel of its edge takes it (a drag).
        const pageDpr = await w.page.evaluate(() => devicePixelRatio);
        const css = (d) => pointerAt(d, pageDpr, zoom);
        const device = async (dx, dy) => w.page.mouse.move(css(dx), css(dy));
        for (const [axis, side, takes] of [['x', -1, false], ['y', -1, false], ['x', 0, true], ['y', 0, true]]) {
          const r = await item(w, 'ruler');
          const edge = axis === 'x' ? STRIP + r.left + side : r.top + side; // the program's pixel pressed, on that axis
          const at = side < 0 ? (edge + 1) * zoom - 1 : edge * zoom; // its last or first device pixel
          const other = axis === 'x' ? (r.top + 80) * zoom : (STRIP + r.left + 15) * zoom;
          const [x, y] = axis === 'x' ? [at, other] : [other, at];
          // A drag by 10 (or by 11, 9, 12 where Firefox's whole CSS pixels
          // cannot end one by 10).
          const by = [10, 11, 9, 12].find((k) => [x, y, x + zoom, y + zoom, x + k * zoom, y + k * zoom].every((d) => css(d) !== null));
          if (by === undefined) {
            st.diagnostic(`ratio ${dpr}: no press on the program's pixel ${edge} (${axis}): Firefox's driver puts the pointer on whole CSS pixels, and none falls in it`);
            continue;
          }
          await device(x, y);
          await w.page.mouse.down();
          await device(x + zoom, y + zoom);
          await device(x + by * zoom, y + by * zoom);
          await w.page.mouse.up();
          const after = await item(w, 'ruler');
          const expected = takes ? [r.left + by, r.top + by] : [r.left, r.top];
          assert.deepEqual([after.left, after.top], expected, `a press at device (${x}, ${y}) ${takes ? 'missed' : 'took'} the ruler`);
        }
        assert.deepEqual(w.errors, []);
      } finally {
        await w.close();
      }
    });
  }
});

// The browser zoomed on a screen of 576 x 343 device pixels: its viewport
// and ratio change together, as with Ctrl + and Ctrl -. Chromium's zoom is
// emulated over its DevTools protocol while the page runs; Firefox's is its
// own scale of CSS pixels to the screen's (layout.css.devPixelsPerPx), set
// at its launch, so there the page starts zoomed.
test('the browser zoomed: the window takes its new zoom at once and stays crisp',
  { skip: BROWSER === 'webkit' && 'WebKitGTK\'s WebDriver has no zoom, nor a device pixel ratio but its screen\'s' }, async (t) => {
  for (const [percent, zoom] of [[50, 1], [300, 3]]) {
    await t.test(`${percent} %`, async () => {
      const dpr = percent / 100, width = Math.round(576 / dpr), height = Math.round(343 / dpr);
      const w = BROWSER === 'firefox'
        ? await open({ viewport: { width, height }, deviceScaleFactor: null, prefs: { 'layout.css.devPixelsPerPx': String(dpr) } })
        : await open();
      try {
        if (BROWSER === 'firefox') {
          assert.equal(await w.page.evaluate(() => devicePixelRatio), dpr, 'Firefox is not at that scale');
        } else {
          assert.equal((await zoomShown(w, 1)).text, '1×');
          const cdp = await w.page.context().newCDPSession(w.page);
          await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile: false });
        }
        await w.page.waitForFunction((z) => document.querySelector('#zoom .value').textContent === z, `${zoom}×`, { timeout: 3000 });
        const box = await w.page.locator('#app').boundingBox();
        assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, width, height], 'the window does not fill the viewport');
        // The pointer still lands on the program's pixel under it: the bin dragged by 40.
        const unit = zoom / dpr;
        const bin = await item(w, 'bin');
        const at = (x, y) => w.page.mouse.move((x + 0.5) * unit, (y + 0.5) * unit);
        if (bin.left + STRIP + 60 < width / unit) {
          await at(STRIP + bin.left + 50, bin.top + 60);
          await w.page.mouse.down();
          await at(STRIP + bin.left + 45, bin.top + 60);
          await at(STRIP + bin.left + 10, bin.top + 60);
          await w.page.mouse.up();
          const moved = await item(w, 'bin');
          assert.deepEqual([moved.left, moved.top], [bin.left - 40, bin.top]);
        }
        assert.deepEqual(w.errors, []);
      } finally {
        await w.close();
      }
    });
  }
});

// A phone as Chromium emulates one: its own viewport (the page declares
// one), a touch screen, a coarse pointer.
test('a phone held either way: whole device pixels, controls a finger\'s size, fingers scroll the bench and move items, and nothing goes back in history',
  { skip: BROWSER !== 'chromium' && 'a phone\'s touch screen emulated through Chromium\'s DevTools protocol' }, async (t) => {
    for (const s of [{ width: 360, height: 640, name: 'portrait' }, { width: 640, height: 360, name: 'landscape' }]) {
      await t.test(s.name, async () => {
        const w = await open({ viewport: { width: s.width, height: s.height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
        try {
          // A second entry in the history, which a swipe would go back from.
          await w.page.goto(`${w.base}?lang=el`);
          await w.page.evaluate(() => Kalorix.ready);
          const where = () => w.page.evaluate(() => [location.href, history.length, window.visualViewport.scale]).catch((e) => String(e));
          const before = await where();
          const layout = await w.page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, matchMedia('(pointer: coarse)').matches]);
          assert.deepEqual(layout, [s.width, s.height, 3, true], 'the page is not laid out at the phone\'s own width');

          // Zoom 3: a pixel of the program is a CSS pixel, 3 x 3 device pixels.
          const zoom = await zoomShown(w, 3);
          assert.equal(zoom.text, '3×');
          assert.deepEqual([w.app.x, w.app.y, w.app.width, w.app.height, w.app.unit], [0, 0, s.width, s.height, 1]);
          const shot = await screen(w, `phone-${s.name}`);
          assert.equal(mixedBlocks(shot, 3, zoom.rect, zoom.hint), 0, 'pixels of the program that are not 3 x 3 squares');

          // The page's controls are at least 24 CSS pixels high.
          const f = await fingers(w);
          await f.tap(18, 54);
          const heights = await w.page.evaluate(() => Object.fromEntries(['.menu .item', '#zoom button', '#languages a', '#files button'].map((sel) =>
            [sel, Math.min(...[...document.querySelectorAll(sel)].map((e) => e.getBoundingClientRect().height))])));
          for (const [sel, h] of Object.entries(heights))
            assert.ok(h >= 24, `${sel}: ${h} CSS pixels high`);
          const menu = await w.page.evaluate(() => document.querySelector('.menu').getBoundingClientRect().bottom);
          assert.ok(menu <= s.height, `the menu reaches ${menu}, below the screen`);
          await f.tap(200, s.height - 20); // closes the menu

          // What a browser takes for back, forward, a reload and its own
          // zoom, begun at the screen's edges, on the strip and on the bench.
          for (const [x1, y1, x2, y2] of [[2, 300, s.width - 20, 300], [s.width - 2, 200, 20, 200], [18, 80, 18, s.height - 10], [200, 2, 200, s.height - 10]])
            await f.drag(x1, y1, x2, y2, { steps: 20 });
          for (const x of [18, 200]) {
            await f.down(x, 150, 1);
            await f.down(x, 200, 2);
            for (let i = 1; i <= 5; ++i) {
              await f.move(x, 150 - 20 * i, 1);
              await f.move(x, 200 + 20 * i, 2);
            }
            await f.up(2);
            await f.up(1);
          }
          await sleep(500);
          assert.deepEqual(await where(), before, 'a swipe or a pinch reached the browser');

          // A finger moves the paper well past the bench's right edge,
          // away from the screen's left edge as a swipe back would go.
          await f.create('Θερμοσκοπικό χαρτί');
          const dx = s.width - 160;
          await f.drag(137, 51, 137 + dx, 51);
          let paper = (await w.state()).items.find((i) => i.kind === 'paper');
          assert.deepEqual([paper.left, paper.top], [1 + dx, 1], 'the finger did not move the paper');
          assert.deepEqual(await where(), before, 'the drag reached the browser');

          // A finger on the empty bench scrolls it; nothing on it moves.
          const state = await w.state();
          await f.drag(150, 250, 50, 250);
          await sleep(100);
          assert.equal(await w.page.evaluate(() => document.getElementById('scroller').scrollLeft), 100, 'the bench did not scroll with the finger');
          assert.deepEqual(await w.state(), state, 'the finger that scrolled moved something');
          const scrolled = programPixels(await screen(w, `phone-${s.name}-scrolled`), 3);
          const at = STRIP + paper.left - 100;
          assert.equal(scrolled.count(at + 1, 2, 10, 10, SILVER), 100, 'the paper is not shown where the bench scrolled it');
          // Two fingers spread on the empty bench: no zoom of the page.
          await f.down(100, 250, 1);
          await f.down(150, 250, 2);
          for (let i = 1; i <= 5; ++i) {
            await f.move(100 - 10 * i, 250, 1);
            await f.move(150 + 10 * i, 250, 2);
          }
          await f.up(2);
          await f.up(1);
          // The first finger scrolled on, the second was ignored; the
          // paper, in view, goes on moving under a finger.
          const left = await w.page.evaluate(() => document.getElementById('scroller').scrollLeft);
          assert.equal(left, Math.min(150, 1 + dx + 280 - (s.width - STRIP)), 'the first of two fingers did not scroll on');
          const x = STRIP + paper.left - left + 100;
          await f.drag(x, 60, x, 100);
          paper = (await w.state()).items.find((i) => i.kind === 'paper');
          assert.deepEqual([paper.left, paper.top], [1 + dx, 1 + 40], 'the finger did not move the scrolled paper');
          await sleep(300);
          assert.deepEqual(await where(), before, 'a gesture reached the browser');
          assert.equal(await w.check(), '');
          assert.deepEqual(w.errors, []);
        } finally {
          await w.close();
        }
      });
    }
  });

// Full screen from the button under the zoom, by the mouse and by the keys
// (the focused button, Enter), and back: the page fills the screen through
// the Fullscreen API, and the button says whether it is pressed.
// Firefox's and WebKitGTK's drivers click on a page in full screen without
// the click reaching it (the button's own click listener never runs).
const CLICKS_IN_FULL_SCREEN = BROWSER === 'chromium';

test('full screen from the strip\'s foot by the mouse and by the keys, and back', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const BUTTON = '#zoom [data-command="fullscreen"]';
  const shown = () => w.page.evaluate(() => ({
    full: !!(document.fullscreenElement || document.webkitFullscreenElement),
    pressed: document.querySelector('#zoom [data-command="fullscreen"]').getAttribute('aria-pressed'),
    label: document.querySelector('#zoom [data-command="fullscreen"]').getAttribute('aria-label'),
  }));
  const until = async (full) => {
    for (let i = 0; i < 100; ++i) {
      const s = await shown();
      if (s.full === full && s.pressed === String(full))
        return s;
      await sleep(50);
    }
    assert.fail(`the page did not ${full ? 'go to' : 'leave'} full screen: ${JSON.stringify(await shown())}`);
  };
  const start = await shown();
  assert.deepEqual(start, { full: false, pressed: 'false', label: 'Πλήρης οθόνη' });
  const before = await w.page.evaluate(() => [innerWidth, innerHeight]);

  const focusButton = () => w.page.evaluate((sel) => document.querySelector(sel).focus(), BUTTON);
  const focusKept = () => w.page.evaluate((sel) => document.activeElement === document.querySelector(sel), BUTTON);

  // In by the mouse.
  await w.page.locator(BUTTON).click();
  await until(true);
  await w.frames();
  // The window fills the page as it is now (the test drivers keep the
  // viewport at the size they were given, so its size is not the screen's).
  const full = await w.page.evaluate(() => {
    const r = document.getElementById('app').getBoundingClientRect();
    return { view: [innerWidth, innerHeight], right: r.right, bottom: r.bottom };
  });
  assert.ok(full.view[0] - full.right < 12 && full.view[1] - full.bottom < 12, `the window does not fill the page: ${JSON.stringify(full)}`);
  // Out by the mouse where the driver's pointer reaches a page in full
  // screen, else by the keys.
  if (CLICKS_IN_FULL_SCREEN) {
    await w.page.locator(BUTTON).click();
  } else {
    await focusButton();
    await w.page.keyboard.press('Enter');
  }
  await until(false);

  // In and out by the keys: the button keeps the focus it was given.
  await focusButton();
  await w.page.keyboard.press('Enter');
  await until(true);
  assert.equal(await focusKept(), true);
  await w.page.keyboard.press('Enter');
  await until(false);
  assert.equal(await focusKept(), true);
  assert.deepEqual(await w.page.evaluate(() => [innerWidth, innerHeight]), before, 'back from full screen, the page is not its old size');
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});
