// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Fingers on the page through the browser's own touch input, in the
// window's client coordinates: Chromium's over its DevTools protocol
// (Input.dispatchTouchEvent: the browser makes touch and pointer events of
// it as of a touch screen), Firefox's as WebDriver BiDi's touch pointers;
// and a pen through Chromium's mouse input with the pen's pointer type.

const { BROWSER, sleep } = require('./lib');

// Long enough past the program's half-second hold, on a busy machine too.
const HOLD_MS = 900;

async function fingers(w) {
  if (BROWSER === 'firefox')
    return gestures(w, bidiFingers(w));
  const cdp = await w.page.context().newCDPSession(w.page);
  const down = new Map(); // id -> client point
  const point = (id, p) => ({ x: w.app.x + p.x, y: w.app.y + p.y, id, radiusX: 5, radiusY: 5, force: 1 });
  // A start or a move lists every finger down; Chromium takes the fingers
  // an end lists as the ones lifted.
  const send = (type, lifted) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: lifted ? [point(lifted[0], lifted[1])] : [...down].map(([id, p]) => point(id, p)),
  });
  return gestures(w, {
    async down(x, y, id = 1) {
      down.set(id, { x, y });
      await send('touchStart');
    },
    async move(x, y, id = 1) {
      down.set(id, { x, y });
      await send('touchMove');
    },
    async up(id = 1) {
      const p = down.get(id);
      down.delete(id);
      await send('touchEnd', [id, p]);
    },
  });
}

// Each finger a touch pointer of WebDriver BiDi's input actions.
function bidiFingers(w) {
  const act = (id, actions) => w.page.performActions([{ type: 'pointer', id: `finger${id}`, parameters: { pointerType: 'touch' }, actions }]);
  const at = (x, y) => ({ type: 'pointerMove', x: w.app.x + x, y: w.app.y + y });
  return {
    down: (x, y, id = 1) => act(id, [at(x, y), { type: 'pointerDown', button: 0 }]),
    move: (x, y, id = 1) => act(id, [at(x, y)]),
    up: (id = 1) => act(id, [{ type: 'pointerUp', button: 0 }]),
  };
}

// Taps, drags and menu choices made of a finger's down, move and up.
function gestures(w, f) {
  Object.assign(f, {
    async tap(x, y) {
      await f.down(x, y);
      await f.up();
      await w.frames();
    },
    // From (x1, y1) to (x2, y2) in steps, the first a few pixels as a
    // finger starts; `hold` ms still before the first move.
    async drag(x1, y1, x2, y2, { hold = 0, steps = 10, id = 1 } = {}) {
      await f.down(x1, y1, id);
      if (hold)
        await sleep(hold);
      await f.move(x1 + 2, y1 + 2, id);
      for (let i = 1; i <= steps; ++i)
        await f.move(x1 + Math.trunc((x2 - x1) * i / steps), y1 + Math.trunc((y2 - y1) * i / steps), id);
      await f.up(id);
      await w.frames();
    },
    // Held still until the item is picked up, then dragged: the right
    // button's drag.
    async holdDrag(x1, y1, x2, y2, opts = {}) {
      await f.drag(x1, y1, x2, y2, { hold: HOLD_MS, ...opts });
    },
    // Chooses a command of the apparatus menu by finger: a tap on the
    // apparatus button, then on the entry.
    async create(caption) {
      await f.tap(18, 54);
      const item = w.page.locator('.menu[data-name="Substancespopup"] .item', { hasText: caption }).first();
      await item.waitFor();
      const r = await item.boundingBox();
      await f.tap(r.x + r.width / 2 - w.app.x, r.y + r.height / 2 - w.app.y);
      if (await w.page.locator('.menu').count())
        throw new Error(`a menu is still open after choosing ${caption}`);
    },
  });
  return f;
}

// A pen through Chromium's mouse input with the pen's pointer type: the tip
// is the left button, the barrel button the right one.
async function pen(w) {
  const cdp = await w.page.context().newCDPSession(w.page);
  let at = { x: 0, y: 0 };
  let buttons = 0;
  const BITS = { left: 1, right: 2 };
  const send = (type, button = 'none') => cdp.send('Input.dispatchMouseEvent', {
    type, x: w.app.x + at.x, y: w.app.y + at.y, button, buttons, clickCount: type === 'mouseMoved' ? 0 : 1,
    pointerType: 'pen', force: buttons ? 0.5 : 0,
  });
  const p = {
    async move(x, y) {
      at = { x, y };
      await send('mouseMoved');
    },
    async down(button = 'left') {
      buttons |= BITS[button];
      await send('mousePressed', button);
    },
    async up(button = 'left') {
      buttons &= ~BITS[button];
      await send('mouseReleased', button);
    },
    async drag(x1, y1, x2, y2, { button = 'left', hold = 0, steps = 10 } = {}) {
      await p.move(x1, y1);
      await p.down(button);
      if (hold)
        await sleep(hold);
      await p.move(x1 + 2, y1 + 2);
      for (let i = 1; i <= steps; ++i)
        await p.move(x1 + Math.trunc((x2 - x1) * i / steps), y1 + Math.trunc((y2 - y1) * i / steps));
      await p.up(button);
      await w.frames();
    },
  };
  return p;
}

module.exports = { fingers, pen, HOLD_MS };
