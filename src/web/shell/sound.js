'use strict';
// Sound: one channel through Web Audio. Gives prepareAudio() to the start;
// Kalorix.playSound, stopSound to the program, audioAnalyser to the tests.
const KalorixSound = (() => {
  const K = Kalorix;

  let audio = null; // { context, analyser }
  let playing = null;
  let soundGeneration = 0;

  // Chromium's first audio context takes the page's thread for half a second
  // to a few seconds while the browser starts its audio service: it is made
  // once the program has started, so that lighting a burner answers at once.
  // It waits suspended, as browsers keep a page's sound until a user's
  // gesture.
  function makeAudio() {
    if (!audio) {
      // A looping burner's hiss needs no short latency: with the browser's
      // longer buffers for playback its audio threads wake a third as often.
      const context = new AudioContext({ latencyHint: 'playback' });
      audio = { context, analyser: null, asleep: false };
      // A browser that lets the page sound at once starts the context
      // running, rendering silence on its audio thread and into the sound
      // server: it sleeps until a sound is asked for.
      sleep();
    }
  }

  function sleep() {
    if (audio.context.state !== 'closed') {
      audio.context.suspend();
      audio.asleep = true;
    }
  }

  // Asking for the devices starts the browser's audio service without
  // holding the page; the context made then takes a tenth of the time.
  function prepareAudio() {
    const service = navigator.mediaDevices ? navigator.mediaDevices.enumerateDevices() : Promise.resolve();
    service.catch(() => null).then(() => setTimeout(makeAudio, 0));
  }

  function audioGraph() {
    makeAudio();
    // Browsers let sound start only after a user's gesture; the click that
    // lights a burner is one.
    clearTimeout(idleTimer);
    if (audio.asleep || audio.context.state === 'suspended') {
      audio.context.resume();
      audio.asleep = false;
    }
    return audio;
  }

  // Where the sound goes: the speakers, through the tests' analyser once
  // they have asked for it.
  const output = () => audio.analyser || audio.context.destination;

  let idleTimer = 0;

  function stopPlaying() {
    if (playing) {
      try {
        playing.stop();
      } catch (e) { /* never started */ }
      playing.disconnect();
      playing = null;
    }
    // A running audio graph costs CPU even in silence, and a browser does
    // not throttle a page whose audio runs: it sleeps once the last sound has
    // been gone a while, also when it was still starting when the sound
    // ended (a missing file).
    clearTimeout(idleTimer);
    if (audio && !audio.asleep)
      idleTimer = setTimeout(() => {
        if (!playing)
          sleep();
      }, 1000);
  }

  // The file is fetched anew at each request, as the desktop looks it up
  // anew; one that is missing or cannot be decoded plays nothing.
  K.playSound = (name, loop) => {
    stopPlaying();
    const generation = ++soundGeneration;
    const { context } = audioGraph();
    fetch(name, { cache: 'no-cache' })
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.statusText))))
      .then((bytes) => context.decodeAudioData(bytes))
      .then((buffer) => {
        if (generation !== soundGeneration)
          return; // stopped or replaced meanwhile
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(output());
        source.start();
        playing = source;
      })
      .catch(() => {
        if (generation === soundGeneration)
          stopPlaying(); // nothing to play: the audio graph may sleep
      });
  };
  K.stopSound = () => {
    ++soundGeneration;
    stopPlaying();
  };
  // For the tests: what the page sends to the speakers passes through this,
  // made when they first ask (it costs the audio thread work at every buffer).
  K.audioAnalyser = () => {
    if (!audio)
      return null;
    if (!audio.analyser) {
      audio.analyser = audio.context.createAnalyser();
      audio.analyser.connect(audio.context.destination);
      if (playing) {
        playing.disconnect();
        playing.connect(audio.analyser);
      }
    }
    return audio.analyser;
  };

  return { prepareAudio };
})();
