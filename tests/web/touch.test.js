// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The experiment by finger alone, through the browser's touch input: a tap
// clicks, a finger moved at once moves an item, a finger held still half a
// second picks the item up (its focus rectangle shows) and drags it onto
// another as the right button does. A second finger during a drag changes
// nothing; a pen's tip is a finger and its barrel button the right button.
const test = require('node:test');
const assert = require('node:assert/strict');
const { CANNOT, glassLiftedFront, open, recordPresses, sleep } = require('./lib');
const { fingers, pen, HOLD_MS } = require('./touch');

const WHITE = [255, 255, 255], BLACK = [0, 0, 0], SILVER = [192, 192, 192], BLUE = [0, 0, 255], GREEN = [0, 255, 0];
const BIN = { x: 476, y: 223 }; // client corner of the bin, flush in the bench's bottom-right corner
// The paper moved to bench (60, 40): client (96, 40); a rod in slot 1
// stands at the paper's left + 24, 4 px above it, its burner 10 px left of
// it and 170 px down.
const PX = 96, PY = 40;
const ROD = { x: PX + 24, y: PY - 4 };
const BURNER = { x: ROD.x - 10, y: ROD.y + 170 };

const kinds = (state) => state.items.map((i) => i.kind).sort();

test('the whole experiment by finger: paper, rod docked, burner lit, rod lifted, paper thrown away', { skip: CANNOT.touch }, async (t) => {
  const w = await open({ init: recordPresses });
  t.after(() => w.close());
  const f = await fingers(w);

  // --- the paper, moved at once: a left-button move
  await f.create('Θερμοσκοπικό χαρτί');
  await f.drag(137, 51, 137 + 59, 51 + 39);
  const moved = await w.shot('touch-paper');
  assert.equal(moved.count(PX + 1, PY + 1, 278, 138, SILVER), 278 * 138, 'the paper is not where the finger took it');
  assert.equal(moved.count(37, 1, PX - 37, 140, WHITE), (PX - 37) * 140, 'something is left at the paper\'s old place');

  // --- a glass rod, held: picked up with its focus rectangle, before any move
  await f.create('Γυάλινη ράβδος');
  const before = await w.shot('touch-rod-created');
  await f.down(42, 85);
  await sleep(150);
  assert.equal((await w.state()).dragging, false, 'a drag began before the hold');
  const early = await w.shot('touch-rod-touched');
  assert.equal(early.diff(before, 37, 1, 10, 170), 0, 'the rod changed before the hold was recognised');
  await sleep(HOLD_MS - 150);
  const held = await w.shot('touch-rod-held');
  const edge = held.diff(before, 37, 1, 10, 170);
  assert.ok(edge >= 100, `no focus rectangle on the held rod (${edge} pixels changed)`);
  assert.equal(held.diff(before, 39, 3, 6, 166), 0, 'the focus rectangle is not on the rod\'s edge');
  assert.equal((await w.state()).dragging, true, 'the held rod is not picked up');
  for (let i = 1; i <= 10; ++i)
    await f.move(42 + Math.trunc((PX + 25 - 42) * i / 10), 85 + Math.trunc((PY + 70 - 85) * i / 10));
  await f.up();
  await w.move(450, 60); // the mouse out of the way of the screenshots
  const docked = await w.shot('touch-rod-docked');
  assert.equal(docked.count(ROD.x, ROD.y + 1, 1, 168, BLACK), 168, 'the rod does not stand in slot 1');
  assert.equal(docked.count(36, 0, 12, 172, BLACK), 0, 'the rod is still at its place of creation');
  assert.equal(docked.diff(held, ROD.x + 2, ROD.y + 2, 6, 166, 39, 3), 0, 'the docked rod is not the rod');
  let state = await w.state();
  const rod = state.items.find((i) => i.kind === 'rod');
  assert.deepEqual([rod.slot, rod.left, rod.top], [1, 60 + 24, 40 - 4]);

  // --- a burner, held and dragged onto the rod, then lit by a tap on its switch
  await f.create('Λύχνος');
  await f.holdDrag(55, 60, ROD.x + 5, ROD.y + 120);
  state = await w.state();
  const burner = state.items.find((i) => i.kind === 'burner');
  assert.deepEqual([burner.left, burner.top, burner.rod], [BURNER.x - 36, BURNER.y, rod.id], 'the burner is not under the rod');
  await f.tap(BURNER.x + 17, BURNER.y + 110);
  const on = Date.now();
  await w.move(450, 60);
  const lit = await w.shot('touch-lit');
  assert.ok(lit.count(BURNER.x + 6, BURNER.y + 104, 24, 14, GREEN) >= 10, 'the burner\'s switch does not show \'on\'');
  assert.equal((await w.state()).items.find((i) => i.kind === 'burner').lit, true);

  // --- glass warms fast: after 5 s its front stands well above the paper's edge
  while (Date.now() - on < 5000)
    await sleep(50);
  await f.tap(ROD.x + 5, ROD.y + 100);
  await w.move(450, 60);
  await sleep(200);
  const lifted = await w.shot('touch-lifted');
  state = await w.state();
  const front = state.items.find((i) => i.kind === 'rod').front;
  // A tap clicks when the finger lifts: the rod heated from the lift on the
  // switch to the lift that took it off, by their own time stamps, however
  // late the page handled either.
  const lifts = await w.page.evaluate(() => window.kalorixReleases);
  const ticks = Math.floor((lifts.at(-1)[0] - lifts.at(-2)[0]) / 100);
  assert.ok(ticks >= 50, `the taps were ${ticks} ticks apart`);
  assert.ok(glassLiftedFront(front, ticks), `the glass rod's front is ${front} after ${ticks} ticks between the taps`);
  const bar = lifted.run(PX + 28, PY + 139, -1, BLUE);
  // The bar, 6 px wide, ends up to 3 px over the front it was drawn at,
  // which the first cooling tick may have taken a row down since.
  assert.ok(bar >= front && bar <= front + 4, `the bar is ${bar} px high, the front ${front}`);
  assert.equal(lifted.count(ROD.x, PY + 1, 1, 139 - bar - 1, BLACK), 0, 'the rod still stands in its slot');
  assert.equal(lifted.count(36, 1, 1, 168, BLACK), 168, 'the lifted rod is not at its home place (0, 0)');
  assert.ok(lifted.count(37 + 6, 1 + 104, 24, 14, GREEN) >= 10, 'the burner is not burning at its home place');

  // --- the paper, held and dragged onto the bin, is thrown away
  await f.holdDrag(PX + 140, PY + 100, BIN.x + 50, BIN.y + 60);
  await w.move(450, 60);
  const gone = await w.shot('touch-paper-binned');
  assert.deepEqual(kinds(await w.state()), ['bin', 'burner', 'rod']);
  assert.equal(gone.count(PX, PY + 10, 280, 130, WHITE), 280 * 130, 'the paper is still shown');
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('a second finger during a drag changes nothing', { skip: CANNOT.touch }, async (t) => {
  const w = await open();
  t.after(() => w.close());
  const f = await fingers(w);
  await f.create('Θερμοσκοπικό χαρτί');
  await f.drag(137, 51, 137 + 59, 51 + 39);
  await f.create('Λύχνος'); // at (37, 1), beside the paper
  await f.create('Γυάλινη ράβδος'); // over the burner

  // Finger 1 holds the rod below the burner and drags it half way.
  await f.down(42, 150, 1);
  await sleep(HOLD_MS);
  await f.move(50, 150, 1);
  await f.move(70, 140, 1);
  // Finger 2 on the burner's switch, then on the paper: held, moved, lifted.
  await f.down(37 + 17, 1 + 110, 2);
  await f.up(2);
  await f.down(PX + 200, PY + 100, 2);
  await sleep(HOLD_MS);
  await f.move(PX + 150, PY + 60, 2);
  await f.move(300, 300, 2);
  await f.up(2);
  let state = await w.state();
  assert.equal(state.dragging, true, 'the second finger ended the first one\'s drag');
  const paper = state.items.find((i) => i.kind === 'paper');
  assert.deepEqual([paper.left, paper.top], [60, 40], 'the second finger moved the paper');
  assert.equal(state.items.find((i) => i.kind === 'burner').lit, false, 'the second finger lit the burner');
  const during = await w.shot('touch-two-fingers');
  assert.equal(during.count(PX + 1, PY + 1, 278, 138, SILVER), 278 * 138, 'the paper is not where it was');

  // Finger 1 goes on and docks the rod.
  await f.move(PX + 25, PY + 70, 1);
  await f.up(1);
  await w.frames();
  state = await w.state();
  const rod = state.items.find((i) => i.kind === 'rod');
  assert.deepEqual([rod.slot, rod.left, rod.top], [1, 84, 36], 'the rod is not docked by the first finger');
  assert.equal(state.dragging, false);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('a pen: its tip as a finger, its barrel button the right button', { skip: CANNOT.pen }, async (t) => {
  const w = await open();
  t.after(() => w.close());
  const p = await pen(w);
  await w.create('Θερμοσκοπικό χαρτί');
  await w.create('Γυάλινη ράβδος');
  // The tip moved at once: the rod moves along, as with the left button.
  await p.drag(42, 85, 242, 85);
  let rod = (await w.state()).items.find((i) => i.kind === 'rod');
  assert.deepEqual([rod.left, rod.top, rod.slot], [201, 1, 0], 'the pen\'s tip did not move the rod');
  // The tip held still, then moved: a drag into slot 1 of the paper at (1, 1).
  await p.drag(242, 85, 37 + 25, 1 + 70, { hold: HOLD_MS });
  rod = (await w.state()).items.find((i) => i.kind === 'rod');
  assert.deepEqual([rod.slot, rod.left, rod.top], [1, 25, -3], 'the pen\'s held tip did not dock the rod');
  // The barrel button drags at once, as the right button does: the paper onto the bin.
  await p.drag(37 + 200, 1 + 100, BIN.x + 50, BIN.y + 60, { button: 'right' });
  assert.deepEqual(kinds(await w.state()), ['bin']);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});
