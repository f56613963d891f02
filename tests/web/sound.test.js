// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The burner's sound in the browser, heard where a user hears it: the
// browser's own sound server (a null sink), recorded from its monitor, and
// every buffer source the page starts and stops, counted by a wrapper the
// test puts around Web Audio before the page loads. burn.wav loops while a
// burner burns, on one channel; putting it out and the broom silence it at
// once; the file is fetched anew for every sound; without the file nothing
// sounds.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { open, recordPresses, sleep } = require('./lib');

// Counts the sources the page starts and stops, and how many play at once.
function countSources() {
  window.kalorixSources = { started: 0, stopped: 0, playing: 0, most: 0 };
  const original = AudioContext.prototype.createBufferSource;
  AudioContext.prototype.createBufferSource = function () {
    const source = original.call(this);
    const s = window.kalorixSources;
    const start = source.start.bind(source), stop = source.stop.bind(source);
    let on = false;
    const off = () => {
      if (on) {
        on = false;
        --s.playing;
        ++s.stopped;
      }
    };
    source.start = (...a) => {
      start(...a);
      on = true;
      ++s.started;
      s.most = Math.max(s.most, ++s.playing);
    };
    source.stop = (...a) => {
      stop(...a);
      off();
    };
    source.addEventListener('ended', off);
    return source;
  };
}

// The browser's speakers: what its sound server plays, recorded from the
// null sink's monitor (parec) as 10 ms windows, each with its root mean
// square and the wall-clock time it was played.
function speakers(w) {
  const RATE = 44100, WINDOW = RATE / 100;
  const rec = spawn('parec', ['-d', 'speakers.monitor', '--raw', '--format=s16le', `--rate=${RATE}`, '--channels=1', '--latency-msec=10'],
    { env: { ...process.env, PULSE_SERVER: w.browser.pulseServer }, stdio: ['ignore', 'pipe', 'ignore'] });
  const windows = [];
  let rest = Buffer.alloc(0);
  rec.stdout.on('data', (d) => {
    const now = Date.now();
    rest = Buffer.concat([rest, d]);
    const n = Math.floor(rest.length / (2 * WINDOW));
    for (let i = 0; i < n; ++i) {
      let sum = 0;
      for (let j = 0; j < WINDOW; ++j) {
        const v = rest.readInt16LE(2 * (i * WINDOW + j)) / 32768;
        sum += v * v;
      }
      windows.push([now - 10 * (n - 1 - i), Math.sqrt(sum / WINDOW)]);
    }
    rest = rest.subarray(n * 2 * WINDOW);
  });
  const loudest = (from, to) => windows.filter(([t]) => t >= from && t < to).reduce((m, [, rms]) => Math.max(m, rms), 0);
  return {
    // The loudest window played from `from` until `to` (wall-clock ms),
    // once the recording has got past `to`.
    async loudest(from, to = Date.now()) {
      for (let i = 0; i < 100 && !(windows.length && windows.at(-1)[0] >= to); ++i)
        await sleep(20);
      assert.ok(windows.length && windows.at(-1)[0] >= to, 'the sound server\'s monitor records nothing');
      return loudest(from, to);
    },
    // When the speakers first sound after `from`, within `ms`; null for never.
    async heard(from, ms = 3000) {
      for (let t = 0; t < ms; t += 50) {
        const w1 = windows.find(([at, rms]) => at >= from && rms > LOUD);
        if (w1)
          return w1[0] - from;
        await sleep(50);
      }
      return null;
    },
    stop() { rec.kill(); },
  };
}
// burn.wav's hiss is an RMS of 0.11 a window; silence is 0.
const LOUD = 0.02, SILENT = 0.001;

