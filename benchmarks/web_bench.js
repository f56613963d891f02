// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Figures of the program in a web browser (docs/PERFORMANCE.md, "In a web
// browser"), in the browser the tests select: KALORIX_BROWSER=chromium (the
// default), firefox or webkit. Needs the built page (build-web/web) and the
// browser tests' tools (tests/web: npm ci). CPU is the core-seconds of every
// process of the browser's tree (Chromium's by --type, Firefox's and
// WebKit's by process name) over a window, as a share of one core; the X
// server and PulseAudio that show and sound the page are given beside it.
// Each CPU figure is taken `runs` times, each in a fresh browser, and given
// as the median with the least and the most.
//
//   node benchmarks/web_bench.js size
//   node benchmarks/web_bench.js firstpaint [runs]  the folder and the one file, the CPU at 1x and 4x
//   node benchmarks/web_bench.js cpu [seconds] [runs] HEADED=1 with DISPLAY set: a real window;
//                                                      SILENT=1: without burn.wav; XVFB_PID, PA_PID:
//                                                      those servers' CPU too (web_cpu_demo.sh)
//   node benchmarks/web_bench.js cpu-floor [seconds] [runs]  the browser alone at the same frame rate
//   node benchmarks/web_bench.js rest [seconds] [runs] the page at rest after its start, beside an
//                                                      empty page of the same browser
//   node benchmarks/web_bench.js scene FILE.png       the still scene, for benchmarks/scene_compare.sh
//   node benchmarks/web_bench.js compare A.png B.png  pixels that differ, the stopwatches' digits aside
//   node benchmarks/web_bench.js lighting [runs]      the main thread's longest task around a first and a
//                                                      later lighting (KALORIX_BROWSER=firefox: the press's
//                                                      handling only; Firefox has no long-task entries)
//
// WebKit's driver never ends a right drag (tests/web/lib.js, CANNOT): there
// the demonstration's right drags are made by keys, as the tests make them.
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const lib = require('../tests/web/lib');

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = lib.sleep;

// The class demonstration, placed as benchmarks/cpu_demo.sh and
// benchmarks/scene.sh place it on the desktop: a paper at bench (100, 10),
// a rod of each material in slots 1..6, a burner under each, two stopwatches
// at (420, 20) and (420, 80); for the still scene also a ruler and two labels.
const RODS = ['\'Ελασμα αργιλίου', 'Έλασμα σιδήρου', 'Έλασμα χαλκού', 'Γυάλινη ράβδος', 'Έλασμα ψευδαργύρου', 'Ράβδος γραφίτη'];
async function demonstration(w, { light, extras }) {
  const wx = (x) => 36 + x;
  // (Where the driver cannot end a right drag, w.drag makes it by keys.)
  const drag = (...a) => w.drag(...a);
  await w.create('Θερμοσκοπικό χαρτί');
  await drag('left', wx(105), 71, wx(204), 80);
  for (const [i, caption] of RODS.entries()) {
    await w.create(caption);
    await drag('right', wx(6), 101, wx(126 + 45 * i), 80);
  }
  for (let i = 0; i < 6; ++i) {
    await w.create('Λύχνος');
    await drag('right', wx(19), 41, wx(129 + 45 * i), 66);
  }
  if (light)
    for (let i = 0; i < 6; ++i)
      await w.click(wx(126 + 45 * i), 286);
  for (const top of [20, 80]) {
    await w.create('Χρονόμετρο');
    await drag('left', wx(21), 11, wx(440), top + 10);
    if (light)
      await w.click(wx(439), top + 31);
  }
  if (extras) {
    await w.create('Χάρακας');
    await drag('left', wx(15), 100, wx(34), 259); // to (20, 160)
    await w.create('Ετικέτες', '"Χαλκός"');
    await drag('left', wx(20), 12, wx(79), 211); // to (60, 200)
    await w.create('Ετικέτες', '"Γυαλί"');
    await drag('left', wx(20), 12, wx(79), 251); // to (60, 240)
  }
  await w.page.mouse.move(5, 5); // the pointer out of the way, as in a demonstration
}

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    (e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]));
}

