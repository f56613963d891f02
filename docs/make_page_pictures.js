// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The users' guides' picture of the page's link to a bench: a bench set up
// in Chromium, "Σύνδεσμος πάγκου" pressed, the link shown. After a web
// build and `cd tests/web && npm ci`:
//   node docs/make_page_pictures.js el|en
'use strict';
const path = require('node:path');
const fs = require('node:fs');
const { open } = require('../tests/web/lib');

(async () => {
  const lang = process.argv[2] || 'el';
  const w = await open({ viewport: { width: 576, height: 343 } });
  try {
    if (lang !== 'el')
      await w.page.evaluate(() => document.querySelector('#languages a[hreflang="en"]').click());
    await w.page.waitForFunction((l) => document.documentElement.lang === l, lang);
    const en = lang === 'en';
    await w.create(en ? 'Thermoscopic paper' : 'Θερμοσκοπικό χαρτί');
    await w.drag('left', 137, 51, 160, 72);
    await w.create(en ? 'Copper strip' : 'Έλασμα χαλκού');
    await w.drag('right', 42, 85, 84, 92);
    await w.page.locator('button[data-command="link"]').click();
    await w.page.locator('#link').waitFor();
    await w.frames();
    const file = path.join(__dirname, 'pictures', `guide-${lang}-5-link.png`);
    fs.writeFileSync(file, await w.page.screenshot());
    console.log(`saved ${path.relative(process.cwd(), file)}`);
  } finally {
    await w.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
