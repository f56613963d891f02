// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page by keyboard alone: Tab through the page's controls in order, the
// strip's buttons and the menu by keys, and the whole experiment on the
// bench (a paper moved, a glass rod docked, a burner attached and lit, a
// stopwatch started, the rod lifted, the paper binned) with the bench's
// state read through the tests' hooks after every step. In Chromium the
// accessibility tree is read as well: the names, and what the live region
// says.
const test = require('node:test');
const assert = require('node:assert/strict');
const { BROWSER, CANNOT, glassFront, open, sleep } = require('./lib');

// What has the page's focus: a strip button or menu by its name, a file
// command by its command, a link by its language, the bench, or the
// element's tag.
function focused(w) {
  return w.page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body)
      return 'body';
    if (e.id === 'scroller')
      return 'bench';
    if (e.dataset.command === 'fullscreen')
      return 'fullscreen';
    if (e.closest('#zoom'))
      return `zoom${e.dataset.step}`;
    if (e.closest('#files'))
      return `file:${e.dataset.command}`;
    if (e.hreflang)
      return `lang:${e.hreflang}`;
    return e.dataset.name || e.tagName;
  });
}

async function key(w, combo) {
  await w.page.keyboard.press(combo);
  await w.frames();
}

// Tab (or Shift+Tab) until `until(state, focused)` holds, at most n times.
async function tabUntil(w, until, { back = false, n = 30 } = {}) {
  for (let i = 0; i < n; ++i) {
    if (until(await w.state(), await focused(w)))
      return;
    await key(w, back ? 'Shift+Tab' : 'Tab');
  }
  assert.fail(`Tab did not get there: the focus is on ${await focused(w)}, the bench's on ${(await w.state()).focus}`);
}

const activeMenuItem = (w) => w.page.evaluate(() => {
  const rows = [...document.querySelectorAll('.menu .item.active')];
  return rows.length ? rows[rows.length - 1].dataset.name : null;
});

// Back along the page to the apparatus button, its menu opened with Enter,
// down to the command, Enter: the item made has the bench's focus.
async function make(w, command) {
  await tabUntil(w, (s, f) => f === 'SubstancesSB', { back: true });
  await key(w, 'Enter');
  assert.equal(await activeMenuItem(w), 'CMPaper', 'the menu opened by a key does not start on its first command');
  for (let i = 0; i < 20 && (await activeMenuItem(w)) !== command; ++i)
    await key(w, 'ArrowDown');
  assert.equal(await activeMenuItem(w), command);
  const before = (await w.state()).items.length;
  await key(w, 'Enter');
  assert.equal(await w.page.locator('.menu').count(), 0, 'the menu is still open');
  assert.equal(await focused(w), 'bench', 'the bench does not have the keys after the command');
  const s = await w.state();
  assert.equal(s.items.length, before + 1, `${command} made nothing`);
  return s.items.find((i) => i.id === s.focus);
}

// An item by its id (its place in the bench's list).
const item = (s, id) => s.items.find((i) => i.id === id);

// Only Chromium's driver has the Menu key (WebDriver has no code for it):
// Shift+F10 elsewhere.
const MENU_KEY = BROWSER === 'chromium' ? 'ContextMenu' : 'Shift+F10';

