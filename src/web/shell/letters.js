// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Fonts and letters: the fonts loaded before the program starts, the
// letters the program draws with, made at build time or by the browser.
// Gives loadFonts() and loadLetters() to the start; Kalorix.renderText and
// Kalorix.lastTextInk to the program.
const KalorixLetters = (() => {
  const K = Kalorix;

  // The desktop's fonts by the names the program asks for.
  const FAMILIES = { 'MS Sans Serif': '"Kalorix Sans"', Arial: '"Kalorix Arial"' };
  const fontFor = (family, px, bold) => `${bold ? 'bold ' : ''}${px}px ${FAMILIES[family] || FAMILIES['MS Sans Serif']}`;

  // The stopwatch's letters are needed before the program starts; the menu's
  // and the hints' font may come while the bench is already shown.
  // A font that cannot be had stops nothing: the browser's own stands in.
  function loadFonts() {
    const { fontReady } = KalorixPage;
    fontReady('Kalorix Sans').then(() => document.fonts.load(fontFor('MS Sans Serif', 12, false), 'Θα')).catch(() => {});
    return fontReady('Kalorix Arial').then(() => document.fonts.load(fontFor('Arial', 11, true), '0:')).catch(() => {});
  }

  // Other letters without antialiasing: each character at a whole-pixel
  // advance, as hinted text is laid out, and inked where the browser's
  // coverage is at least half.
  const textCanvas = document.createElement('canvas');
  const textCtx = textCanvas.getContext('2d', { willReadFrequently: true });
  let lastInk = new Uint8Array(0);

  // letters.json: the letters of the fonts and sizes the program draws
  // with, made at build time as the desktop makes them (make_letters.py).
  const letterFaces = new Map();

  async function loadLetters() {
    try {
      const r = await KalorixPage.fetchFile('letters.json');
      if (r.ok)
        for (const face of (await r.json()).faces)
          letterFaces.set(fontFor(face.family, face.px, face.bold), face);
    } catch (e) { /* the browser draws them all */ }
  }

  // A line from the made letters, each at its hinted whole-pixel advance, in
  // a cell as wide as the design advances add up to; null when one is missing.
  function composeText(face, text) {
    const chars = Array.from(text);
    if (!chars.every((ch) => face.glyphs[ch]))
      return null;
    const width = Math.floor(chars.reduce((w, ch) => w + face.glyphs[ch][1], 0) + 0.5);
    const height = face.height;
    const ink = new Uint8Array(Math.max(0, width * height));
    let x = 0;
    for (const ch of chars) {
      const [advance, , left, top, w, rows, hex] = face.glyphs[ch];
      const pitch = (w + 7) >> 3;
      for (let j = 0; j < rows; ++j)
        for (let i = 0; i < w; ++i) {
          const byte = parseInt(hex.substr(2 * (j * pitch + (i >> 3)), 2), 16);
          const px = x + left + i, py = face.ascent - top + j;
          if ((byte & (0x80 >> (i & 7))) && px >= 0 && px < width && py >= 0 && py < height)
            ink[py * width + px] = 1;
        }
      x += advance;
    }
    return { width, height, ink };
  }

  // The stopwatch draws the same digits ten times a second: letters once
  // made are kept.
  const madeText = new Map();

  K.renderText = (family, px, bold, text) => {
    const font = fontFor(family, px, bold);
    const key = `${font}\n${text}`;
    const made = madeText.get(key);
    if (made) {
      lastInk = made.ink;
      return made;
    }
    const face = letterFaces.get(font);
    const t = (face && composeText(face, text)) || makeText(font, text);
    if (madeText.size >= 256)
      madeText.delete(madeText.keys().next().value);
    if (face || document.fonts.check(font, text))
      madeText.set(key, t); // not letters of a stand-in font
    lastInk = t.ink;
    return t;
  };

  function makeText(font, text) {
    textCtx.font = font;
    const chars = Array.from(text);
    const advances = chars.map((ch) => Math.round(textCtx.measureText(ch).width));
    const m = textCtx.measureText(text || ' ');
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    const height = ascent + Math.ceil(m.fontBoundingBoxDescent);
    const width = advances.reduce((a, b) => a + b, 0);
    const ink = new Uint8Array(Math.max(0, width * height));
    if (width <= 0 || height <= 0)
      return { width, height, ink };
    textCanvas.width = width;
    textCanvas.height = height;
    textCtx.font = font;
    textCtx.fillStyle = '#000';
    textCtx.textBaseline = 'alphabetic';
    let x = 0;
    chars.forEach((ch, i) => {
      textCtx.fillText(ch, x, ascent);
      x += advances[i];
    });
    const data = textCtx.getImageData(0, 0, width, height).data;
    for (let i = 0; i < ink.length; ++i)
      ink[i] = data[4 * i + 3] >= 128 ? 1 : 0;
    return { width, height, ink };
  }
  K.lastTextInk = () => lastInk;

  return { loadFonts, loadLetters };
})();