async function size() {
  const files = walk(lib.WEB_DIR);
  const groups = new Map();
  let total = 0, gzipped = 0;
  for (const f of files) {
    const bytes = fs.statSync(f).size, gz = zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length;
    const rel = path.relative(lib.WEB_DIR, f);
    const group = rel.includes('/') ? `${rel.split('/')[0]}/` : rel;
    const g = groups.get(group) || { n: 0, bytes: 0, gz: 0 };
    groups.set(group, { n: g.n + 1, bytes: g.bytes + bytes, gz: g.gz + gz });
    total += bytes;
    gzipped += Math.min(bytes, gz);
  }
  for (const [g, v] of [...groups].sort((a, b) => b[1].bytes - a[1].bytes))
    console.log(`${g.padEnd(16)} ${String(v.n).padStart(3)} files ${String(v.bytes).padStart(9)} bytes (gzip ${v.gz})`);
  console.log(`total: ${files.length} files, ${total} bytes (${(total / 1048576).toFixed(3)} MiB); ` +
    `sent gzip-compressed where smaller: ${gzipped} bytes`);
  const oneFile = path.resolve(process.env.KALORIX_ONE_FILE || path.join(lib.WEB_DIR, '../kalorix.html'));
  if (fs.existsSync(oneFile)) {
    const bytes = fs.statSync(oneFile).size;
    console.log(`one file: ${path.basename(oneFile)}, ${bytes} bytes (${(bytes / 1048576).toFixed(3)} MiB)`);
  }
}

// Milliseconds from the start of navigation to the first frame that shows
// the bench, for the served folder and for the one-file page opened from
// file:// (kalorix.html beside the folder, or KALORIX_ONE_FILE), side by
// side: a first visit (a fresh browser with an empty profile: nothing
// cached, no service worker) and the page loaded again in it (from the
// browser's cache and the offline copy), at the machine's speed and, in
// Chromium, with the CPU slowed 4x (the DevTools protocol's throttling, as
// a low-end school Chromebook). Each run is a browser of its own, started
// and given a moment before the visit, so that its own start-up is not
// counted; a first round only fills the system's file cache. Marks of the
// page say when each part was ready.
async function firstPaint(runs) {
  const server = await lib.serve();
  const oneFile = path.resolve(process.env.KALORIX_ONE_FILE || path.join(lib.WEB_DIR, '../kalorix.html'));
  const pages = [['folder', `http://127.0.0.1:${server.address().port}/`]];
  if (fs.existsSync(oneFile))
    pages.push(['one file', require('node:url').pathToFileURL(oneFile).href]);
  else
    console.log(`(no ${oneFile}: the folder alone)`);
  const slowdowns = lib.BROWSER === 'chromium' ? [1, 4] : [1];
  const measureLoad = (page) => page.evaluate(async () => {
    await Kalorix.ready;
    // The frame after the one in which the bench was first drawn has begun: the first is on screen.
    while (Kalorix.firstPaint === undefined)
      await new Promise((r) => requestAnimationFrame(r));
    await new Promise((r) => requestAnimationFrame(r));
    const mark = (n) => performance.getEntriesByName(`kalorix-${n}`)[0].startTime;
    const nav = performance.getEntriesByType('navigation')[0];
    return {
      blit: Kalorix.firstPaint, started: Kalorix.started,
      parts: { html: nav.responseEnd, boot: mark('boot'), module: mark('module'), pictures: mark('pictures'), letters: mark('letters'), fonts: mark('fonts') },
    };
  });
  const results = new Map();
  for (let i = -1; i < runs; ++i)
    for (const slow of slowdowns)
      for (const [name, url] of pages) {
        const browser = await lib.launch();
        try {
          const page = await browser.newPage({ viewport: { width: 800, height: 500 } });
          if (slow !== 1)
            await (await page.context().newCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slow });
          await sleep(2000);
          await page.goto(url);
          const a = await measureLoad(page);
          await page.reload();
          const b = await measureLoad(page);
          if (i >= 0)
            for (const [visit, r] of [['first visit', a], ['cached', b]]) {
              const key = `${name}, ${visit}, CPU ${slow}x`;
              results.set(key, [...(results.get(key) || []), r]);
            }
        } finally {
          await browser.close();
        }
      }
  server.close();
  for (const [key, v] of results) {
    const blit = v.map((r) => r.blit), started = v.map((r) => r.started);
    console.log(`${key}: program started ${median(started).toFixed(0)} ms, bench drawn ${median(blit).toFixed(0)} ms ` +
      `(min ${Math.min(...blit).toFixed(0)}, max ${Math.max(...blit).toFixed(0)}); median of ${v.length}`);
    const parts = Object.keys(v[0].parts).map((k) => `${k} ${median(v.map((r) => r.parts[k])).toFixed(0)}`);
    console.log(`  ready at (ms, medians): ${parts.join(', ')}`);
  }
}

