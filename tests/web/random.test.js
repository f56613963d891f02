// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// A long random session in the browser with real pointer and keyboard
// input, checked after every single event with the program's own check of
// the bench (links both ways, one bin, timers only where they are needed, the
// heat model sane, sound only while a burner burns, no drag without a
// button) and at the page's audio graph (never more than one sound, none
// while the program plays none). A session is fully determined by its seed
// in what it does; real time passes between the events.
//
//   KALORIX_WEB_SEED=7 KALORIX_WEB_EVENTS=5000 node --test random.test.js
const test = require('node:test');
const assert = require('node:assert/strict');
const { CANNOT, open, sleep } = require('./lib');

// mulberry32: a small seeded generator, the same on every machine.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const COMMANDS = [ // apparatus for the experiment comes up more often than the aids
  ['Θερμοσκοπικό χαρτί', null, 4], ['Λύχνος', null, 6], ['Χρονόμετρο', null, 2], ['Χάρακας', null, 1],
  ['\'Ελασμα αργιλίου', null, 2], ['Έλασμα σιδήρου', null, 2], ['Έλασμα χαλκού', null, 2],
  ['Γυάλινη ράβδος', null, 3], ['Έλασμα ψευδαργύρου', null, 2], ['Ράβδος γραφίτη', null, 2],
  ['Ετικέτες', '"Αργίλιο"', 1], ['Ετικέτες', '"Γυαλί"', 1], ['Ετικέτες', '"Γραφίτης"', 1],
];
const SLOTS = [0, 1, 2, 3, 4, 5].map((k) => ({ left: 4 + 45 * k, top: 1, right: 48 + 45 * k, bottom: 138 }));
const SWITCH = { left: 6, top: 104, right: 30, bottom: 118 };
const CLOCK_BUTTON = { left: 14, top: 26, right: 25, bottom: 37 };

class Session {
  constructor(w, seed, events) {
    Object.assign(this, { w, rnd: generator(seed), target: events, done: 0, history: [], held: new Set() });
    this.pointer = { x: 300, y: 200 };
    this.counts = { docked: 0, attached: 0, binned: 0, lit: 0, broomed: 0 };
  }

  rand(n) { return n <= 1 ? 0 : Math.floor(this.rnd() * n); }
  range(lo, hi) { return lo + this.rand(hi - lo + 1); }
  chance(percent) { return this.rand(100) < percent; }
  any(list) { return list.length ? list[this.rand(list.length)] : null; }

  async refresh() {
    this.state = await this.w.state();
    this.scroll = await this.w.page.evaluate(() => {
      const s = document.getElementById('scroller');
      return { x: Math.round(s.scrollLeft), y: Math.round(s.scrollTop), w: s.clientWidth, h: s.clientHeight };
    });
  }
  items(kind, pred = () => true) { return this.state.items.filter((i) => (!kind || i.kind === kind) && pred(i)); }
  // A point of an item, in client coordinates.
  at(item, x, y) { return { x: 36 + item.left + x - this.scroll.x, y: item.top + y - this.scroll.y }; }
  inItem(item) { return this.at(item, this.rand(item.width), this.rand(item.height)); }
  inRect(item, r) { return this.at(item, this.range(r.left, r.right - 1), this.range(r.top, r.bottom - 1)); }
  anywhere() {
    const roll = this.rand(100);
    if (roll < 50 && this.state.items.length)
      return this.inItem(this.any(this.state.items));
    if (roll < 60 && this.items('burner').length)
      return this.inRect(this.any(this.items('burner')), SWITCH);
    if (roll < 65 && this.items('stopwatch').length)
      return this.inRect(this.any(this.items('stopwatch')), CLOCK_BUTTON);
    if (roll < 90)
      return { x: this.rand(576), y: this.rand(343) };
    // Beyond an edge of the window.
    return { x: this.range(-80, 656), y: this.chance(50) ? this.range(-80, -1) : this.range(343, 420) };
  }
  // Presses that would land on the strip or the scroll bars land just left of the window.
  offChrome(p) {
    const inWindow = p.x >= 0 && p.y >= 0 && p.x < 576 && p.y < 343;
    const onBench = p.x >= 36 && p.x < 36 + this.scroll.w && p.y < this.scroll.h;
    return inWindow && !onBench ? { x: -1 - this.rand(40), y: p.y } : p;
  }

  note(line) {
    this.history.push(line);
    if (this.history.length > 16)
      this.history.shift();
  }