// Two burners side by side, moved with the left button (a burner sounds
// with or without a rod over it); returns the client points of their switches.
async function bench(w) {
  const switches = [];
  for (const x of [100, 200]) {
    await w.create('Λύχνος'); // at client (37, 1)
    await w.drag('left', 55, 60, x + 18, 60);
    switches.push([x + 17, 1 + 110]);
  }
  await w.move(450, 60);
  const burners = (await w.state()).items.filter((i) => i.kind === 'burner').map((i) => i.left + 36);
  assert.deepEqual(burners, [100, 200], 'the burners are not where they were moved');
  return switches;
}

// A click, and when its press was made (wall-clock ms, by the event's own
// time stamp: the driver's way to the page is not counted).
async function clickAt(w, p) {
  await w.click(...p);
  await w.move(450, 60);
  return w.page.evaluate(() => performance.timeOrigin + window.kalorixPresses.at(-1)[0]);
}

// Silenced at once: nothing played from this long after the press that
// stopped the sound (the page's handling of it and the browser's way to its
// sound server; a browser that played out what it had queued at a tenth of
// a second's latency would be heard 0.3 s longer) until a moment later.
const STOPPED_WITHIN_MS = 200;
async function silencedAfter(ears, at) {
  await sleep(STOPPED_WITHIN_MS + 500);
  return ears.loudest(at + STOPPED_WITHIN_MS);
}

test('the burning sound: heard while a burner burns, one channel, silenced at once', async (t) => {
  const w = await open({ init: `(${countSources})(); (${recordPresses})();` });
  t.after(() => w.close());
  const ears = speakers(w);
  t.after(() => ears.stop());
  const fetched = [];
  w.page.on('request', (r) => {
    if (r.url().endsWith('/burn.wav'))
      fetched.push(r.url());
  });
  const [s1, s2] = await bench(w);
  await sleep(300);
  assert.ok(await ears.loudest(Date.now() - 300) < SILENT, 'sound before any burner burns');

  // Lit: the click is the gesture that lets the page sound.
  let at = await clickAt(w, s1);
  const after = await ears.heard(at);
  assert.notEqual(after, null, 'nothing heard while the burner burns');
  t.diagnostic(`heard ${Math.round(after)} ms after the lighting`);
  // It loops: still sounding after the file's two seconds.
  await sleep(2500);
  assert.ok(await ears.loudest(Date.now() - 300) > LOUD, 'the sound did not loop');
  assert.equal((await w.state()).sound, true);

  at = await clickAt(w, s1); // put out
  assert.ok(await silencedAfter(ears, at) < SILENT, 'still heard after the burner was put out');

  // Two burners: one channel; the second lighting starts the sound anew.
  at = await clickAt(w, s1);
  assert.notEqual(await ears.heard(at), null, 'nothing heard after lighting again');
  await clickAt(w, s2);
  await sleep(800);
  assert.ok(await ears.loudest(Date.now() - 300) > LOUD, 'nothing heard with two burners lit');
  const sources = await w.page.evaluate(() => window.kalorixSources);
  assert.equal(sources.most, 1, 'more than one sound at once');
  assert.equal(sources.playing, 1);
  assert.equal(fetched.length, 3, 'burn.wav was not fetched anew for every sound');

  // The broom silences everything at once.
  at = await clickAt(w, [18, 18]);
  assert.ok(await silencedAfter(ears, at) < SILENT, 'still heard after the broom');
  assert.equal(await w.page.evaluate(() => window.kalorixSources.playing), 0);
  assert.equal((await w.state()).sound, false);
  assert.deepEqual(w.errors, []);
});

test('without burn.wav the burner burns silently', async (t) => {
  const w = await open({
    init: `(${countSources})(); (${recordPresses})();`,
    route: (route) => (route.request().url().endsWith('/burn.wav') ? route.fulfill({ status: 404 }) : route.continue()),
  });
  t.after(() => w.close());
  const ears = speakers(w);
  t.after(() => ears.stop());
  const [s1] = await bench(w);
  const at = await clickAt(w, s1);
  await sleep(1500);
  assert.ok(await ears.loudest(at) < SILENT, 'heard without the file');
  assert.equal(await w.page.evaluate(() => window.kalorixSources.started), 0);
  const burner = (await w.state()).items.find((i) => i.kind === 'burner' && i.lit);
  assert.ok(burner, 'the burner did not light');
  assert.equal(await w.check(), '');
});

