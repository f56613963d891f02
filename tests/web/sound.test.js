'use strict';
// The burner's sound in the browser, heard where the page sends it: the
// page's analyser in front of the speakers, and every buffer source the page
// starts and stops, counted by a wrapper the test puts around Web Audio
// before the page loads. burn.wav loops while a burner burns, on one
// channel; putting it out and the broom silence it at once; the file is
// fetched anew for every sound; without the file nothing sounds.
const test = require('node:test');
const assert = require('node:assert/strict');
const { open, sleep } = require('./lib');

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

// Root mean square of what passed the analyser in its last window.
function loudness(page) {
  return page.evaluate(() => {
    const a = Kalorix.audioAnalyser();
    if (!a)
      return 0;
    const buf = new Float32Array(a.fftSize);
    a.getFloatTimeDomainData(buf);
    return Math.sqrt(buf.reduce((s, v) => s + v * v, 0) / buf.length);
  });
}

async function waitLoud(page, wanted, ms = 3000) {
  let rms = 0;
  for (let t = 0; t < ms; t += 50) {
    rms = await loudness(page);
    if (wanted ? rms > 0.02 : rms === 0)
      break;
    await sleep(50);
  }
  return rms;
}

// Two burners side by side, moved with the left button (a burner sounds
// with or without a rod over it, and WebKit's driver cannot end a right
// drag); returns the client points of their switches.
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

test('the burning sound: while a burner burns, one channel, silenced at once', async (t) => {
  const w = await open({ init: countSources });
  t.after(() => w.close());
  const fetched = [];
  w.page.on('request', (r) => {
    if (r.url().endsWith('/burn.wav'))
      fetched.push(r.url());
  });
  const [s1, s2] = await bench(w);
  assert.equal(await loudness(w.page), 0, 'sound before any burner burns');

  await w.click(...s1); // lit: the click is the gesture that lets the page sound
  await w.move(450, 60);
  let rms = await waitLoud(w.page, true);
  assert.ok(rms > 0.02, `no sound while the burner burns (RMS ${rms})`);
  assert.equal(await w.page.evaluate(() => Kalorix.audioAnalyser().context.state), 'running');
  // It loops: still sounding after the file's two seconds.
  await sleep(2500);
  assert.ok(await loudness(w.page) > 0.02, 'the sound did not loop');
  assert.equal((await w.state()).sound, true);

  await w.click(...s1); // put out
  rms = await waitLoud(w.page, false, 300);
  assert.equal(rms, 0, 'still sounding after the burner was put out');

  // Two burners: one channel; the second lighting starts the sound anew.
  await w.click(...s1);
  assert.ok(await waitLoud(w.page, true) > 0.02, 'no sound after lighting again');
  await w.click(...s2);
  await sleep(500);
  assert.ok(await loudness(w.page) > 0.02, 'no sound with two burners lit');
  const sources = await w.page.evaluate(() => window.kalorixSources);
  assert.equal(sources.most, 1, 'more than one sound at once');
  assert.equal(sources.playing, 1);
  assert.equal(fetched.length, 3, 'burn.wav was not fetched anew for every sound');

  // The broom silences everything at once.
  await w.click(18, 18);
  rms = await waitLoud(w.page, false, 300);
  assert.equal(rms, 0, 'still sounding after the broom');
  assert.equal(await w.page.evaluate(() => window.kalorixSources.playing), 0);
  assert.equal((await w.state()).sound, false);
  assert.deepEqual(w.errors, []);
});

test('without burn.wav the burner burns silently', async (t) => {
  const w = await open({
    init: countSources,
    route: (route) => (route.request().url().endsWith('/burn.wav') ? route.fulfill({ status: 404 }) : route.continue()),
  });
  t.after(() => w.close());
  const [s1] = await bench(w);
  await w.click(...s1);
  await sleep(800);
  assert.equal(await loudness(w.page), 0);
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
// a moment (the audio sleeps a second after the last sound).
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
  const w = await open({ init: watchRest });
  t.after(() => w.close());
  const [s1] = await bench(w);
  assert.deepEqual(await settled(w), AT_REST, 'after the start');

  await w.click(...s1); // lit
  await w.move(450, 60);
  assert.ok(await waitLoud(w.page, true) > 0.02, 'no sound while the burner burns');
  const burning = await w.page.evaluate(() => window.kalorixRest());
  assert.deepEqual(burning.audio, ['running']);
  assert.ok(burning.timers > 0, 'the flame runs without a timer: the watch sees nothing');

  await w.click(...s1); // put out
  await w.move(450, 60);
  assert.deepEqual(await settled(w), AT_REST, 'after the burner was put out');

  // Woken by the next lighting.
  await w.click(...s1);
  await w.move(450, 60);
  assert.ok(await waitLoud(w.page, true) > 0.02, 'no sound at the lighting after the audio slept');
  await w.click(18, 18); // the broom
  await w.move(450, 60);
  assert.deepEqual(await settled(w), AT_REST, 'after the broom');
  assert.deepEqual(w.errors, []);
});
