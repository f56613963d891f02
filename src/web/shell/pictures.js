// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The item pictures, decoded before the program starts.
// Gives loadPictures() to the start; Kalorix.picture to the program.
const KalorixPictures = (() => {
  const K = Kalorix;

  const pictures = new Map();

  // pictures.bin: a text header ("KALORIX-PICTURES 1", a line "NAME SIZE"
  // for each picture, an empty line), then the PNG files one after another.
  // A picture that is missing or cannot be decoded is simply not there: the
  // item says it could not load its picture.
  async function loadPictures() {
    let bytes;
    try {
      const r = await KalorixPage.fetchFile('pictures.bin');
      if (!r.ok)
        return;
      bytes = new Uint8Array(await r.arrayBuffer());
    } catch (e) {
      return;
    }
    let end = 0;
    while (end + 1 < bytes.length && !(bytes[end] === 10 && bytes[end + 1] === 10))
      ++end;
    const lines = new TextDecoder().decode(bytes.subarray(0, end)).split('\n');
    if (lines.shift() !== 'KALORIX-PICTURES 1')
      return;
    let at = end + 2;
    const decoded = await Promise.all(lines.map((line) => {
      const [name, size] = line.split(' ');
      const png = bytes.subarray(at, at + Number(size));
      at += Number(size);
      return createImageBitmap(new Blob([png], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
        .then((image) => ({ name, image }), () => null);
    }));
    // Their pixels read through one canvas: a canvas for each costs more
    // than the decoding.
    const ok = decoded.filter((d) => d);
    const c = document.createElement('canvas');
    c.width = Math.max(1, ...ok.map((d) => d.image.width));
    c.height = Math.max(1, ...ok.map((d) => d.image.height));
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.globalCompositeOperation = 'copy';
    for (const { name, image } of ok) {
      ctx.drawImage(image, 0, 0);
      pictures.set(name, { width: image.width, height: image.height, data: ctx.getImageData(0, 0, image.width, image.height).data });
      image.close();
    }
  }

  K.picture = (name) => pictures.get(name) || null;

  return { loadPictures };
})();
