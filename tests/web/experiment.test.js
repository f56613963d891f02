// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The experiment in the browser: a paper moved to a free place, a glass rod
// in slot 1 and a copper rod in slot 2, a burner under each, both lit; each
// rod lifted off after its own time. Each bar on the paper must be as high as
// that material's front climbs in that time, the flames must be animated and
// the marks must stay.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { CANNOT, open, picture, RESOURCES, sleep } = require('./lib');

const WHITE = [255, 255, 255], BLACK = [0, 0, 0], SILVER = [192, 192, 192], BLUE = [0, 0, 255], GREEN = [0, 255, 0];

// The model's warming in the words of the worked figures: a fresh rod heated
// without a break warms, in tick n, rows 1 to its reach (1, 2, ..., 170, 1,
// ...); a row is at 60 degrees from its H-th warming on (copper: the 100th,
// glass: the 4th, ...). After each row is warmed, it is the front's row if it
// is at 60, the row above it (not yet warmed in this tick) is not, and it
// lies above the 25 hidden rows. Gives the front after each tick.
function referenceFronts(H, ticks) {
  const warmed = new Array(172).fill(0);
  const fronts = [0];
  let reach = 0, front = 0;
  for (let n = 1; n <= ticks; ++n) {
    reach = (reach % 170) + 1;
    for (let i = 1; i <= reach; ++i) {
      ++warmed[i];
      if (i < 170 && warmed[i] >= H && warmed[i + 1] < H && i >= 26)
        front = i - 25;
    }
    fronts.push(front);
  }
  return fronts;
}
const WARMINGS_TO_60 = { copper: 100, iron: 500, glass: 4, aluminium: 167, graphite: 267, zinc: 334 };

test('the reference computation gives the worked figures', () => {
  // The first tick at which the front is at least 1, 25, 50, 100, 144.
  const table = {
    copper: [125, 149, 248, 472, 8500], iron: [600, 745, 944, 1864, 42500], glass: [29, 53, 78, 128, 340],
    aluminium: [217, 265, 315, 663, 14279], graphite: [317, 414, 489, 1011, 22779], zinc: [409, 481, 630, 1326, 28390],
  };
  for (const [material, firsts] of Object.entries(table)) {
    const fronts = referenceFronts(WARMINGS_TO_60[material], firsts[4]);
    const got = [1, 25, 50, 100, 144].map((h) => fronts.findIndex((f) => f >= h));
    assert.deepEqual(got, firsts, material);
  }
  const glass = referenceFronts(4, 345);
  assert.equal(glass[28], 0);
  for (let n = 29; n <= 170; ++n)
    assert.equal(glass[n], n - 28);
  assert.deepEqual([glass[337], glass[338], glass[339], glass[340], glass[345]], [142, 143, 143, 144, 144]);
});

