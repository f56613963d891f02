// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The bar a pupil reads after timing a heating with the page not in view
// (docs/PERFORMANCE.md, "Real time in a hidden page"). A paper, a rod with a
// burner under it and a stopwatch; the burner lit and the stopwatch started,
// the page left in view for a while, then hidden behind a second tab or left
// for another page and brought back from the back/forward cache; then the
// rod lifted off and the stopwatch stopped. Prints the stopwatch, the rod's
// front, the front that many 100 ms ticks give, and how often the browser
// woke the page while it was away. Needs the built page and tests/web's
// tools (npm ci).
//
//   node benchmarks/web_realtime.js MATERIAL SECONDS_IN_VIEW SECONDS_AWAY tab|bfcache [silent|muted]
//     silent: no burn.wav (the default); muted: burn.wav, Chromium started with --mute-audio
//   KALORIX_BROWSER=firefox for Firefox
const lib = require('../tests/web/lib');

const CAPTIONS = { glass: 'Γυάλινη ράβδος', copper: 'Έλασμα χαλκού', iron: 'Έλασμα σιδήρου' };
const WARMINGS_TO_60 = { copper: 100, iron: 500, glass: 4 };

// A fresh rod heated without a break: the front after `ticks` ticks (as
// tests/web/experiment.test.js works it out).
function referenceFront(H, ticks) {
  const warmed = new Array(172).fill(0);
  let reach = 0, front = 0;
  for (let n = 1; n <= ticks; ++n) {
    reach = (reach % 170) + 1;
    for (let i = 1; i <= reach; ++i) {
      ++warmed[i];
      if (i < 170 && warmed[i] >= H && warmed[i + 1] < H && i >= 26)
        front = i - 25;
    }
  }
  return front;
}

async function main(material, inView, away, how, sound = 'silent') {
  const route = sound === 'silent'
    ? (r) => (r.request().url().endsWith('/burn.wav') ? r.fulfill({ status: 404 }) : r.continue()) : undefined;
  const w = await lib.open({
    route, args: sound === 'muted' && lib.BROWSER === 'chromium' ? ['--mute-audio'] : [],
    init: () => {
      window.kalorixRuns = [];
      const original = window.setTimeout;
      window.setTimeout = (fn, ...rest) => original(() => {
        window.kalorixRuns.push(performance.now());
        fn();
      }, ...rest);
    },
  });
  try {
    await w.create('Θερμοσκοπικό χαρτί');
    await w.drag('left', 137, 51, 196, 90);
    const rx = 96 + 24, ry = 36;
    await w.create(CAPTIONS[material]);
    await w.drag('right', 42, 85, rx + 1, 110);
    await w.create('Λύχνος');
    await w.drag('right', 55, 60, rx + 5, ry + 120);
    await w.create('Χρονόμετρο');
    await w.drag('left', 42, 6, 341, 205);
    await w.click(rx - 10 + 17, ry + 170 + 110);
    await w.click(336 + 19, 200 + 31);
    await w.move(450, 60);
    await lib.sleep(inView * 1000);
    const from = await w.page.evaluate(() => performance.now());
    if (how === 'tab') {
      const other = await w.browser.newPage();
      await other.goto('about:blank');
      await other.bringToFront();
      await lib.sleep(away * 1000);
      await w.page.bringToFront();
    } else {
      await w.page.goto(`${w.base}away`);
      await lib.sleep(away * 1000);
      await w.page.goBack();
    }
    const [until, wakes] = await w.page.evaluate((from) => [performance.now(), window.kalorixRuns.filter((r) => r > from).length], from);
    await lib.sleep(300);
    await w.click(rx + 5, ry + 100);
    await w.click(336 + 19, 200 + 31);
    const s = await w.state();
    const rod = s.items.find((i) => i.kind === 'rod');
    const watch = s.items.find((i) => i.kind === 'stopwatch');
    const ticks = Math.floor(watch.elapsed / 100);
    console.log(`${lib.BROWSER}, ${material}, ${inView} s in view, ${away} s ${how === 'tab' ? 'behind another tab' : 'away (back/forward cache)'}, ${sound}: ` +
      `stopwatch ${(watch.elapsed / 1000).toFixed(1)} s, front ${rod.front}, the model's front for ${ticks} ticks ${referenceFront(WARMINGS_TO_60[material], ticks)}; ` +
      `${wakes} timer callbacks in the ${((until - from) / 1000).toFixed(1)} s away`);
  } finally {
    await w.close();
  }
}

const [material, inView, away, how, sound] = process.argv.slice(2);
if (!CAPTIONS[material] || !['tab', 'bfcache'].includes(how))
  throw new Error('usage: web_realtime.js glass|copper|iron SECONDS_IN_VIEW SECONDS_AWAY tab|bfcache [silent|muted]');
main(material, Number(inView), Number(away), how, sound).catch((e) => {
  console.error(e);
  process.exit(1);
});