// What the page keeps asking of the browser: its pending animation frames
// and timers (intervals until cleared), its running CSS animations and the
// states of its audio contexts, watched from before the page's own scripts.
// Only what the page's own scripts ask for counts: WebKit's driver runs a
// test's script with a timer of the page's window for its time limit.
function watchRest() {
  const frames = new Set(), timers = new Set(), contexts = [];
  const byPage = () => new Error().stack.split('\n').some((f) => /\/\/[^/\s]+\/[\w.-]+\.js:\d+/.test(f) && !f.includes('webdriver-init'));
  const raf = window.requestAnimationFrame, caf = window.cancelAnimationFrame;
  const setT = window.setTimeout, setI = window.setInterval, clearT = window.clearTimeout, clearI = window.clearInterval;
  window.requestAnimationFrame = (fn) => {
    const id = raf.call(window, (t) => {
      frames.delete(id);
      fn(t);
    });
    if (byPage())
      frames.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    frames.delete(id);
    caf.call(window, id);
  };
  window.setTimeout = (fn, ...rest) => {
    const id = setT.call(window, (...a) => {
      timers.delete(id);
      fn(...a);
    }, ...rest);
    if (byPage())
      timers.add(id);
    return id;
  };
  window.setInterval = (...a) => {
    const id = setI.apply(window, a);
    if (byPage())
      timers.add(id);
    return id;
  };
  window.clearTimeout = window.clearInterval = (id) => {
    timers.delete(id);
    clearT.call(window, id);
    clearI.call(window, id);
  };
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...a) {
      super(...a);
      contexts.push(this);
    }
  };
  window.kalorixRest = () => ({
    frames: frames.size,
    timers: timers.size,
    animations: document.getAnimations().filter((a) => a.playState === 'running').length,
    audio: contexts.map((c) => c.state),
  });
}

const AT_REST = { frames: 0, timers: 0, animations: 0, audio: ['suspended'] };

// The page's own state once it has settled: a page at rest comes to it in
// a moment.
async function settled(w) {
  let rest = null;
  for (let i = 0; i < 50; ++i) {
    rest = await w.page.evaluate(() => window.kalorixRest());
    if (JSON.stringify(rest) === JSON.stringify(AT_REST))
      break;
    await sleep(100);
  }
  return rest;
}

// A page at rest costs the browser nothing: no frame or timer asked for,
// and the audio context, which renders on the audio thread and into the
// sound server for as long as it runs, asleep; a browser that lets pages
// sound at once starts it running.
test('at rest the page asks for no frame and no timer, and its audio sleeps', async (t) => {
  const w = await open({ init: `(${watchRest})(); (${recordPresses})();` });
  t.after(() => w.close());
  const ears = speakers(w);
  t.after(() => ears.stop());
  const [s1] = await bench(w);
  assert.deepEqual(await settled(w), AT_REST, 'after the start');

  let at = await clickAt(w, s1); // lit
  assert.notEqual(await ears.heard(at), null, 'nothing heard while the burner burns');
  const burning = await w.page.evaluate(() => window.kalorixRest());
  assert.deepEqual(burning.audio, ['running']);
  assert.ok(burning.timers > 0, 'the flame runs without a timer: the watch sees nothing');

  await w.click(...s1); // put out
  await w.move(450, 60);
  assert.deepEqual(await settled(w), AT_REST, 'after the burner was put out');

  // Woken by the next lighting.
  at = await clickAt(w, s1);
  assert.notEqual(await ears.heard(at), null, 'nothing heard at the lighting after the audio slept');
  await w.click(18, 18); // the broom
  await w.move(450, 60);
  assert.deepEqual(await settled(w), AT_REST, 'after the broom');
  assert.deepEqual(w.errors, []);
});