test('the experiment: glass and copper bars as high as the time heated', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const bunsen = picture(path.join(RESOURCES, 'pictures/BUNSEN.png'));

  // Places in client coordinates: the paper at bench (60, 40).
  const PAPER_L = 60, PAPER_T = 40;
  const px = 36 + PAPER_L, py = PAPER_T;
  const rods = [
    { material: 'glass', caption: 'Γυάλινη ράβδος', slot: 1, seconds: 8 },
    { material: 'copper', caption: 'Έλασμα χαλκού', slot: 2, seconds: 15.5 },
  ];
  for (const r of rods) {
    r.x = px + 24 + 45 * (r.slot - 1); // docked in its slot, 4 px above the paper
    r.y = py - 4;
    r.bx = r.x - 10; // its burner right under it
    r.by = r.y + 170;
  }

  // --- paper, moved with the left button
  await w.create('Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 137 + PAPER_L - 1, 51 + PAPER_T - 1);
  await w.move(450, 60);
  const paper = await w.shot('exp-paper');
  assert.equal(paper.count(px + 1, py + 1, 278, 138, SILVER), 278 * 138, 'the paper is not at its new place');
  assert.equal(paper.count(px, py, 280, 1, BLACK), 280, 'the paper\'s top edge is not where it should be');
  assert.equal(paper.count(37, 1, px - 37, 140, WHITE), (px - 37) * 140, 'something is left at the paper\'s old place');

  // --- the rods, right-dragged into their slots; a burner onto each
  for (const r of rods) {
    await w.create(r.caption);
    await w.drag('right', 42, 85, px + 25 + 45 * (r.slot - 1), py + 70);
    await w.move(450, 60);
    const docked = await w.shot(`exp-${r.material}-docked`);
    assert.equal(docked.count(r.x, r.y + 1, 1, 168, BLACK), 168, `no ${r.material} rod's left edge in slot ${r.slot}`);
    assert.equal(docked.count(36, 0, 12, 172, BLACK), 0, `the ${r.material} rod is still at its place of creation`);
  }
  for (const r of rods) {
    await w.create('Λύχνος');
    await w.drag('right', 55, 60, r.x + 5, r.y + 120);
    await w.move(450, 60);
  }
  const attached = await w.shot('exp-burners');
  for (const r of rods)
    assert.equal(attached.diff(bunsen, r.bx, r.by, 36, 120, 0, 0), 0, `the unlit burner is not under the ${r.material} rod`);
  assert.equal(attached.count(37, 1, 36, 120, WHITE), 36 * 120, 'a burner is still at its place of creation');

  // --- light both and let the rods warm
  for (const r of rods) {
    await w.move(r.bx + 17, r.by + 110);
    r.on = Date.now();
    await w.down();
    await w.up();
  }
  await w.move(450, 60);

  // The flame, while lit: every picture a burning frame (2..4) of the strip,
  // and not always the same one. The frames follow each other every 50 ms,
  // a cycle of 150 ms, so pictures taken at a steady pace that a busy
  // machine's screenshots make 150 ms could all catch the same frame: the
  // pauses between them vary, and the pictures go on (up to 3 s) until a
  // second frame shows.
  await sleep(500);
  const frames = new Set();
  const began = Date.now();
  for (let k = 0; frames.size < 2 && Date.now() - began < 3000; ++k) {
    const shot = await w.shot(`exp-flame-${k % 8}`);
    const frame = [2, 3, 4].find((f) => shot.diff(bunsen, rods[0].bx, rods[0].by, 36, 120, 36 * (f - 1), 0) === 0);
    assert.ok(frame, `flame picture ${k} is no burning frame`);
    frames.add(frame);
    await sleep(40 + 23 * (k % 4));
  }
  assert.ok(frames.size >= 2, 'the flame does not move');
  const lit = await w.shot('exp-lit');
  for (const r of rods)
    assert.ok(lit.count(r.bx + 6, r.by + 104, 24, 14, GREEN) >= 10, `the ${r.material} burner's switch does not show 'on'`);

  // --- each rod lifted off after its time; its bar against the reference
  const barX = (r) => px + 28 + 45 * (r.slot - 1);
  const bottom = py + 139;
  for (const r of rods) {
    while (Date.now() - r.on < r.seconds * 1000)
      await sleep(20);
    await w.move(r.x + 5, r.y + 100);
    r.off = Date.now();
    await w.down();
    await w.up();
    await w.move(450, 60);
    await sleep(300);
    const shot = await w.shot(`exp-${r.material}-lifted`);
    // Ticks are due every 100 ms from 100-150 ms after the light; a busy
    // machine may run the last few late.
    const ticks = Math.floor((r.off - r.on) / 100);
    const fronts = referenceFronts(WARMINGS_TO_60[r.material], ticks + 2);
    // The bar ends at the paper's top edge, 139 rows up.
    const lo = Math.min(139, fronts[Math.max(0, ticks - 15)]), hi = fronts[ticks + 2];
    r.height = shot.run(barX(r), bottom, -1, BLUE);
    // The bar is a 6 px wide line: its end may stand up to 3 px over the front.
    assert.ok(r.height >= lo && r.height <= hi + 3 && r.height > 0,
      `${r.material}: the bar is ${r.height} px high after ${r.off - r.on} ms of heating, expected ${lo}..${hi + 3}`);
    // A bar, not a line: columns 25..30 of the slot's bar blue to nearly the same height, 24 and 31 not at all.
    for (const dx of [-3, -2, -1, 1, 2]) {
      const h = shot.run(barX(r) + dx, bottom, -1, BLUE);
      assert.ok(h >= r.height - 3 && h <= r.height, `${r.material}: the bar is ${h} px high at ${dx} from its middle`);
    }
    for (const dx of [-4, 3])
      assert.equal(shot.count(barX(r) + dx, py + 1, 1, 139, BLUE), 0, `${r.material}: blue beside the bar`);
    // The rod is out of its slot, back at its home place (0, 0); its burner at (1, 1), still burning.
    const above = Math.max(0, 139 - r.height - 1);
    assert.equal(shot.count(r.x, py + 1, 1, above, BLACK), 0, `the ${r.material} rod still stands in its slot`);
    assert.equal(shot.count(36, 1, 1, 168, BLACK), 168, `the lifted ${r.material} rod is not at (0, 0)`);
    assert.ok(shot.count(37 + 6, 1 + 104, 24, 14, GREEN) >= 10, 'the burner is not burning at its home place');
    assert.equal(shot.count(r.bx, r.by, 36, 120, WHITE), 36 * 120, `the ${r.material} burner is still under the paper`);
    t.diagnostic(`${r.material}: ${r.off - r.on} ms heated, bar ${r.height} px (reference ${lo}..${hi})`);
  }

  // The marks stay: no blue beyond the two bars, and nothing changes while the rods cool.
  const final = await w.shot('exp-final');
  let blue = 0;
  for (const r of rods)
    for (let dx = -3; dx <= 2; ++dx)
      blue += final.run(barX(r) + dx, bottom, -1, BLUE);
  assert.equal(final.count(px + 1, py + 1, 278, 139, BLUE), blue, 'blue on the paper outside the bars');
  assert.equal(final.run(barX(rods[0]), bottom, -1, BLUE), rods[0].height, 'the glass bar changed at the copper\'s lift-off');
  await sleep(1000);
  const later = await w.shot('exp-later');
  assert.equal(final.diff(later, px, py, 280, 140), 0, 'the paper changed after the lift-offs');
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});