// CPU time of every process of the browser's tree (descendants of this
// one), in clock ticks, by the kind of process: Chromium's by its --type
// (browser, renderer, gpu-process, utility: the audio service among them),
// Firefox's and WebKit's by name (Firefox's main process, "Web Content" or
// "Isolated Web Co", "RDD Process", ...; MiniBrowser, WebKitWebProcess,
// WebKitNetworkProcess, WebKitGPUProcess). The X server and PulseAudio that
// a launch starts for the browser are servers, counted apart; WebKit's
// driver is the benchmark's, not the browser's.
const SERVERS = { Xvfb: 'X server', pulseaudio: 'PulseAudio' };
const HZ = 100; // getconf CLK_TCK on Linux
function processTicks() {
  const parent = new Map(), ticks = new Map(), names = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(f[1]));
      ticks.set(Number(pid), Number(f[11]) + Number(f[12]));
      names.set(Number(pid), stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')));
    } catch (e) { /* gone */ }
  }
  const kinds = { total: 0 }, servers = {};
  for (const [pid, t] of ticks) {
    let p = pid;
    while (p > 1 && p !== process.pid)
      p = parent.get(p) || 0;
    if (p !== process.pid || pid === process.pid)
      continue;
    const name = names.get(pid);
    if (SERVERS[name]) {
      servers[SERVERS[name]] = (servers[SERVERS[name]] || 0) + t;
      continue;
    }
    if (name === 'WebKitWebDriver')
      continue;
    let kind = name.replace(/^(firefox(-esr)?|chromium|MiniBrowser)$/, 'browser').replace(/^WebKit(\w+)Proces.*/, '$1');
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const m = /--type=([a-z-]+)/.exec(cmd);
      const sub = /--utility-sub-type=([\w.]+)/.exec(cmd);
      if (m)
        kind = m[1] + (sub ? `:${sub[1].split('.').pop()}` : '');
    } catch (e) { /* gone */ }
    kinds[kind] = (kinds[kind] || 0) + t;
    kinds.total += t;
  }
  return { kinds, servers };
}
const browserTicks = () => processTicks().kinds;

// The servers that show and sound the page when a script started them
// (benchmarks/web_cpu_demo.sh): the X server and PulseAudio.
function serverTicks() {
  const out = processTicks().servers;
  for (const [name, pid] of [['X server', process.env.XVFB_PID], ['PulseAudio', process.env.PA_PID]]) {
    if (!pid)
      continue;
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    out[name] = (out[name] || 0) + Number(f[11]) + Number(f[12]);
  }
  return out;
}

