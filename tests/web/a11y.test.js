// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The page's accessibility: axe-core's WCAG 2.1 A and AA rules on the start
// page, with the menu and its submenu open and with items on the bench, in
// Greek and in English; the page's controls named in each language. axe is
// run through the driver's script evaluation (the page's policy allows no
// script but its own).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { open } = require('./lib');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

// The violations axe finds on the page as it is now, one line each.
async function audit(w) {
  if (!(await w.page.evaluate(() => typeof axe !== 'undefined')))
    await w.page.evaluate(AXE);
  return w.page.evaluate((tags) => axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] })
    .then((r) => r.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), TAGS);
}

async function key(w, combo) {
  await w.page.keyboard.press(combo);
  await w.frames();
}

// Each control's role and accessible name as the page gives them (aria-label,
// else text).
const controls = (w) => w.page.evaluate(() => [...document.querySelectorAll('button, a[href], [tabindex], [role=menuitem]')]
  .filter((e) => !e.closest('[hidden]') && !e.closest('dialog:not([open])'))
  .map((e) => [e.getAttribute('role') || e.tagName.toLowerCase(), (e.getAttribute('aria-label') || e.textContent).trim()]));

for (const lang of ['el', 'en']) {
  test(`no WCAG 2.1 AA violation and every control named (${lang})`, async (t) => {
    const w = await open();
    t.after(() => w.close());
    if (lang === 'en') {
      await w.page.locator('#languages a[hreflang=en]').click();
      await w.page.waitForURL(/\?lang=en$/);
    }
    const found = {};
    found.start = await audit(w);

    // The menu and its submenu, opened by keys.
    await w.page.evaluate(() => document.querySelector('#strip button[data-name=SubstancesSB]').focus());
    await key(w, 'Enter');
    found.menu = await audit(w);
    for (let i = 0; i < 4; ++i)
      await key(w, 'ArrowDown');
    await key(w, 'ArrowRight');
    assert.equal(await w.page.locator('.menu').count(), 2, 'no submenu');
    found.submenu = await audit(w);
    const named = await controls(w);
    for (const [role, name] of named)
      assert.ok(name, `a ${role} without a name`);
    await key(w, 'Escape');
    await key(w, 'Escape');

    // Items on the bench, one with the keyboard's focus and one held up.
    for (const command of ['CMPaper', 'CMGlass', 'CMBunsen']) {
      await w.page.evaluate(() => document.querySelector('#strip button[data-name=SubstancesSB]').focus());
      await key(w, 'Enter');
      for (let i = 0; i < 12 && !(await w.page.evaluate((c) => !!document.querySelector(`.menu .item.active[data-name=${c}]`), command)); ++i)
        await key(w, 'ArrowDown');
      await key(w, 'Enter');
    }
    assert.equal((await w.state()).items.length, 4, 'the items were not made');
    found.items = await audit(w);
    await key(w, 'Shift+F10');
    found.held = await audit(w);
    await key(w, 'Escape');

    const bench = await w.page.evaluate(() => {
      const s = document.getElementById('scroller');
      return [s.getAttribute('role'), s.getAttribute('aria-label'), s.tabIndex];
    });
    assert.deepEqual(bench, ['application', lang === 'el' ? 'Πάγκος εργαστηρίου' : 'Workbench', 0]);
    for (const [state, violations] of Object.entries(found))
      t.diagnostic(`${state}: ${violations.length ? violations.join('; ') : 'none'}`);
    assert.deepEqual(found, { start: [], menu: [], submenu: [], items: [], held: [] });
    assert.deepEqual(w.errors, []);
  });
}
