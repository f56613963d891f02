// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page's side of the program: it decodes the pictures and loads the
// fonts, starts the program (kalorix.js / kalorix.wasm), builds the tool
// strip and the menu from the program's description of its window, and
// hands the program the pointer, the keyboard, timer wake-ups and animation
// frames. The program calls back through the global Kalorix for what only
// the browser can do: the clock, letters, sound, message boxes, cursors.
// The parts are loaded in order (index.html), one concern each
// (docs/ARCHITECTURE.md lists them); each is a closure that gives the later
// ones only what it names, as a top-level const (seen by the later scripts,
// no property of the window). This one is the global the program and the
// tests' hooks call, to which each part adds its members, and what all the
// parts share.

const Kalorix = {};

const KalorixPage = (() => {
  const $ = (id) => document.getElementById(id);

  // The page's own words, all here (the program's come from the program), in
  // the page's language where lang.js came (a page missing it speaks Greek),
  // read when shown: the language may change while the page runs.
  // (A top-level const of another script is no property of the window.)
  const hasLang = () => typeof KalorixLang !== 'undefined';
  const tr = (text) => (hasLang() ? KalorixLang.tr(text) : text);
  const TEXTS = {
    get zoomIn() { return tr('Μεγαλύτερο'); },
    get zoomOut() { return tr('Μικρότερο'); },
    get fullScreen() { return tr('Πλήρης οθόνη'); },
    get bench() { return tr('Πάγκος εργαστηρίου'); },
    get benchKeys() { return tr('Tab: από αντικείμενο σε αντικείμενο. Βέλη: μετακίνηση. Enter: κλικ. Shift+F10: σήκωμα, και μετά Tab ως τη θέση και Enter για απόθεση ή Escape για επιστροφή.'); },
    get languages() { return tr('Γλώσσα'); },
    get notStarted() { return tr('Το πρόγραμμα δεν ξεκίνησε'); },
    get fileUrl() { return tr('Η σελίδα άνοιξε ως αρχείο (file://), και έτσι ο φυλλομετρητής δεν αφήνει το πρόγραμμα να φορτώσει τα αρχεία του. Ανοίξτε τη μέσω διακομιστή web, με διεύθυνση που αρχίζει από http:// ή https://. Χωρίς διακομιστή, ανοίξτε αντί γι’ αυτήν το kalorix.html: όλο το πρόγραμμα σε ένα αρχείο, που ανοίγει με διπλό κλικ, και από στικάκι USB, χωρίς διαδίκτυο. Το δίνει η διανομή του προγράμματος, δίπλα στον φάκελο της σελίδας.'); },
    // TRANSLATORS: %s is the name of a file of the page, e.g. kalorix.wasm.
    missing: (file) => tr('Ο διακομιστής δεν βρήκε το αρχείο «%s». Αντιγράψτε ξανά ολόκληρο τον φάκελο του προγράμματος στον διακομιστή και ανανεώστε τη σελίδα.').replace('%s', file),
    // TRANSLATORS: %s is the name of a file of the page, e.g. kalorix.wasm.
    wrongFile: (file) => tr('Ο διακομιστής έστειλε μια σελίδα αντί για το αρχείο «%s». Αντιγράψτε ξανά ολόκληρο τον φάκελο του προγράμματος στον διακομιστή και ανανεώστε τη σελίδα.').replace('%s', file),
    get policy() { return tr('Η πολιτική ασφαλείας του διακομιστή (Content-Security-Policy) δεν επιτρέπει το WebAssembly. Ο διαχειριστής του διακομιστή πρέπει να προσθέσει \'wasm-unsafe-eval\' στο script-src της πολιτικής.'); },
    get noWasm() { return tr('Αυτός ο φυλλομετρητής δεν εκτελεί WebAssembly. Ανοίξτε τη σελίδα σε μια σύγχρονη έκδοση του Chrome, Edge, Firefox ή Safari.'); },
    // TRANSLATORS: %s is the browser's own words for what went wrong.
    other: (why) => tr('Ανανεώστε τη σελίδα· αν το πρόβλημα μένει, δείξτε στον διαχειριστή του διακομιστή αυτό το μήνυμα: %s').replace('%s', why),
  };

  // The zoom (layout.js sets it): each of the program's pixels is zoom
  // device pixels, unit of the page's points.
  const view = { zoom: 1, unit: 1, chosen: Number(new URLSearchParams(location.search).get('zoom')) || 0 };

  // The program (kalorix.js's module), handed to the parts that call it
  // once it has loaded: nothing calls it before.
  const takers = [];
  const onProgram = (take) => takers.push(take);
  const program = (m) => takers.forEach((take) => take(m));

  // The page's files: fetched from its folder, or in the one-file page
  // (kalorix.html, opened from a disk where nothing can be fetched) taken
  // from the page itself: each file's bytes in base64 in a data block
  // (<script type="application/x-kalorix-file" data-name=NAME>, its name in
  // the folder), and in kalorixFiles the address the page is published at,
  // if any, and the fonts, which the folder's style names (fontReady).
  const ONE_FILE = self.kalorixFiles || null;
  const oneFile = ONE_FILE !== null;
  const publicUrl = (ONE_FILE && ONE_FILE.publicUrl) || '';
  const blocks = new Map();
  if (oneFile)
    for (const b of document.querySelectorAll('script[type="application/x-kalorix-file"]'))
      blocks.set(b.dataset.name, b);
  const TYPES = { png: 'image/png', svg: 'image/svg+xml', wav: 'audio/wav', json: 'application/json' };
  // A block's bytes, unpacked where it is compressed (data-gzip).
  const fromBase64 = Uint8Array.fromBase64 || ((text) => {
    const chars = atob(text);
    const bytes = new Uint8Array(chars.length);
    for (let i = 0; i < chars.length; ++i)
      bytes[i] = chars.charCodeAt(i);
    return bytes;
  });
  async function bytesOf(name) {
    const b = blocks.get(name);
    const bytes = fromBase64(b.textContent);
    if (!('gzip' in b.dataset))
      return bytes;
    const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  }
  const fetchFile = (name, init) => {
    if (!oneFile)
      return fetch(name, init);
    if (!blocks.has(name))
      return Promise.resolve(new Response(null, { status: 404 }));
    return bytesOf(name).then((bytes) => new Response(bytes));
  };
  // An address for an element's src: the file's own, or its bytes in it.
  const fileUrl = (name) => (blocks.has(name) && !('gzip' in blocks.get(name).dataset)
    ? `data:${TYPES[name.split('.').pop()] || 'application/octet-stream'};base64,${blocks.get(name).textContent}` : name);
  // What the program's module is given: in the one file, its WebAssembly.
  const moduleOptions = async () => (oneFile ? { wasmBinary: await bytesOf('kalorix.wasm') } : {});
  // A font of the style, there to be loaded: the one file's made from its
  // bytes once asked for.
  const faces = new Map();
  const fontReady = (family) => {
    const f = oneFile && ONE_FILE.fonts.find((face) => face.family === family);
    if (!f)
      return Promise.resolve();
    if (!faces.has(family))
      faces.set(family, bytesOf(f.file).then((bytes) => {
        document.fonts.add(new FontFace(f.family, bytes, { weight: f.weight }));
      }));
    return faces.get(family);
  };

  return { $, hasLang, tr, TEXTS, view, onProgram, program, oneFile, publicUrl, fetchFile, fileUrl, moduleOptions, fontReady };
})();
