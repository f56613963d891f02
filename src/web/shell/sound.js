// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Sound: one channel through Web Audio. Gives prepareAudio() to the start;
// Kalorix.playSound, stopSound to the program.
const KalorixSound = (() => {
  const K = Kalorix;

  // A looping burner's hiss needs no short latency. The browser's audio
  // threads, its audio service and the sound server wake once a buffer:
  // at a tenth of a second (Chromium: 4480 frames at 44.1 kHz) about ten
  // times a second, where the 'playback' hint (1024 frames) woke them 43
  // times and cost Chromium four times the CPU. What is queued ahead is
  // dropped whenever the sound starts or stops (below), so the latency is
  // heard only as the quarter of a second the first buffer takes to reach
  // the speakers. Browsers that take no number (Firefox, WebKit) keep their
  // own.
  const LATENCY_S = 0.1;

  let context = null;
  let playing = null;
  let soundGeneration = 0;

  // Chromium's first audio context takes the page's thread for half a second
  // to a few seconds while the browser starts its audio service: it is made
  // once the program has started, so that lighting a burner answers at once.
  // It sleeps (suspended) whenever nothing plays: a running context renders
  // silence on its audio thread and into the sound server, and a browser
  // that lets a page sound without a gesture starts it running.
  function makeAudio() {
    if (!context) {
      context = new AudioContext({ latencyHint: LATENCY_S });
      context.suspend();
    }
    return context;
  }

  // Asking for the devices starts the browser's audio service without
  // holding the page; the context made then takes a tenth of the time.
  function prepareAudio() {
    const service = navigator.mediaDevices ? navigator.mediaDevices.enumerateDevices() : Promise.resolve();
    service.catch(() => null).then(() => setTimeout(makeAudio, 0));
  }

  // Suspending drops what the browser had queued for the speakers: the
  // sound stops at once rather than a buffer later.
  function stopPlaying() {
    if (playing) {
      try {
        playing.stop();
      } catch (e) { /* never started */ }
      playing.disconnect();
      playing = null;
    }
    if (context)
      context.suspend();
  }

  // The file is fetched anew at each request, as the desktop looks it up
  // anew; one that is missing or cannot be decoded plays nothing.
  K.playSound = (name, loop) => {
    stopPlaying();
    const generation = ++soundGeneration;
    const ctx = makeAudio();
    // Browsers let sound start only after a user's gesture, Safari only
    // within it: the click that lights a burner resumes the context here.
    ctx.resume();
    const current = () => generation === soundGeneration;
    KalorixPage.fetchFile(name, { cache: 'no-cache' })
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.statusText))))
      .then((bytes) => ctx.decodeAudioData(bytes))
      // The silence rendered while the file came is dropped, so that the
      // hiss goes out in the first buffer; the gesture has unlocked the
      // context, and it may be resumed again without one.
      .then((buffer) => current() && ctx.suspend().then(() => buffer))
      .then((buffer) => {
        if (!buffer || !current())
          return undefined;
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(ctx.destination);
        source.start();
        playing = source;
        return ctx.resume();
      })
      .catch(() => {
        if (current())
          stopPlaying(); // nothing to play: the context sleeps
      });
  };
  K.stopSound = () => {
    ++soundGeneration;
    stopPlaying();
  };

  return { prepareAudio };
})();
