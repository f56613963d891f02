// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The start: the program (kalorix.js / kalorix.wasm) with the pictures and
// the letters it needs, the bench, keys and sound wired to it; or, should it
// not start, why and what to do. Gives Kalorix.ready (settled once started
// or told why not), Kalorix.module and Kalorix.started; the last of the
// page's parts (page.js), as it uses them all.
(() => {
  const K = Kalorix;
  const { $, TEXTS, program, oneFile, moduleOptions } = KalorixPage;
  const { loadPictures } = KalorixPictures;
  const { loadFonts, loadLetters } = KalorixLetters;
  const { prepareAudio } = KalorixSound;
  const { hideHint } = KalorixHints;
  const { closeMenus } = KalorixMenus;
  const { wireBench } = KalorixPointer;
  const { wireKeys } = KalorixKeys;
  const { openAtStart } = KalorixFiles;
  let mod = null;

  // The page says itself that it loads (index.html); should the program not
  // start, it says why and what to do instead.
  const status = $('status');
  status.classList.add('script');
  let policyRefused = false;
  document.addEventListener('securitypolicyviolation', (e) => {
    if (e.blockedURI === 'wasm-eval' || /wasm|eval/.test(e.sample || ''))
      policyRefused = true;
  });

  async function whyNotStarted(error) {
    const text = String((error && error.message) || error);
    if (!oneFile && location.protocol === 'file:')
      return TEXTS.fileUrl;
    if (typeof WebAssembly !== 'object')
      return TEXTS.noWasm;
    if (oneFile)
      return TEXTS.other(text); // it has all its files in itself
    if (policyRefused || /Content.Security.Policy|wasm-unsafe-eval/i.test(text))
      return TEXTS.policy;
    for (const file of ['kalorix.js', 'kalorix.wasm']) {
      try {
        const r = await fetch(file, { cache: 'no-store' });
        if (!r.ok)
          return TEXTS.missing(file);
        if (/html/i.test(r.headers.get('Content-Type') || ''))
          return TEXTS.wrongFile(file);
      } catch (e) {
        break; // the server cannot be reached: the reason says it
      }
    }
    return TEXTS.other(text);
  }

  async function notStarted(error) {
    const why = await whyNotStarted(error);
    const title = document.createElement('h1');
    title.textContent = TEXTS.notStarted;
    const text = document.createElement('p');
    text.textContent = why;
    status.replaceChildren(title, text);
    status.classList.add('failed');
    status.hidden = false;
    $('app').hidden = true;
  }

  async function start() {
    // The folder's page cannot fetch its files from a disk; the one file has them.
    if (!oneFile && location.protocol === 'file:')
      throw new Error('file:');
    // Each part's end is marked for the page's benchmarks.
    const marked = (name, promise) => promise.then((v) => {
      performance.mark(`kalorix-${name}`);
      return v;
    });
    performance.mark('kalorix-boot');
    const [m] = await Promise.all([
      marked('module', moduleOptions().then((options) => KalorixModule(options))),
      marked('pictures', loadPictures()),
      marked('fonts', loadFonts()),
      marked('letters', loadLetters()),
    ]);
    mod = m;
    program(m); // to the parts that call it
    K.module = m; // for the benchmarks
    wireBench();
    wireKeys();
    const languages = JSON.parse(mod.UTF8ToString(mod._kalorix_languages()));
    mod._kalorix_set_language(languages.indexOf(KalorixLang.code));
    mod._kalorix_start();
    await openAtStart(); // a link's bench, else the tab's own
    // Another language while the program runs: it takes the new texts and
    // describes the window anew; the bench and its timers go on.
    KalorixLang.onChange((code) => {
      closeMenus();
      hideHint();
      mod._kalorix_set_language(languages.indexOf(code));
    });
    K.started = performance.now();
    status.hidden = true;
    if (window.AudioContext)
      requestAnimationFrame(prepareAudio); // after the first frame
  }

  // A deferred script runs once the page is parsed, after kalorix.js.
  K.ready = start().catch(notStarted);
})();
