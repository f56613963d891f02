// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lesson's clock on the page's strip: paused (the strip in its alert's
// colour, the big button named for play), stepped a tenth of a second, run
// faster, by the mouse, a finger and the keys, each change said; kept over
// a reload and a hidden tab at ×10 and paused, the stopwatch showing the
// bench's time.
const test = require('node:test');
const assert = require('node:assert/strict');
const { CANNOT, documentCommand, open, sleep } = require('./lib');
const { fingers } = require('./touch');

const ALERT = [255, 176, 0];
// Client points of the strip's clock and of a stopwatch's button at the
// bench's corner (its button 14..25, 26..37 of it).
const PAUSE = [18, 90], STEP = [18, 121], SPEED = [18, 145];
const WATCH = [37 + 18, 1 + 30];

const clock = (w) => w.page.evaluate(() => Kalorix.clock());
const watch = async (w) => (await w.state()).items.find((i) => i.kind === 'stopwatch');
const label = (w, name) => w.page.evaluate((n) => document.querySelector(`#strip button[data-name="${n}"]`).getAttribute('aria-label'), name);
const said = async (w) => {
  await sleep(150); // the live region is filled a moment after the event
  return w.page.evaluate(() => document.getElementById('said').textContent);
};

// A stopwatch on the bench, the clock at ×10 by three clicks on its speed,
// and the stopwatch started.
async function watchAtTen(w) {
  await w.create('Χρονόμετρο');
  for (let i = 0; i < 3; ++i)
    await w.click(...SPEED);
  await w.click(...WATCH);
}

test('pause, step and the speeds by the mouse and the keys, each said, the pause seen on the strip', async (t) => {
  const w = await open();
  t.after(() => w.close());
  await w.create('Χρονόμετρο');
  await w.click(...WATCH);
  await sleep(300);

  await w.click(...PAUSE);
  let c = await clock(w);
  assert.equal(c.paused, true);
  assert.equal(await said(w), 'Παύση');
  assert.equal(await label(w, 'PauseSB'), 'Συνέχεια');
  const held = (await watch(w)).elapsed;
  await sleep(700);
  assert.equal((await clock(w)).benchMs, c.benchMs, 'the bench\'s time went on while paused');
  assert.equal((await watch(w)).elapsed, held, 'the stopwatch went on while paused');
  await w.move(300, 300);
  const paused = await w.shot('clock-paused');
  // The strip from under its buttons to above the page's foot, in the alert's colour.
  assert.ok(paused.count(3, 165, 30, 20, ALERT) >= 30 * 20 * 0.95, 'the paused strip is not in the alert\'s colour');

  await w.click(...STEP);
  assert.equal((await clock(w)).benchMs, c.benchMs + 100, 'a step is not a tenth of a second');
  assert.equal((await clock(w)).paused, true);

  for (let i = 0; i < 3; ++i)
    await w.click(...SPEED);
  assert.equal((await clock(w)).speed, 10);
  assert.equal(await label(w, 'SpeedSB'), 'Ταχύτητα ×10');
  assert.equal(await said(w), 'Ταχύτητα ×10');
  assert.equal(await w.page.evaluate(() => document.querySelector('#strip button[data-name="SpeedSB"] img').getAttribute('src')), 'glyphs/SPEED10.png');

  // The keys, on the bench and on the strip alike.
  await w.page.keyboard.press('p');
  assert.equal((await clock(w)).paused, false);
  assert.equal(await said(w), 'Συνέχεια');
  c = await clock(w);
  const from = (await watch(w)).elapsed;
  await sleep(1500);
  const fast = await clock(w);
  const ran = (await watch(w)).elapsed - from;
  t.diagnostic(`×10: ${fast.benchMs - c.benchMs} ms of the bench's time in 1.5 s, the stopwatch ${ran} ms`);
  assert.ok(fast.benchMs - c.benchMs >= 13000, `the bench ran ${fast.benchMs - c.benchMs} ms in 1.5 s at ×10`);
  assert.ok(ran >= 12000, `the stopwatch counted ${ran} ms in 1.5 s at ×10`);
  await w.shot('clock-fast');
  assert.equal(await w.page.evaluate(() => document.getElementById('strip').classList.contains('alert')), false);

  await w.page.keyboard.press('-');
  assert.equal((await clock(w)).speed, 5);
  await w.page.keyboard.press('=');
  assert.equal((await clock(w)).speed, 10);
  await w.page.keyboard.press('.');
  c = await clock(w);
  assert.equal(c.paused, true);
  await w.page.keyboard.press('.');
  assert.equal((await clock(w)).benchMs, c.benchMs + 100);
  // Ctrl with them is the browser's: the clock does not hear it.
  await w.page.keyboard.press('Control+p').catch(() => {});
  assert.equal((await clock(w)).paused, true);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors.filter((e) => !e.startsWith('Failed to load resource')), []);
});

