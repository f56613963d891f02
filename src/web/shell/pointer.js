// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The pointer on the bench: a mouse's buttons and moves, fingers and a pen,
// a finger scrolling the bench, and the cursors. Gives wireBench() to the
// start, cancelDrag(e) to the keys; Kalorix.setDragCursor and
// setBenchCursor to the program.
const KalorixPointer = (() => {
  const K = Kalorix;
  const { $, view } = KalorixPage;
  const { hideHint, hintRest } = KalorixHints;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  // Mouse kinds and buttons as the program numbers them.
  const PRESS = 0, MOVE = 1, RELEASE = 2, LEAVE = 3;
  const BUTTONS = [[1, 0], [2, 1], [4, 2]]; // pointer event bit, program's button
  const crHandPoint = -21, crDrag = -12, crNoDrop = -13;

  K.setDragCursor = (c) => {
    const root = document.documentElement;
    root.classList.toggle('drag-accept', c === crDrag);
    root.classList.toggle('drag-refuse', c === crNoDrop);
  };
  K.setBenchCursor = (c) => $('scroller').classList.toggle('hand', c === crHandPoint);

  const scroller = () => $('scroller');
  let held = 0; // buttons the program has been told are down
  let last = { x: NaN, y: NaN };

  function contentPoint(e) {
    const s = scroller();
    // The page's points (CSS pixels of the viewport) into the program's.
    const r = s.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) / view.unit), y = Math.floor((e.clientY - r.top) / view.unit);
    return { x: x + Math.round(s.scrollLeft), y: y + Math.round(s.scrollTop), inside: x >= 0 && y >= 0 && x < s.clientWidth && y < s.clientHeight };
  }

  function shiftBits(e, buttons) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (buttons & 1 ? 8 : 0) | (buttons & 2 ? 16 : 0) | (buttons & 4 ? 32 : 0);
  }

  // The program hears of every button that went down or up since it was
  // last told, releases first, then presses; a move first. Presses count
  // only when they come to the workbench: a button pressed elsewhere and
  // brought over it belongs to where it was pressed, as with a toolkit's
  // implicit grab.
  function tell(e, p, { moved = false, presses = false } = {}) {
    const now = e.buttons & 7;
    if (moved && (p.x !== last.x || p.y !== last.y))
      mod._kalorix_mouse(MOVE, 0, shiftBits(e, held), p.x, p.y, e.timeStamp);
    last = { x: p.x, y: p.y };
    for (const [bit, button] of BUTTONS)
      if ((held & bit) && !(now & bit)) {
        held &= ~bit;
        mod._kalorix_mouse(RELEASE, button, shiftBits(e, held), p.x, p.y, e.timeStamp);
      }
    if (!presses)
      return;
    for (const [bit, button] of BUTTONS)
      if (!(held & bit) && (now & bit)) {
        held |= bit;
        mod._kalorix_mouse(PRESS, button, shiftBits(e, held), p.x, p.y, e.timeStamp);
      }
  }

  function benchHint(x, y) {
    const s = scroller();
    const p = contentPoint({ clientX: x, clientY: y });
    if (!p.inside)
      return null;
    const json = mod.UTF8ToString(mod._kalorix_hint_at(p.x, p.y));
    if (!json)
      return null;
    const h = JSON.parse(json);
    const r = s.getBoundingClientRect(), u = view.unit;
    const dx = Math.round(s.scrollLeft), dy = Math.round(s.scrollTop);
    return {
      text: h.text,
      rect: { left: r.left + (h.left - dx) * u, top: r.top + (h.top - dy) * u, right: r.left + (h.right - dx) * u, bottom: r.top + (h.bottom - dy) * u },
    };
  }

  // Fingers, and a pen's tip, go to the program's own touch rules, which
  // make mouse buttons of them (a tap clicks, a touch moved at once moves,
  // one held still a moment picks the item up as the right button does);
  // only the first finger counts. A pen's barrel button is the right button
  // as before, and a pen above the bench is a mouse with no button down.
  const TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;
  const touching = new Set(); // pointers down on the bench as touches
  const isTouchDown = (e) => (e.pointerType === 'touch' || e.pointerType === 'pen') && (e.buttons & 7) === 1;

  function touchTaken(e) {
    if (panEnd(e))
      return;
    if (touching.delete(e.pointerId))
      mod._kalorix_touch(TOUCH_CANCEL, e.pointerId, 0, 0, e.timeStamp);
    else if (e.pointerType !== 'touch')
      cancelDrag(e);
  }

  // A finger put down where no item lies, with no other finger at work,
  // scrolls the bench as it moves (the program never hears of it), so that
  // an item beyond the edge can be brought into reach; other fingers are
  // ignored meanwhile. A finger on an item is the program's as above.
  const pan = { id: null, x: 0, y: 0, left: 0, top: 0 };

  function panStart(e, p) {
    if (e.pointerType !== 'touch')
      return false;
    if (pan.id === null && (touching.size || mod._kalorix_item_at(p.x, p.y)))
      return false;
    e.preventDefault();
    if (pan.id !== null)
      return true; // a second finger while one scrolls
    const s = scroller();
    hideHint();
    s.setPointerCapture(e.pointerId);
    Object.assign(pan, { id: e.pointerId, x: e.clientX, y: e.clientY, left: s.scrollLeft, top: s.scrollTop });
    return true;
  }

  function panMove(e) {
    if (e.pointerId !== pan.id)
      return false;
    const s = scroller();
    s.scrollLeft = Math.round(pan.left - (e.clientX - pan.x) / view.unit);
    s.scrollTop = Math.round(pan.top - (e.clientY - pan.y) / view.unit);
    return true;
  }

  function panEnd(e) {
    if (e.pointerId !== pan.id)
      return false;
    pan.id = null;
    return true;
  }

  function wireBench() {
    const s = scroller();
    s.addEventListener('pointerdown', (e) => {
      const p = contentPoint(e);
      if (isTouchDown(e) || e.pointerType === 'touch') {
        if (!p.inside || !isTouchDown(e) || panStart(e, p))
          return;
        e.preventDefault();
        hideHint();
        s.setPointerCapture(e.pointerId);
        touching.add(e.pointerId);
        mod._kalorix_touch(TOUCH_DOWN, e.pointerId, p.x, p.y, e.timeStamp);
        return;
      }
      if (!p.inside && !held)
        return; // the scroll bars
      e.preventDefault();
      hideHint();
      // The item pressed keeps the pointer until every button is up.
      if (!s.hasPointerCapture(e.pointerId))
        s.setPointerCapture(e.pointerId);
      tell(e, p, { presses: true });
    });
    s.addEventListener('pointermove', (e) => {
      const p = contentPoint(e);
      if (panMove(e))
        return;
      if (touching.has(e.pointerId)) {
        mod._kalorix_touch(TOUCH_MOVE, e.pointerId, p.x, p.y, e.timeStamp);
        return;
      }
      if (e.pointerType === 'touch')
        return;
      if (!held && !(e.buttons & 7) && !p.inside) {
        leave(e);
        return;
      }
      // A second button pressed while one is held comes as a move.
      tell(e, p, { moved: true, presses: held !== 0 && e.button >= 0 });
      if (!held)
        hintRest(e.clientX, e.clientY, benchHint);
    });
    s.addEventListener('pointerup', (e) => {
      const p = contentPoint(e);
      if (panEnd(e))
        return;
      if (touching.delete(e.pointerId))
        mod._kalorix_touch(TOUCH_UP, e.pointerId, p.x, p.y, e.timeStamp);
      else if (e.pointerType !== 'touch')
        tell(e, p);
    });
    s.addEventListener('pointercancel', touchTaken);
    s.addEventListener('lostpointercapture', touchTaken);
    s.addEventListener('pointerleave', (e) => {
      if (!held && e.pointerType !== 'touch' && !touching.has(e.pointerId))
        leave(e);
    });
    s.addEventListener('scroll', () => {
      hideHint();
      const [x, y, w, h] = K.viewport();
      mod._kalorix_scrolled(x, y, w, h);
    });
  }

  // Input goes to the program with its time stamp (on the clock of
  // performance.now()): the ticks due by then run first, so that a press
  // handled late, behind a busy page, acts on the bench as it was when it
  // was made.
  function leave(e) {
    hideHint();
    last = { x: NaN, y: NaN };
    mod._kalorix_mouse(LEAVE, 0, 0, 0, 0, e ? e.timeStamp : -1);
  }

  function cancelDrag(e) {
    mod._kalorix_cancel_drag(e ? e.timeStamp : -1);
  }

  return { wireBench, cancelDrag };
})();
