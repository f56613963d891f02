// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// "Εικόνα πάγκου…": the program's picture of the whole bench at the zoom on
// the screen, its pixels put into a canvas as they are and encoded by the
// browser as PNG, downloaded and copied to the clipboard where the browser
// lets a page (ClipboardItem, with the click's activation). Gives
// KalorixPicture: command, words() (the program's words for it and for the
// About box) to documents.js; Kalorix.pictureMade to the program;
// Kalorix.pictureCopied, whether the clipboard took the last picture (a
// promise, for the tests).
const KalorixPicture = (() => {
  const K = Kalorix;
  const { view } = KalorixPage;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  const words = () => JSON.parse(mod.UTF8ToString(mod._kalorix_words()));

  let made = null;
  K.pictureMade = (rgba, width, height) => { made = { rgba, width, height }; };

  // The picture as a canvas, or null with no bench.
  function canvas() {
    made = null;
    mod._kalorix_picture(view.zoom);
    if (!made)
      return null;
    const c = document.createElement('canvas');
    c.width = made.width;
    c.height = made.height;
    c.getContext('2d').putImageData(new ImageData(made.rgba, made.width, made.height), 0, 0);
    made = null;
    return c;
  }

  const png = (c) => new Promise((resolve, reject) => {
    c.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('PNG'))), 'image/png');
  });

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  async function run() {
    const w = words();
    try {
      const c = canvas();
      if (!c)
        return;
      const blob = png(c);
      // Given the promise at once, while the click's activation lasts, as
      // the link's copy is (files.js); refused quietly where not allowed.
      const clip = navigator.clipboard;
      if (clip && clip.write && window.ClipboardItem) {
        try {
          K.pictureCopied = clip.write([new ClipboardItem({ 'image/png': blob })]).then(() => true, () => false);
        } catch (e) {
          K.pictureCopied = Promise.resolve(false);
        }
      }
      download(await blob, w.pictureFile);
    } catch (e) {
      K.showMessage(w.pictureNotSaved + String((e && e.message) || e));
    }
  }

  return { command: { name: 'picture', get caption() { return words().picture; }, run }, words };
})();