// The browser's share of one core over the next `seconds` (its processes,
// by kind), and with the servers that show and sound it.
async function measure(seconds) {
  const t0 = browserTicks(), s0 = serverTicks();
  await sleep(seconds * 1000);
  const t1 = browserTicks(), s1 = serverTicks();
  const pct = (ticks) => 100 * ticks / HZ / seconds;
  const share = (k) => pct((t1[k] || 0) - (t0[k] || 0)).toFixed(2);
  const parts = Object.keys(t1).filter((k) => k !== 'total' && t1[k] !== (t0[k] || 0)).map((k) => `${k} ${share(k)}`);
  const browser = pct(t1.total - t0.total);
  let line = `${browser.toFixed(2)} % (${parts.join(', ')})`;
  const serving = Object.keys(s1).reduce((a, k) => a + s1[k] - (s0[k] || 0), 0);
  if (Object.keys(s1).length) {
    const servers = Object.keys(s1).map((k) => `${k} ${pct(s1[k] - (s0[k] || 0)).toFixed(2)} %`);
    line += `; ${servers.join(', ')}; with them ${pct(t1.total - t0.total + serving).toFixed(2)} %`;
  }
  return { browser, withServers: pct(t1.total - t0.total + serving), line };
}

// Median, least and most of a figure over the runs.
function spread(values) {
  return `median ${median(values).toFixed(2)} % (${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)}, ${values.length} runs)`;
}

// Prints each run's line and gathers its figures under a name.
function record(results, name, m, label) {
  console.log(`  ${label}: ${m.line}`);
  (results[name] ||= { browser: [], withServers: [] });
  results[name].browser.push(m.browser);
  results[name].withServers.push(m.withServers);
}

