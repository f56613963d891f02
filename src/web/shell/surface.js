// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The bench's drawing surface: the canvas under the scrolling element, the
// program's frames drawn on it. Gives Kalorix.requestFrame, setContentSize,
// viewport, blit, benchReset to the program (Kalorix.firstPaint to the
// benchmarks).
(() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  const scroller = () => $('scroller');

  // The canvas hands its drawing to an OffscreenCanvas where the browser has
  // one. Its pictures go to the screen on their own, without a frame of the
  // whole page: the page's layout, paint and compositor have nothing to do
  // when the flames move, which costs a browser with software compositing
  // about a third of its CPU at 20 frames a second. Drawn as soon as the
  // program's event is over. Elsewhere the canvas is drawn at the next
  // animation frame.
  let surface = null; // the canvas, or its offscreen stand-in
  let canvasCtx = null;
  let frameAsked = false;

  function benchSurface() {
    if (!surface) {
      const canvas = $('canvas');
      surface = canvas.transferControlToOffscreen && !flatWindow() ? canvas.transferControlToOffscreen() : canvas;
      if (flatWindow())
        $('sizer').style.willChange = 'auto';
    }
    return surface;
  }

  // WebKit draws a scaled element that holds a layer of its own (an
  // offscreen or accelerated canvas, a will-change) at one device pixel a
  // CSS pixel and smooths it up to the zoom: the strip, its icons and the
  // menus came out blurred. There the window keeps no layer of its own: the
  // bench draws to the page's canvas, in software, at animation frames.
  function flatWindow() {
    return navigator.vendor === 'Apple Computer, Inc.';
  }

  function frame() {
    frameAsked = false;
    mod._kalorix_frame();
  }

  K.requestFrame = () => {
    if (frameAsked)
      return;
    frameAsked = true;
    if (benchSurface() !== $('canvas'))
      queueMicrotask(frame);
    else
      requestAnimationFrame(frame);
  };

  K.setContentSize = (w, h) => {
    const s = $('sizer').style;
    s.width = `${w}px`;
    s.height = `${h}px`;
  };

  // Scroll position and visible size; the canvas follows the visible size.
  K.viewport = () => {
    const s = scroller();
    const w = s.clientWidth, h = s.clientHeight;
    const target = benchSurface();
    if (target.width !== w || target.height !== h) {
      target.width = w;
      target.height = h;
      const style = $('canvas').style;
      style.width = `${w}px`;
      style.height = `${h}px`;
      canvasCtx = null;
    }
    return [Math.round(s.scrollLeft), Math.round(s.scrollTop), w, h];
  };

  K.blit = (rgba, w, h, x, y) => {
    if (!canvasCtx)
      canvasCtx = benchSurface().getContext('2d', { alpha: false, willReadFrequently: flatWindow() });
    canvasCtx.putImageData(new ImageData(rgba, w, h), x, y);
    if (K.firstPaint === undefined)
      K.firstPaint = performance.now();
  };

  K.benchReset = () => {
    const s = scroller();
    s.scrollLeft = 0;
    s.scrollTop = 0;
    K.setBenchCursor(0);
  };
})();