  async event(what, act) {
    if (this.done >= this.target)
      throw new Enough();
    ++this.done;
    this.note(`#${this.done} ${what}`);
    try {
      await act();
    } catch (e) {
      throw new Error(`event ${this.done}: ${e.message}\nlast events:\n  ${this.history.join('\n  ')}`);
    }
    const broken = await this.w.check(this.held.size > 0);
    const audio = await this.w.page.evaluate(() => window.kalorixSources);
    await this.refresh();
    let why = broken;
    if (!why && audio.playing > 1)
      why = `${audio.playing} sounds at once`;
    if (!why && audio.playing && !this.state.sound)
      why = 'the page sounds while the program plays nothing';
    if (!why && this.w.errors.length)
      why = `page error: ${this.w.errors.join('; ')}`;
    if (!why && await this.w.page.evaluate(() => Kalorix.shownMessages.length))
      why = `a message: ${await this.w.page.evaluate(() => Kalorix.shownMessages.join('; '))}`;
    if (why)
      throw new Error(`event ${this.done}: ${why}\nlast events:\n  ${this.history.join('\n  ')}`);
  }

  async press(button, p, onChrome = false) {
    p = onChrome ? p : this.offChrome(p);
    await this.event(`press ${button} at (${p.x}, ${p.y})`, async () => {
      await this.w.move(p.x, p.y);
      this.held.add(button);
      await this.w.down(button);
    });
    this.pointer = p;
  }
  async moveTo(p) {
    await this.event(`move to (${p.x}, ${p.y})`, () => this.w.move(p.x, p.y));
    this.pointer = p;
  }
  async release(button, p) {
    await this.event(`release ${button} at (${p.x}, ${p.y})`, async () => {
      await this.w.move(p.x, p.y);
      this.held.delete(button);
      await this.w.up(button);
    });
    this.pointer = p;
  }
  async releaseAll() {
    for (const b of [...this.held])
      await this.release(b, this.pointer);
  }
  async escape() { await this.event('Escape', () => this.w.page.keyboard.press('Escape')); }
  async pass(ms) { await this.event(`${ms} ms pass`, () => sleep(ms)); }

  async command() {
    const total = COMMANDS.reduce((s, c) => s + c[2], 0);
    let roll = this.rand(total);
    const [caption, sub] = COMMANDS.find((c) => (roll -= c[2]) < 0);
    await this.releaseAll();
    await this.event(`menu: ${caption}${sub ? ` ${sub}` : ''}`, () => this.w.create(caption, sub));
  }
  async broom() {
    await this.releaseAll();
    await this.event('broom', () => this.w.click(18, 18));
    ++this.counts.broomed;
  }

  // Something that may happen in the middle of a gesture.
  async meanwhile() {
    const roll = this.rand(100);
    if (roll < 15)
      await this.pass(this.range(0, 150));
    else if (roll < 18)
      await this.escape();
    else if (roll < 28)
      await this.moveTo({ x: this.pointer.x + this.range(-6, 6), y: this.pointer.y + this.range(-6, 6) });
  }

  async gesture(button, from, to, what) {
    if (button === 'right' && CANNOT.rightDrag)
      return this.keyGesture(from, to, what);
    await this.releaseAll();
    this.note(`(${what})`);
    await this.press(button, from);
    const steps = this.range(1, 5);
    for (let i = 1; i <= steps; ++i) {
      await this.meanwhile();
      const jitter = i < steps ? this.range(-3, 3) : 0;
      await this.moveTo({ x: Math.trunc(from.x + (to.x - from.x) * i / steps) + jitter, y: Math.trunc(from.y + (to.y - from.y) * i / steps) + jitter });
    }
    if (this.chance(5))
      await this.escape();
    const end = this.chance(30) ? { x: to.x + this.range(-6, 6), y: to.y + this.range(-6, 6) } : to;
    await this.release(button, end);
  }