test('Tab goes through the page\'s controls and into the bench and out of it', async (t) => {
  const w = await open();
  t.after(() => w.close());
  // The zoom's buttons are both off at this size (1x is the least and the
  // most); full screen is on.
  const before = await w.shot('keys-none');
  const order = [];
  for (let i = 0; i < 10; ++i) {
    await key(w, 'Tab');
    order.push(await focused(w));
    if (i === 0) {
      // The broom (the strip's 34 x 34 button at (1, 1)) framed in black,
      // which stands out 17:1 against the strip's grey.
      const framed = await w.shot('keys-broom-focused');
      const black = (p) => p.count(1, 1, 34, 34, [0, 0, 0]);
      assert.ok(black(framed) - black(before) >= 100, `no frame on the focused broom (${black(before)} -> ${black(framed)} black pixels)`);
    }
  }
  assert.deepEqual(order, ['CleanSB', 'SubstancesSB', 'PauseSB', 'StepSB', 'SpeedSB', 'file:menu', 'lang:el', 'lang:en', 'fullscreen', 'bench']);
  // Into the bench by Tab: its first item (the bin, alone) has the focus and its mark.
  let s = await w.state();
  const bin = s.items.find((i) => i.kind === 'bin');
  assert.equal(s.focus, bin.id);
  // Before the first item Shift+Tab is the browser's again, back to the
  // page's controls; Tab comes back to the first item.
  await key(w, 'Shift+Tab');
  assert.equal(await focused(w), 'fullscreen', 'Shift+Tab before the first item stays in the bench');
  await key(w, 'Tab');
  assert.equal(await focused(w), 'bench');
  s = await w.state();
  assert.equal(s.focus, bin.id);
  // The browser's own keys are not taken: Ctrl+Tab and Alt+ArrowLeft reach the
  // browser unprevented.
  const prevented = await w.page.evaluate(() => {
    const seen = [];
    const log = (e) => seen.push([e.key, e.defaultPrevented]);
    window.addEventListener('keydown', log);
    for (const init of [{ key: 'Tab', ctrlKey: true }, { key: 'ArrowLeft', altKey: true }, { key: 'F5' }, { key: 'r', ctrlKey: true }])
      document.getElementById('scroller').dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
    window.removeEventListener('keydown', log);
    return seen;
  });
  assert.deepEqual(prevented, [['Tab', false], ['ArrowLeft', false], ['F5', false], ['r', false]]);
  // The strip's buttons by keys: Enter on the apparatus button opens the
  // menu with the focus in it; Escape closes it and gives the focus back.
  await tabUntil(w, (st, f) => f === 'SubstancesSB', { back: true });
  await key(w, 'Enter');
  assert.equal(await focused(w), 'Substancespopup');
  await key(w, 'ArrowUp'); // round to the last command
  assert.equal(await activeMenuItem(w), 'CMCarbon');
  await key(w, 'Escape');
  assert.equal(await w.page.locator('.menu').count(), 0);
  assert.equal(await focused(w), 'SubstancesSB', 'the focus did not come back to the button');
  // Space works the button as Enter does; the submenu by Right, Left back.
  await key(w, 'Space');
  for (let i = 0; i < 10 && (await activeMenuItem(w)) !== 'N2'; ++i)
    await key(w, 'ArrowDown');
  await key(w, 'ArrowRight');
  assert.equal(await w.page.locator('.menu').count(), 2, 'no submenu by Right');
  assert.equal(await activeMenuItem(w), 'AluminiumLab');
  await key(w, 'ArrowLeft');
  assert.equal(await w.page.locator('.menu').count(), 1);
  await key(w, 'Escape');
  assert.equal(await focused(w), 'SubstancesSB');
  // Past the last item Tab is the browser's again: the bench keeps no key.
  await tabUntil(w, (st, f) => f === 'bench');
  await key(w, 'Tab');
  assert.notEqual(await focused(w), 'bench', 'Tab past the last item stays in the bench');
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('the whole experiment by keyboard alone', async (t) => {
  const w = await open();
  t.after(() => w.close());

  // --- a paper, moved 53 right and 50 down by the arrows
  const paper = await make(w, 'CMPaper');
  assert.equal(paper.kind, 'paper');
  assert.deepEqual([paper.left, paper.top], [1, 1]);
  for (let i = 0; i < 5; ++i)
    await key(w, 'Shift+ArrowDown');
  for (let i = 0; i < 5; ++i)
    await key(w, 'Shift+ArrowRight');
  for (let i = 0; i < 3; ++i)
    await key(w, 'ArrowRight');
  let s = await w.state();
  assert.deepEqual([item(s, paper.id).left, item(s, paper.id).top], [54, 51]);

  // --- a glass rod, picked up with Shift+F10, Tab to slot 2, Enter
  const rod = await make(w, 'CMGlass');
  assert.equal(rod.material, 'glass');
  await key(w, 'Shift+F10');
  s = await w.state();
  assert.ok(s.pickedUp, 'Shift+F10 did not pick the rod up');
  assert.equal(s.place, paper.id, 'the first place is not the paper\'s first slot');
  await key(w, 'Tab');
  await key(w, 'Enter');
  s = await w.state();
  assert.equal(s.pickedUp, false);
  assert.equal(item(s, rod.id).paper, paper.id);
  assert.equal(item(s, rod.id).slot, 2);
  // Docked as a drop puts it: 20 right of its slot, 4 above the sheet.
  assert.deepEqual([item(s, rod.id).left, item(s, rod.id).top], [54 + 49 + 20, 51 - 4]);

  // --- a burner, picked up with the Menu key: the rod is the place that takes it
  const burner = await make(w, 'CMBunsen');
  await key(w, MENU_KEY);
  s = await w.state();
  assert.equal(s.place, rod.id);
  await key(w, 'Enter');
  s = await w.state();
  assert.equal(item(s, burner.id).rod, rod.id);
  assert.equal(s.focus, burner.id);
  const lightFrom = Date.now();
  await key(w, 'Enter');
  const lightTo = Date.now();
  s = await w.state();
  assert.equal(item(s, burner.id).lit, true, 'Enter did not light the burner');
  assert.equal(item(s, rod.id).heated, true);

  // --- a stopwatch, started with Space
  const clock = await make(w, 'CMClock');
  await key(w, 'Space');
  assert.equal(item(await w.state(), clock.id).state, 'running');

  // --- after a few seconds the rod lifted with Enter
  await sleep(3000);
  await tabUntil(w, (st, f) => f === 'bench' && st.focus === rod.id);
  const liftFrom = Date.now();
  await key(w, 'Enter');
  const liftTo = Date.now();
  s = await w.state();
  assert.equal(item(s, rod.id).paper, -1, 'the rod still stands in the paper');
  assert.equal(item(s, burner.id).rod, -1);
  assert.equal(item(s, burner.id).lit, true, 'the burner went out');
  // Its front is what the heating's time gives (ticks every 100 ms from the light).
  const front = item(s, rod.id).front;
  const least = glassFront(Math.floor((liftFrom - lightTo) / 100) - 1) - 1, most = glassFront(Math.ceil((liftTo - lightFrom) / 100) + 1);
  assert.ok(front >= least && front <= most && front > 0, `front ${front} after ${liftFrom - lightTo}..${liftTo - lightFrom} ms of heating`);
  assert.ok(item(s, clock.id).elapsed >= 3000, 'the stopwatch did not run');

  // --- the paper into the bin: the only place that takes it
  // (Forward: WebKit's Tab does not come back round from the browser's own controls.)
  await tabUntil(w, (st, f) => f === 'bench' && st.focus === paper.id);
  await key(w, MENU_KEY);
  s = await w.state();
  const bin = s.items.find((i) => i.kind === 'bin');
  assert.equal(s.place, bin.id);
  await key(w, 'Enter');
  s = await w.state();
  // (Ids are places in the bench's list: they close up after a deletion.)
  assert.deepEqual(s.items.map((i) => i.kind).sort(), ['bin', 'burner', 'rod', 'stopwatch'], 'not the paper alone went');
  assert.ok(s.focus >= 0, 'no item has the focus after the paper went');
  assert.equal(s.dragging, false);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

test('Escape puts an item held up by keys back, and a press of the mouse hides the mark', async (t) => {
  const w = await open();
  t.after(() => w.close());
  const rod = await make(w, 'CMCopper');
  const shot = await w.shot('keys-rod-marked');
  await key(w, 'Shift+F10');
  let s = await w.state();
  assert.ok(s.pickedUp);
  await key(w, 'Escape');
  s = await w.state();
  assert.equal(s.pickedUp, false);
  assert.equal(s.dragging, false);
  assert.deepEqual([item(s, rod.id).left, item(s, rod.id).top], [1, 1], 'not put back where it was');
  // The mark: the dotted frame on the focused rod's edge, gone after a press of the mouse.
  const marked = await w.shot('keys-rod-marked-again');
  assert.equal(marked.diff(shot, 36, 0, 50, 172), 0, 'the mark is not the same after the put-back');
  await w.click(450, 300);
  const unmarked = await w.shot('keys-rod-unmarked');
  assert.ok(unmarked.diff(marked, 36, 0, 50, 172) > 20, 'the mark is still shown after a press of the mouse');
  // The press gave the bench the keys: an arrow moves the focused rod.
  assert.equal(await focused(w), 'bench');
  await key(w, 'ArrowRight');
  s = await w.state();
  assert.deepEqual([item(s, rod.id).left, item(s, rod.id).top], [2, 1]);
  assert.equal(await w.check(), '');
  assert.deepEqual(w.errors, []);
});

// The accessibility tree as Chromium gives it to a screen reader: each node's
// role, name and description, and the text of the live region.
async function axTree(session) {
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const text = (n) => (n.role?.value === 'StaticText' ? n.name?.value || '' : (n.childIds || []).map((c) => (byId.has(c) ? text(byId.get(c)) : '')).join(''));
  const value = (n, what) => n[what]?.value ?? '';
  const live = nodes.find((n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite') && value(n, 'role') === 'status' && !(n.ignored));
  return {
    find: (role, name) => nodes.filter((n) => !n.ignored && value(n, 'role') === role && (name === undefined || value(n, 'name') === name)),
    description: (n) => value(n, 'description'),
    said: live ? text(live) : null,
  };
}

test('in Chromium: the names, the bench\'s description and what the live region says', { skip: BROWSER !== 'chromium' && 'the DevTools protocol is Chromium\'s' }, async (t) => {
  const w = await open();
  t.after(() => w.close());
  const session = await w.page.context().newCDPSession();
  await session.send('Accessibility.enable');
  let tree = await axTree(session);
  for (const name of ['Καθάρισμα εργαστηρίου', 'Υλικά εργαστηρίου'])
    assert.equal(tree.find('button', name).length, 1, `no button named ${name}`);
  assert.equal(tree.find('link', 'EN, English').length, 1);
  assert.equal(tree.find('navigation', 'Γλώσσα').length, 1);
  const bench = () => tree.find('application', 'Πάγκος εργαστηρίου')[0];
  assert.ok(bench(), 'no bench in the tree');
  assert.match(tree.description(bench()), /Shift\+F10/, 'the bench does not tell its keys');
  // What the live region says after a key (filled 50 ms after it is
  // emptied; what is said within those 50 ms goes out with it, so the key
  // waits for what was said before).
  const after = async (combo) => {
    await sleep(150);
    await key(w, combo);
    await sleep(150);
    tree = await axTree(session);
    return tree.said;
  };

  // The menu by keys: the menu and its items named by their captions.
  await tabUntil(w, (s, f) => f === 'SubstancesSB');
  await key(w, 'Enter');
  tree = await axTree(session);
  assert.equal(tree.find('menu').length, 1, 'no menu in the tree');
  assert.deepEqual(tree.find('menuitem').map((n) => n.name.value).slice(0, 4), ['Θερμοσκοπικό χαρτί', 'Λύχνος', 'Χρονόμετρο', 'Χάρακας']);
  // (The bench then takes the focus, and a screen reader reads its name and description itself.)
  assert.equal(await after('Enter'), 'Προστέθηκε στον πάγκο: Θερμοσκοπικό χαρτί.');
  assert.equal(tree.description(bench()).split(' Tab:')[0], 'Θερμοσκοπικό χαρτί, χωρίς ράβδους');
  // Moved off the rod's place of creation, a glass rod made, picked up, docked.
  await key(w, 'Shift+ArrowRight');
  await key(w, 'Shift+ArrowDown');
  await make(w, 'CMGlass');
  assert.equal(await after('Shift+F10'), 'Σηκώθηκε: Γυάλινη ράβδος. Θέση: σχισμή 1 του χαρτιού.');
  assert.equal(await after('Tab'), 'Θέση: σχισμή 2 του χαρτιού.');
  assert.equal(await after('Enter'), 'Γυάλινη ράβδος: μπήκε στη σχισμή 2 του χαρτιού.');
  assert.equal(tree.description(bench()).split(' Tab:')[0], 'Γυάλινη ράβδος, στη σχισμή 2 του χαρτιού');
  // Tab to the paper: its description, read out as it takes the focus.
  assert.equal(await after('Tab'), 'Θερμοσκοπικό χαρτί, σχισμή 2: Γυάλινη ράβδος');
  // Put back with Escape, said so.
  await key(w, 'Shift+F10');
  assert.equal(await after('Escape'), 'Μπήκε πίσω: Θερμοσκοπικό χαρτί.');
  assert.deepEqual(w.errors, []);
});
