// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The experiment aids in the browser: a stopwatch through ready, running,
// stopped and ready again; a ruler laid over a copper rod, which shows
// through the ruler's white; the six labels with their pictures.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { open, picture, RESOURCES, sleep } = require('./lib');

const WHITE = [255, 255, 255], BLACK = [0, 0, 0], GREEN = [0, 255, 0], RED = [255, 0, 0], YELLOW = [255, 255, 0];
const AQUA = [0, 255, 255], MAROON = [128, 0, 0];

test('the stopwatch: ready, running, stopped, ready again', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // At bench (1, 1): 40 x 40 at client (37, 1); its button (14..24, 26..36)
  // and its display (7, 10)-(32, 23) in its own coordinates.
  const SW = { x: 37, y: 1 };
  const btn = { x: SW.x + 14, y: SW.y + 26 }, dsp = { x: SW.x + 7, y: SW.y + 10, w: 25, h: 13 };
  const expectButton = (shot, colour, name) => {
    assert.ok(shot.count(btn.x, btn.y, 11, 11, colour) >= 40, `the button is not ${name}`);
    for (const c of [GREEN, RED, YELLOW])
      if (c !== colour)
        assert.equal(shot.count(btn.x, btn.y, 11, 11, c), 0, `the ${name} button shows another colour too`);
  };
  const expectDigits = (shot) => {
    const aqua = shot.count(dsp.x, dsp.y, dsp.w, dsp.h, AQUA);
    assert.ok(aqua >= 100 && aqua <= dsp.w * dsp.h - 20, 'the display is not aqua with writing');
    const ink = shot.count(dsp.x + 1, dsp.y + 1, dsp.w - 2, dsp.h - 2, BLACK);
    assert.ok(ink >= 15 && ink <= 200, `no digits in the display (${ink} black pixels)`);
    // Letters without antialiasing: nothing but aqua and black inside the frame.
    assert.deepEqual([...shot.colours(dsp.x + 1, dsp.y + 1, dsp.w - 2, dsp.h - 2)].sort(), ['0 0 0', '0 255 255']);
  };
  const press = async () => {
    await w.click(btn.x + 5, btn.y + 5);
    await w.move(450, 60);
  };

  await w.create('Χρονόμετρο');
  await w.move(450, 60);
  const ready = await w.shot('watch-ready');
  expectButton(ready, GREEN, 'green');
  expectDigits(ready);

  await press();
  const started = Date.now();
  const running = await w.shot('watch-running');
  expectButton(running, RED, 'red');
  expectDigits(running);
  // While it runs the display changes: two pictures 1.1 s apart straddle a change of the seconds.
  const a = await w.shot('watch-running-a');
  await sleep(1100);
  const b = await w.shot('watch-running-b');
  assert.ok(a.diff(b, dsp.x, dsp.y, dsp.w, dsp.h) > 0, 'the running display did not change within 1.1 s');

  while (Date.now() - started < 3000)
    await sleep(20);
  await press();
  const stopped = await w.shot('watch-stopped');
  expectButton(stopped, YELLOW, 'yellow');
  expectDigits(stopped);
  assert.ok(ready.diff(stopped, dsp.x, dsp.y, dsp.w, dsp.h) > 0, 'the stopped display still reads as at the start');
  await sleep(1100);
  const still = await w.shot('watch-stopped-later');
  assert.equal(stopped.diff(still, dsp.x, dsp.y, dsp.w, dsp.h), 0, 'the stopped display changed after the stop');
  const state = await w.state();
  assert.equal(state.items.find((i) => i.kind === 'stopwatch').state, 'stopped');

  await press();
  const reset = await w.shot('watch-reset');
  expectButton(reset, GREEN, 'green');
  assert.equal(ready.diff(reset, SW.x, SW.y, 40, 40), 0, 'the reset stopwatch differs from a new one (00:00)');
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('a ruler over a copper rod; the six labels', async (t) => {
  const w = await open();
  t.after(() => w.close());
  await w.create('Έλασμα χαλκού');
  // Rod 10 x 170 from client (37, 1) to (136, 60).
  const RX = 136, RY = 60;
  await w.drag('left', 42, 85, 42 + RX - 37, 85 + RY - 1);
  await w.create('Χάρακας');
  // Ruler 30 x 170 from client (37, 1) to (121, 40): the rod lies under its
  // columns 15..24, rows 20..169.
  const UX = 121, UY = 40;
  await w.drag('left', 42, 101, 42 + UX - 37, 101 + UY - 1);
  await w.move(450, 60);
  const shot = await w.shot('ruler');

  assert.equal(shot.count(36, 0, 84, 40, WHITE), 84 * 40, 'something is left at the place of creation');
  assert.equal(shot.count(UX, UY, 1, 170, BLACK), 170, 'the ruler\'s left edge is not black');
  assert.equal(shot.count(UX + 29, UY, 1, 170, BLACK), 170, 'the ruler\'s right edge is not black');
  assert.equal(shot.count(UX, UY + 169, 30, 1, BLACK), 30, 'the ruler\'s bottom edge is not black over the rod');
  const overlap = UY + 169 - RY - 1;
  assert.equal(shot.count(RX + 1, RY + 1, 3, overlap, MAROON), 3 * overlap, 'the rod does not show through the ruler\'s white');
  assert.equal(shot.count(RX + 4, UY + 100, 5, 1, BLACK), 5, 'the ruler\'s mark does not cover the rod');
  assert.equal(shot.count(RX + 4, UY + 101, 5, 1, MAROON), 5, 'the rod is hidden between the ruler\'s marks');
  assert.equal(shot.count(UX + 1, UY + 1, 5, 168, WHITE), 5 * 168, 'the ruler\'s blank margin is not white over the bench');
  const below = RY + 169 - UY - 170;
  assert.equal(shot.count(RX + 1, UY + 170, 8, below, MAROON), 8 * below, 'the rod below the ruler is not maroon');

  // The labels, each from the submenu, moved to a row of their own places: each shows its picture.
  await w.click(18, 18);
  const labels = [['"Αργίλιο"', 'ALUMINIUMLABEL'], ['"Σίδηρος"', 'IRONLABEL'], ['"Χαλκός"', 'COPPERLABEL'],
    ['"Ψευδάργυρος"', 'ZINCLABEL'], ['"Γυαλί"', 'GLASSLABEL'], ['"Γραφίτης"', 'CARBONLABEL']];
  for (const [i, [caption]] of labels.entries()) {
    await w.create('Ετικέτες', caption);
    await w.drag('left', 50, 10, 60 + 60 * i, 110);
  }
  await w.move(450, 300);
  const row = await w.shot('labels');
  for (const [i, [caption, name]] of labels.entries()) {
    const x = 60 + 60 * i - 13, y = 110 - 9; // the label moved as far as the pointer
    const pic = picture(path.join(RESOURCES, `pictures/${name}.png`));
    assert.equal(row.diff(pic, x, y, 43, 25, 0, 0), 0, `the label ${caption} does not show its picture`);
  }
  assert.deepEqual((await w.state()).items.map((i) => i.kind), ['bin', 'label', 'label', 'label', 'label', 'label', 'label']);
  assert.deepEqual(w.errors, []);
});