  // A key while the bench has the page's focus (elsewhere a key would work
  // the page's own controls: a file's download, its chooser).
  async key(combo) {
    await this.event(`key ${combo}`, async () => {
      if (await this.benchFocused())
        await this.w.page.keyboard.press(combo);
    });
  }
  benchFocused() { return this.w.page.evaluate(() => document.activeElement === document.getElementById('scroller')); }
  // A point of the bench's white: a press there gives the bench the keys.
  white() {
    for (let i = 0; i < 50; ++i) {
      const p = { x: 36 + this.rand(this.scroll.w), y: this.rand(this.scroll.h) };
      if (!this.itemAt(p))
        return p;
    }
    return null;
  }
  // The topmost item at a client point.
  itemAt(p) {
    const x = p.x - 36 + this.scroll.x, y = p.y + this.scroll.y;
    return this.state.items.filter((i) => x >= i.left && x < i.left + i.width && y >= i.top && y < i.top + i.height).at(-1);
  }
  // What a right drag does, by keys (where the driver has no right drag):
  // the item under `from` focused by Tab, picked up with Shift+F10, stepped
  // about the places that take it, and most often dropped at the place
  // under `to`.
  async keyGesture(from, to, what) {
    await this.releaseAll();
    this.note(`(${what}, by keys)`);
    const item = this.itemAt(from);
    if (!item)
      return;
    const order = () => [...this.state.items].sort((a, b) => a.top - b.top || a.left - b.left || a.id - b.id).map((i) => i.id);
    for (let i = 0; this.state.focus !== item.id && i < this.state.items.length + 4; ++i) {
      if (!await this.benchFocused()) {
        const p = this.white();
        if (!p)
          return;
        await this.click(p, 'the bench\'s white, for the keys');
        continue;
      }
      const o = order();
      await this.key(this.state.focus < 0 || o.indexOf(this.state.focus) < o.indexOf(item.id) ? 'Tab' : 'Shift+Tab');
    }
    if (this.state.focus !== item.id)
      return;
    await this.key('Shift+F10');
    for (let i = this.range(0, 3); i > 0 && this.state.pickedUp; --i) {
      await this.meanwhile();
      await this.key(this.any(['Tab', 'Shift+Tab', 'ArrowDown', 'ArrowUp']));
    }
    if (this.state.pickedUp && this.chance(5))
      return this.key('Escape');
    const target = this.itemAt(to), x = to.x - 36 + this.scroll.x, y = to.y + this.scroll.y;
    const there = () => this.state.place === target?.id && this.state.placeRect &&
      x >= this.state.placeRect[0] && x < this.state.placeRect[2] && y >= this.state.placeRect[1] && y < this.state.placeRect[3];
    if (target && this.chance(80))
      for (let i = 0; i < 20 && this.state.pickedUp && !there(); ++i)
        await this.key('Tab');
    if (this.state.pickedUp)
      await this.key(this.chance(90) ? 'Enter' : 'Escape');
  }

  async dock() {
    const rod = this.any(this.items('rod', (r) => r.slot === 0)), paper = this.any(this.items('paper'));
    if (!rod || !paper)
      return this.command();
    const before = this.items('rod', (r) => r.slot > 0).length;
    await this.gesture('right', this.inItem(rod), this.inRect(paper, this.any(SLOTS)), 'rod onto a paper');
    this.counts.docked += this.items('rod', (r) => r.slot > 0).length > before;
  }
  async attach() {
    const burner = this.any(this.items('burner', (b) => b.rod < 0)), rod = this.any(this.items('rod', (r) => r.slot > 0));
    if (!burner || !rod)
      return this.chance(50) ? this.dock() : this.command();
    const before = this.items('rod', (r) => r.burner >= 0).length;
    await this.gesture('right', this.inItem(burner), this.inItem(rod), 'burner onto a standing rod');
    this.counts.attached += this.items('rod', (r) => r.burner >= 0).length > before;
  }
  async toBin() {
    const item = this.any(this.items(null, (i) => i.kind !== 'bin')), bin = this.items('bin')[0];
    if (!item || !bin)
      return this.command();
    const before = this.state.items.length;
    await this.gesture('right', this.inItem(item), this.inItem(bin), `${item.kind} onto the bin`);
    this.counts.binned += this.state.items.length < before;
  }
  async leftMove() {
    const item = this.any(this.state.items);
    if (!item)
      return this.command();
    const from = this.inItem(item);
    await this.gesture('left', from, { x: from.x + this.range(-150, 150), y: from.y + this.range(-100, 100) }, `moving a ${item.kind}`);
  }
  async click(p, what) {
    await this.releaseAll();
    this.note(`(${what})`);
    await this.press('left', p);
    await this.release('left', p);
  }
  async switchClick() {
    const b = this.any(this.items('burner'));
    if (!b)
      return this.command();
    const was = b.lit;
    await this.click(this.inRect(b, SWITCH), 'a burner\'s switch');
    this.counts.lit += !was && this.items('burner', (x) => x.id === b.id && x.lit).length > 0;
  }
  async stopwatchClick() {
    const k = this.any(this.items('stopwatch'));
    return k ? this.click(this.inRect(k, CLOCK_BUTTON), 'a stopwatch\'s button') : this.command();
  }
  async lift() {
    const rod = this.any(this.items('rod', (r) => r.slot > 0));
    return rod ? this.click(this.inItem(rod), 'lifting a rod') : this.dock();
  }
  async primitive() {
    const roll = this.rand(100), button = this.any(CANNOT.rightDrag ? ['left'] : ['left', 'left', 'right', 'middle']);
    if (roll < 35 && !this.held.has(button))
      await this.press(button, this.anywhere());
    else if (roll < 70 && this.held.size)
      await this.release(this.any([...this.held]), this.anywhere());
    else if (roll < 90)
      await this.moveTo(this.anywhere());
    else if (roll < 95)
      await this.key(this.any(['Tab', 'Shift+Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Shift+ArrowDown', 'Enter', 'Space', 'Shift+F10']));
    else
      await this.escape();
  }