// Every animation frame's time from now on, in the page; kalorixFrames()
// tells how many there were, the longest gap between two, and how many
// gaps were over 50 ms.
function watchFrames() {
  const at = [];
  let on = true;
  const frame = (t) => {
    at.push(t);
    if (on)
      requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.kalorixFrames = () => {
    on = false;
    const gaps = at.slice(1).map((t, i) => t - at[i]);
    return { frames: at.length, longest: Math.max(0, ...gaps), over50: gaps.filter((g) => g > 50).length };
  };
}

function reportFrames(results, name, f) {
  console.log(`  frames: ${f.frames}, the longest ${f.longest.toFixed(1)} ms, ${f.over50} over 50 ms`);
  (results[name] ||= { browser: [], withServers: [] });
  (results[name].frames ||= []).push(f);
}

function summary(results) {
  console.log(`${lib.BROWSER}, medians over the runs (the browser's processes; with the X server and PulseAudio):`);
  for (const [name, r] of Object.entries(results)) {
    console.log(`  ${name}: ${spread(r.browser)}; with the servers ${spread(r.withServers)}`);
    if (r.frames)
      console.log(`    frames: the longest ${Math.max(...r.frames.map((f) => f.longest)).toFixed(1)} ms, ` +
        `${r.frames.reduce((a, f) => a + f.over50, 0)} over 50 ms in all runs`);
  }
}

async function cpu(seconds, runs) {
  // SILENT=1: without burn.wav, so that nothing sounds.
  const route = process.env.SILENT === '1'
    ? (r) => (r.request().url().endsWith('/burn.wav') ? r.fulfill({ status: 404 }) : r.continue()) : undefined;
  const results = {};
  for (let run = 1; run <= runs; ++run) {
    console.log(`run ${run}: ${lib.BROWSER} ${process.env.HEADED === '1' || lib.BROWSER === 'webkit' ? 'in a window' : 'headless'}`);
    const w = await lib.open({ headed: process.env.HEADED === '1', route });
    try {
      await sleep(10000); // the start's own work over
      record(results, 'at rest after the start', await measure(20), 'fresh start, at rest, 20 s');
      await demonstration(w, { light: true, extras: false });
      await sleep(1000);
      const s = await w.state();
      console.log(`  demonstration: ${s.items.filter((i) => i.lit).length} lit burners, ` +
        `${s.items.filter((i) => i.kind === 'rod' && i.paper >= 0).length} rods on the paper, ${s.timers} timers, sound ${s.sound}`);
      await w.page.evaluate(watchFrames);
      record(results, 'demonstration', await measure(seconds), `demonstration (6 rods heating under 6 lit burners, 2 stopwatches), ${seconds} s`);
      reportFrames(results, 'demonstration', await w.page.evaluate(() => window.kalorixFrames()));
      // The same at the lesson clock's top speed, set by its button on the strip.
      for (let i = 0; i < 5; ++i)
        await w.click(18, 145);
      const clock = await w.page.evaluate(() => Kalorix.clock());
      if (clock.speed !== 50)
        throw new Error(`the speed button gave ×${clock.speed}`);
      await w.move(450, 60);
      await w.page.evaluate(watchFrames);
      record(results, 'demonstration at ×50', await measure(seconds), `the same at ×50, ${seconds} s`);
      reportFrames(results, 'demonstration at ×50', await w.page.evaluate(() => window.kalorixFrames()));
      await w.click(18, 18);
      await sleep(3000);
      record(results, 'at rest after the broom', await measure(20), 'after the broom, at rest, 20 s');
    } finally {
      await w.close();
    }
  }
  summary(results);
}

// The browser's own floor for the same frame rate: a page that does
// nothing but put six 36 x 120 rectangles on a canvas 20 times a second, as
// six flames do, at the next animation frame as a canvas of the page is
// drawn (as the page draws its bench in WebKit); the same through an
// OffscreenCanvas as soon as the timer fires, as the page draws its bench
// elsewhere; and the timer alone. Then the floor of the sound: the same
// drawing, by the page's route in that browser, with burn.wav looping
// through Web Audio as the page plays it (a tenth of a second's latency
// hint), started by a click. Served from loopback as the page is (not
// under its policy: the floor is one inline script).
const floorPage = (offscreen, sound = false) => `<!doctype html><canvas id=c width=540 height=343></canvas><script>
    const surface = ${offscreen ? 'c.transferControlToOffscreen()' : 'c'};
    const ctx = surface.getContext('2d', { alpha: false });
    const img = new ImageData(36, 120);
    let k = 0;
    const draw = () => {
      ++k;
      for (let i = 0; i < 6; ++i) {
        img.data.fill((k * 40 + i) & 255);
        ctx.putImageData(img, 80 + 45 * i, 170);
      }
    };
    window.drawing = true;
    setInterval(() => {
      if (drawing)
        ${offscreen ? 'draw()' : 'requestAnimationFrame(draw)'};
    }, 50);
    ${sound ? `addEventListener('pointerdown', async () => {
      const audio = new AudioContext({ latencyHint: 0.1 });
      audio.resume();
      const buffer = await audio.decodeAudioData(await (await fetch('burn.wav')).arrayBuffer());
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(audio.destination);
      source.start();
      window.sounding = audio;
    }, { once: true });` : ''}
  </script>`;
const EMPTY = '<!doctype html><title>empty</title>';

async function servedPage(browser, server, name) {
  const page = await browser.newPage({ viewport: { width: 800, height: 500 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/${name}`);
  return page;
}

async function cpuFloor(seconds, runs) {
  const html = (body) => ({ type: 'text/html; charset=utf-8', body });
  const server = await lib.serve(lib.WEB_DIR, { csp: null, files: {
    '/floor-canvas': html(floorPage(false)), '/floor-offscreen': html(floorPage(true)),
    '/floor-sound': html(floorPage(lib.BROWSER !== 'webkit', true)), '/empty': html(EMPTY) } });
  const results = {};
  try {
    for (let run = 1; run <= runs; ++run) {
      console.log(`run ${run}: ${lib.BROWSER}`);
      const browser = await lib.launch({ headed: process.env.HEADED === '1' });
      // One page, taken from floor to floor: WebKit's driver ends its
      // session with the browser's last window.
      const page = await servedPage(browser, server, 'empty');
      try {
        for (const [name, offscreen] of [['a canvas at animation frames', false], ['an OffscreenCanvas', true]]) {
          await page.goto(`http://127.0.0.1:${server.address().port}/${offscreen ? 'floor-offscreen' : 'floor-canvas'}`);
          await sleep(2000);
          record(results, `20 frames a second of six rectangles, ${name}`, await measure(seconds), name);
          if (offscreen) {
            await page.evaluate(() => {
              window.drawing = false;
            });
            await sleep(500);
            record(results, 'the 50 ms timer alone', await measure(seconds), 'the 50 ms timer alone');
          }
        }
        // The page's drawing route with the sound looping.
        await page.goto(`http://127.0.0.1:${server.address().port}/floor-sound`);
        await page.mouse.move(100, 100);
        await page.mouse.down();
        await page.mouse.up();
        await sleep(2000);
        if (await page.evaluate(() => (window.sounding ? window.sounding.state : 'none')) !== 'running')
          throw new Error('the floor\'s sound does not play');
        record(results, '20 frames a second by the page\'s route, with the sound looping', await measure(seconds), 'with the sound');
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
  }
  summary(results);
}

// The page at rest after its start (nothing on the bench but the bin,
// nothing lit or running) beside an empty page of the same browser, both
// from loopback, measured alike in a fresh browser each: `seconds` from 10 s
// after the load, when the start's own work is over, and the `seconds` after.
async function rest(seconds, runs) {
  const results = {};
  for (let run = 1; run <= runs; ++run) {
    console.log(`run ${run}: ${lib.BROWSER}`);
    const server = await lib.serve(lib.WEB_DIR, { files: { '/empty': { type: 'text/html; charset=utf-8', body: EMPTY } } });
    const browser = await lib.launch({ headed: process.env.HEADED === '1' });
    try {
      const page = await servedPage(browser, server, 'empty');
      await sleep(10000);
      record(results, 'an empty page', await measure(seconds), 'an empty page');
      record(results, 'an empty page, later', await measure(seconds), 'later');
      await page.close();
    } finally {
      await browser.close();
      server.close();
    }
    const w = await lib.open({ headed: process.env.HEADED === '1' });
    try {
      await sleep(10000);
      record(results, 'the page at rest', await measure(seconds), 'the page at rest after its start');
      record(results, 'the page at rest, later', await measure(seconds), 'later');
    } finally {
      await w.close();
    }
  }
  summary(results);
}

async function scene(file) {
  const w = await lib.open();
  try {
    await demonstration(w, { light: false, extras: true });
    await sleep(500);
    const shot = await w.shot('scene');
    fs.copyFileSync(shot.file, file);
    console.log(`saved ${file}`);
  } finally {
    await w.close();
  }
}

// The stopwatches' digit cells: letters are drawn by each platform's own
// rasteriser, so they are left aside.
const TEXT = [[36 + 420 + 7, 20 + 10, 30, 14], [36 + 420 + 7, 80 + 10, 30, 14]];
function compare(a, b) {
  const p = lib.picture(a), q = lib.picture(b);
  if (p.width !== q.width || p.height !== q.height)
    throw new Error(`sizes differ: ${p.width} x ${p.height} and ${q.width} x ${q.height}`);
  const aside = (x, y) => TEXT.some(([l, t, w, h]) => x >= l && x < l + w && y >= t && y < t + h);
  let differ = 0, counted = 0, textDiffer = 0;
  const where = new Map();
  for (let y = 0; y < p.height; ++y)
    for (let x = 0; x < p.width; ++x) {
      if (aside(x, y)) {
        textDiffer += p.pixel(x, y).join() !== q.pixel(x, y).join();
        continue;
      }
      ++counted;
      if (p.pixel(x, y).join() !== q.pixel(x, y).join()) {
        ++differ;
        const key = `${x < 36 ? 'strip' : 'bench'} y${Math.floor(y / 50) * 50}`;
        where.set(key, (where.get(key) || 0) + 1);
      }
    }
  console.log(`${differ} of ${counted} pixels differ (${(100 * differ / counted).toFixed(3)} %), ` +
    `${p.width * p.height - counted} pixels of text left aside, of which ${textDiffer} differ`);
  for (const [k, n] of where)
    console.log(`  ${k}: ${n}`);
}

// The main thread around a lighting: the press on the switch handled
// (from its first listener to its last) and the longest task
// within two seconds after it (long-task entries: tasks of 50 ms or more).
// Each run is a fresh page: its first lighting, put out, lit again.
async function lighting(runs) {
  const watch = () => {
    window.kalorixTasks = [];
    window.kalorixPresses = [];
    const observe = (type, fn, options = {}) => {
      try {
        new PerformanceObserver((l) => l.getEntries().forEach(fn)).observe({ type, buffered: true, ...options });
      } catch (e) { /* not in this browser */ }
    };
    observe('longtask', (e) => window.kalorixTasks.push([e.startTime, e.duration]));
    // Every press, quick ones too: from the first listener (capturing at the
    // window) to the last (bubbling to it).
    let at = 0;
    window.addEventListener('pointerdown', () => {
      at = performance.now();
    }, true);
    window.addEventListener('pointerdown', () => {
      window.kalorixPresses.push([at, performance.now() - at, null]);
    });
  };
  const results = { first: [], later: [] };
  for (let run = 0; run < runs; ++run) {
    const w = await lib.open({ init: watch });
    try {
      await w.create('Λύχνος');
      await w.move(300, 200);
      await sleep(1500); // at rest
      for (const which of ['first', 'later']) {
        const since = await w.page.evaluate(() => performance.now());
        await w.click(37 + 17, 1 + 110); // lit
        await w.move(300, 200);
        await sleep(2000);
        const r = await w.page.evaluate((since) => {
          const press = window.kalorixPresses.filter((p) => p[0] >= since && p[1] !== null);
          const tasks = window.kalorixTasks.filter((t) => t[0] + t[1] >= since);
          const observed = PerformanceObserver.supportedEntryTypes.includes('longtask');
          return {
            handler: press.length ? Math.max(...press.map((p) => p[1])) : 0,
            longest: !observed ? null : tasks.length ? Math.max(...tasks.map((t) => t[1])) : 0,
            tasks: tasks.map((t) => [Math.round(t[0] - since), Math.round(t[1])]),
          };
        }, since);
        results[which].push(r);
        if (process.env.VERBOSE) console.log(which, JSON.stringify(r));
        await w.click(37 + 17, 1 + 110); // out
        await w.move(300, 200);
        await sleep(1500);
      }
      if (!(await w.state()).items.find((i) => i.kind === 'burner'))
        throw new Error('no burner');
    } finally {
      await w.close();
    }
  }
  console.log(`${lib.BROWSER}, ${runs} fresh pages; ms (a task under 50 ms is counted as 0)`);
  for (const [which, v] of Object.entries(results)) {
    const handler = v.map((r) => r.handler), longest = v.map((r) => r.longest);
    console.log(`${which} lighting: the press's handlers median ${median(handler).toFixed(0)}, max ${Math.max(...handler).toFixed(0)}; ` +
      (longest[0] === null ? 'no long-task entries in this browser'
        : `the longest task median ${median(longest).toFixed(0)}, max ${Math.max(...longest).toFixed(0)}`));
  }
}

module.exports = { demonstration, measure, browserTicks };

if (require.main === module) (async () => {
  const [cmd, a, b] = process.argv.slice(2);
  if (cmd === 'size')
    await size();
  else if (cmd === 'firstpaint')
    await firstPaint(Number(a) || 10);
  else if (cmd === 'cpu')
    await cpu(Number(a) || 60, Number(b) || 1);
  else if (cmd === 'cpu-floor')
    await cpuFloor(Number(a) || 30, Number(b) || 1);
  else if (cmd === 'rest')
    await rest(Number(a) || 20, Number(b) || 3);
  else if (cmd === 'scene')
    await scene(path.resolve(a));
  else if (cmd === 'compare')
    compare(a, b);
  else if (cmd === 'lighting')
    await lighting(Number(a) || 5);
  else
    throw new Error('usage: web_bench.js size | firstpaint [runs] | cpu [seconds] [runs] | cpu-floor [seconds] [runs] | rest [seconds] [runs] | scene FILE | compare A B | lighting [runs]');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