test('a finger on the strip\'s clock', { skip: CANNOT.touch }, async (t) => {
  const w = await open({ hasTouch: true });
  t.after(() => w.close());
  const f = await fingers(w);
  await f.tap(...PAUSE);
  assert.equal((await clock(w)).paused, true);
  const at = (await clock(w)).benchMs;
  await f.tap(...STEP);
  assert.equal((await clock(w)).benchMs, at + 100);
  await f.tap(...SPEED);
  assert.equal((await clock(w)).speed, 2);
  await f.tap(...PAUSE);
  assert.equal((await clock(w)).paused, false);
  assert.equal(await w.check(), '');
});

test('a reload keeps the clock: at ×10 the time since is made up tenfold, paused none', async (t) => {
  const w = await open();
  t.after(() => w.close());
  await watchAtTen(w);
  await sleep(1000);
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  assert.deepEqual([(await clock(w)).speed, (await clock(w)).paused], [10, false]);
  await sleep(1000);
  const after = (await watch(w)).elapsed;
  t.diagnostic(`×10 across a reload: the stopwatch reads ${after} ms after about 2 s`);
  assert.ok(after >= 18000, `the stopwatch reads ${after} ms after 2 s at ×10 across a reload`);

  await w.page.keyboard.press('p');
  const held = (await watch(w)).elapsed;
  await w.page.reload();
  await w.page.evaluate(() => Kalorix.ready);
  await sleep(1500);
  assert.deepEqual([(await clock(w)).speed, (await clock(w)).paused], [10, true]);
  assert.equal(await w.page.evaluate(() => document.getElementById('strip').classList.contains('alert')), true);
  assert.equal((await watch(w)).elapsed, held, 'paused, the reload moved the stopwatch on');
  assert.equal(await w.check(), '');
});

test('a bench saved paused opens paused from its link, at its speed, and waits for play', async (t) => {
  const w = await open();
  t.after(() => w.close());
  await watchAtTen(w);
  await sleep(500);
  await w.page.keyboard.press('p');
  const held = (await watch(w)).elapsed;
  assert.ok(held > 0, 'the stopwatch did not count at ×10');
  await documentCommand(w, 'link');
  await w.page.waitForFunction(() => document.getElementById('link').open && document.querySelector('#link input').value);
  const href = await w.page.evaluate(() => document.querySelector('#link input').value);

  const other = await open();
  t.after(() => other.close());
  await other.page.goto(href);
  await other.page.evaluate(() => Kalorix.ready);
  await other.frames();
  assert.deepEqual([(await clock(other)).speed, (await clock(other)).paused], [10, true]);
  assert.equal(await other.page.evaluate(() => document.getElementById('strip').classList.contains('alert')), true);
  await sleep(1000);
  assert.equal((await watch(other)).elapsed, held, 'the link\'s paused bench went on by itself');
  await other.page.keyboard.press('p');
  await sleep(1000);
  const after = (await watch(other)).elapsed;
  assert.ok(after >= held + 5000, `at play the stopwatch reads ${after} ms, from ${held} ms, after 1 s at ×10`);
  assert.equal(await other.check(), '');
});

test('a hidden tab at ×10 comes back ten times as far on; paused, as it was', async (t) => {
  const w = await open({ route: (r) => (r.request().url().endsWith('/burn.wav') ? r.fulfill({ status: 404 }) : r.continue()) });
  t.after(() => w.close());
  await w.create('Χρονόμετρο');
  await w.page.evaluate(() => Kalorix.setClock(10, false)); // the tests' hook, as a test waiting for heat uses it
  await w.click(...WATCH);
  for (const paused of [false, true]) {
    if (paused)
      await w.page.keyboard.press('p');
    const before = (await watch(w)).elapsed;
    const other = await w.browser.newPage();
    await other.goto('about:blank');
    await other.bringToFront();
    await sleep(5000);
    await w.page.bringToFront();
    await sleep(400);
    const gained = (await watch(w)).elapsed - before;
    t.diagnostic(`${paused ? 'paused' : '×10'}: the stopwatch gained ${gained} ms over 5.4 s hidden`);
    if (paused)
      assert.equal(gained, 0);
    else
      assert.ok(gained >= 50000, `the stopwatch gained ${gained} ms over 5.4 s hidden at ×10`);
    await other.close();
  }
  assert.equal(await w.check(), '');
});

test('the keys by their place on other layouts: P types π on the Greek one', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // What another layout sends for the key of P (no driver switches the
  // layout: the keys as such a layout's keydown gives them), and keys the
  // clock does not know; whether the page took each.
  const send = (init) => w.page.evaluate((i) => {
    const e = new KeyboardEvent('keydown', { ...i, bubbles: true, cancelable: true });
    document.getElementById('scroller').dispatchEvent(e);
    return e.defaultPrevented;
  }, init);
  assert.equal(await send({ key: 'π', code: 'KeyP' }), true, 'Greek π not taken');
  assert.equal((await clock(w)).paused, true);
  assert.equal(await send({ key: 'з', code: 'KeyP' }), true, 'the key of P on a Russian layout not taken');
  assert.equal((await clock(w)).paused, false);
  assert.equal(await send({ key: 'σ', code: 'KeyS' }), false);
  assert.equal(await send({ key: 'π', code: 'KeyP', ctrlKey: true }), false);
  assert.equal((await clock(w)).paused, false);
});
