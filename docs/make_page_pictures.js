// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The users' guides' pictures of the page: the link to a bench (a bench set
// up in Chromium, «Σύνδεσμος πάγκου» chosen in the document menu, the link
// shown), and the lesson's clock paused at ×10 with the document menu open.
// After a web build and `cd tests/web && npm ci`:
//   node docs/make_page_pictures.js el|en
'use strict';
const path = require('node:path');
const fs = require('node:fs');
const { open, documentCommand } = require('../tests/web/lib');

async function bench(lang) {
  const w = await open({ viewport: { width: 576, height: 343 } });
  if (lang !== 'el')
    await w.page.evaluate(() => document.querySelector('#languages a[hreflang="en"]').click());
  await w.page.waitForFunction((l) => document.documentElement.lang === l, lang);
  const en = lang === 'en';
  await w.create(en ? 'Thermoscopic paper' : 'Θερμοσκοπικό χαρτί');
  await w.drag('left', 137, 51, 160, 72);
  await w.create(en ? 'Copper strip' : 'Έλασμα χαλκού');
  await w.drag('right', 42, 85, 84, 92);
  return w;
}

async function save(w, lang, name) {
  await w.frames();
  const file = path.join(__dirname, 'pictures', `guide-${lang}-${name}.png`);
  fs.writeFileSync(file, await w.page.screenshot());
  console.log(`saved ${path.relative(process.cwd(), file)}`);
}

(async () => {
  const lang = process.argv[2] || 'el';
  let w = await bench(lang);
  try {
    await documentCommand(w, 'link');
    await w.page.locator('#link').waitFor();
    await save(w, lang, '5-link');
  } finally {
    await w.close();
  }
  // The clock by its keys, as a teacher types them: paused, then ×10 (= is +).
  w = await bench(lang);
  try {
    await w.page.keyboard.press('p');
    for (let i = 0; i < 3; i++)
      await w.page.keyboard.press('=');
    await w.page.waitForFunction(() => Kalorix.clock().paused && Kalorix.clock().speed === 10);
    await w.page.locator('#files button[data-command="menu"]').click();
    await w.page.locator('.menu[data-name="documents"]').waitFor();
    await save(w, lang, '6-clock-menu');
  } finally {
    await w.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