  async act() {
    const roll = this.rand(1000);
    if (this.state.items.length > 40)
      return this.chance(20) ? this.broom() : this.toBin();
    if (roll < 3) return this.broom();
    if (roll < 130) return this.command();
    if (roll < 240) return this.leftMove();
    if (roll < 350) return this.dock();
    if (roll < 440) return this.attach();
    if (roll < 490) return this.toBin();
    if (roll < 580) return this.switchClick();
    if (roll < 610) return this.stopwatchClick();
    if (roll < 650) return this.lift();
    if (roll < 830) return this.primitive();
    if (roll < 845) return this.pass(this.range(500, 1500));
    return this.pass(this.range(0, 150));
  }

  async run() {
    await this.refresh();
    try {
      for (;;)
        await this.act();
    } catch (e) {
      if (!(e instanceof Enough))
        throw e;
    }
    // Whatever is still held goes up before the bench is looked at.
    for (const b of [...this.held]) {
      await this.w.up(b);
      this.held.delete(b);
    }
  }
}
class Enough extends Error {}

function countSources() {
  window.kalorixSources = { playing: 0 };
  const original = AudioContext.prototype.createBufferSource;
  AudioContext.prototype.createBufferSource = function () {
    const source = original.call(this);
    const start = source.start.bind(source), stop = source.stop.bind(source);
    let on = false;
    source.start = (...a) => {
      start(...a);
      on = true;
      ++window.kalorixSources.playing;
    };
    source.stop = (...a) => {
      stop(...a);
      if (on)
        --window.kalorixSources.playing;
      on = false;
    };
    return source;
  };
}

const seeds = process.env.KALORIX_WEB_SEED ? [Number(process.env.KALORIX_WEB_SEED)] : [1, 2];
// Where right drags are made by keys, each takes several times the events
// of the mouse's (Tab to the item, Shift+F10, Tab to the place, Enter): the
// session is longer for as much of the experiment.
const events = Number(process.env.KALORIX_WEB_EVENTS) || (CANNOT.rightDrag ? 1400 : 700);

for (const seed of seeds) {
  test(`a random session, seed ${seed}, ${events} events`, async (t) => {
    const w = await open({ init: countSources });
    t.after(() => w.close());
    const session = new Session(w, seed, events);
    const started = Date.now();
    try {
      await session.run();
    } catch (e) {
      await w.shot(`random-${seed}-broken`);
      throw new Error(`seed ${seed}, ${e.message}\nreplay: KALORIX_WEB_SEED=${seed} KALORIX_WEB_EVENTS=${session.done}`);
    }
    const c = session.counts;
    t.diagnostic(`seed ${seed}: ${session.done} events in ${((Date.now() - started) / 1000).toFixed(1)} s: ` +
      `${c.docked} rods docked, ${c.attached} burners attached, ${c.binned} items into the bin, ${c.lit} burners lit, ${c.broomed} brooms`);
    assert.equal(session.done, events);
    // The session did what a class does, not only stray clicks.
    assert.ok(c.docked > 0 && c.lit > 0, 'the session never got to the experiment');
    // The broom leaves a clean bench whatever the session left behind.
    await w.click(18, 18);
    const s = await w.state();
    assert.deepEqual([s.items.map((i) => i.kind), s.timers, s.sound], [['bin'], 0, false]);
    assert.equal(await w.check(), '');
  });
}
