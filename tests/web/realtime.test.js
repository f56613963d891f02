// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The heating keeps pace with the stopwatch while the page is not seen: a
// glass rod heated with a silent burner (no burn.wav: a page that sounds is
// not throttled) is timed with a stopwatch, the page is hidden behind a
// second tab or left for another page and brought back from the
// back/forward cache, and the rod's front must be what that many 100 ms
// ticks give. The browser's own throttling of the hidden page is checked
// too, so that the test cannot pass without it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { CANNOT, glassFront, glassLiftedFront, open, recordPresses, sleep } = require('./lib');

const silent = (route) => (route.request().url().endsWith('/burn.wav') ? route.fulfill({ status: 404 }) : route.continue());

// When each of the page's timer callbacks ran, its visibility changes and
// its pageshow events.
function watchPage() {
  window.kalorixRuns = [];
  window.kalorixShows = [];
  window.kalorixVisibility = [];
  const setTimeoutOriginal = window.setTimeout;
  window.setTimeout = (fn, ...rest) => setTimeoutOriginal(() => {
    window.kalorixRuns.push(performance.now());
    fn();
  }, ...rest);
  window.addEventListener('pageshow', (e) => window.kalorixShows.push(e.persisted));
  document.addEventListener('visibilitychange', () => window.kalorixVisibility.push([document.visibilityState, performance.now()]));
}

// A paper, a glass rod in slot 1 with a burner under it, a stopwatch at
// bench (300, 200). Returns the client points of the switch, the rod and
// the stopwatch's button.
async function bench(w) {
  await w.create('Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 196, 90); // paper at bench (60, 40)
  const rx = 96 + 24, ry = 36;
  await w.create('Γυάλινη ράβδος');
  await w.drag('right', 42, 85, rx + 1, 110);
  await w.create('Λύχνος');
  await w.drag('right', 55, 60, rx + 5, ry + 120);
  await w.create('Χρονόμετρο');
  await w.drag('left', 42, 6, 341, 205); // to bench (300, 200), client (336, 200)
  await w.move(450, 60);
  return { burner: [rx - 10 + 17, ry + 170 + 110], rod: [rx + 5, ry + 100], watch: [336 + 19, 200 + 31] };
}

// Lights the burner and starts the stopwatch, as a pupil does.
async function start(w, at) {
  await w.click(...at.burner);
  await w.click(...at.watch);
  await w.move(450, 60);
}

// Lifts the rod off and stops the stopwatch; the rod's front and what the
// stopwatch reads. The bench then is kept as NAME.png.
async function finish(w, at, name) {
  await w.click(...at.rod);
  await w.click(...at.watch);
  await w.move(450, 60);
  await w.shot(name);
  const s = await w.state();
  const rod = s.items.find((i) => i.kind === 'rod');
  const watch = s.items.find((i) => i.kind === 'stopwatch');
  assert.equal(watch.state, 'stopped');
  assert.equal(rod.paper, -1, 'the rod was not lifted off');
  return { front: rod.front, elapsed: watch.elapsed };
}

// The front after `elapsed` ms on the stopwatch: the stopwatch starts a
// moment after the rod's timer and stops a moment after the lift-off, and a
// tick may wait up to a beat for its turn.
function assertFront(front, elapsed, what) {
  const ticks = Math.floor(elapsed / 100);
  const lo = glassFront(ticks - 5), hi = glassFront(ticks + 3);
  assert.ok(front >= lo && front <= hi,
    `${what}: the front is ${front} after ${elapsed} ms on the stopwatch, expected ${lo}..${hi} (${ticks} ticks)`);
}

test('behind another tab the rod heats as the stopwatch runs', async (t) => {
  const w = await open({ route: silent, init: watchPage });
  t.after(() => w.close());
  const at = await bench(w);
  await start(w, at);
  await sleep(3000);

  const other = await w.browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  const hiddenAt = await w.page.evaluate(() => performance.now());
  await sleep(11000);
  const seen = await w.page.evaluate(() => [document.visibilityState, window.kalorixRuns.slice()]);
  await w.page.bringToFront();
  await sleep(300);

  assert.equal(seen[0], 'hidden', 'the page behind the other tab is not hidden');
  // The browser woke the hidden page rarely: it was throttled as a user's is.
  const runs = seen[1].filter((r) => r > hiddenAt + 1000);
  const longest = Math.max(...runs.slice(1).map((r, i) => r - runs[i]));
  t.diagnostic(`hidden 11 s: ${runs.length} timer callbacks, the longest gap ${Math.round(longest)} ms`);
  assert.ok(longest >= 700, `the hidden page was not throttled (longest gap between timers ${Math.round(longest)} ms)`);

  const { front, elapsed } = await finish(w, at, 'realtime-hidden');
  t.diagnostic(`front ${front} after ${elapsed} ms on the stopwatch`);
  assertFront(front, elapsed, 'behind another tab');
  assert.ok(elapsed >= 14000, `the stopwatch reads ${elapsed} ms`);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []); // burn.wav, the other page
});

test('back from the back/forward cache the rod has heated as the stopwatch ran', async (t) => {
  const w = await open({ route: silent, init: watchPage });
  t.after(() => w.close());
  const at = await bench(w);
  await start(w, at);
  await sleep(3000);

  await w.page.goto(`${w.base}away`); // another page: the server knows none there
  await sleep(9000);
  await w.page.goBack();
  await w.page.evaluate(() => Kalorix.ready);
  const shows = await w.page.evaluate(() => window.kalorixShows);
  assert.deepEqual(shows, [false, true], 'the page was not restored from the back/forward cache');
  await sleep(300);

  const { front, elapsed } = await finish(w, at, 'realtime-bfcache');
  t.diagnostic(`front ${front} after ${elapsed} ms on the stopwatch`);
  assertFront(front, elapsed, 'back from the back/forward cache');
  assert.ok(elapsed >= 12000, `the stopwatch reads ${elapsed} ms`);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []); // burn.wav, the other page
});

test('a press handled late, behind a busy page, acts at the time it was made', { skip: CANNOT.pressWhileBusy }, async (t) => {
  const w = await open({ route: silent, init: recordPresses });
  t.after(() => w.close());
  const at = await bench(w);
  await start(w, at);
  await sleep(2000);

  // The page's thread is held for 3 s, as a busy school PC or a long
  // garbage collection holds it; the rod is pressed 1 s into that (the
  // pointer is brought there before: every input waits for the page).
  await w.move(...at.rod);
  await w.page.evaluate(() => {
    setTimeout(() => {
      const until = performance.now() + 3000;
      while (performance.now() < until);
    }, 0);
  });
  await sleep(1000);
  await w.down();
  await w.up();
  await w.move(450, 60);
  await w.shot('realtime-late-press');

  const presses = await w.page.evaluate(() => window.kalorixPresses);
  // The last three: the burner's switch, the stopwatch's button, the rod.
  const [lit] = presses.at(-3), [pressed, handled] = presses.at(-1);
  t.diagnostic(`the press was handled ${Math.round(handled - pressed)} ms after it was made`);
  assert.ok(handled - pressed >= 1000, `the press was handled ${Math.round(handled - pressed)} ms after it was made: the page was not held up`);
  const rod = (await w.state()).items.find((i) => i.kind === 'rod');
  assert.equal(rod.paper, -1, 'the rod was not lifted off');
  const ticks = Math.floor((pressed - lit) / 100);
  assert.ok(glassLiftedFront(rod.front, ticks),
    `the front is ${rod.front}; pressed ${ticks} ticks after the lighting, it should be ${glassFront(ticks)}`);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []); // burn.wav
});
