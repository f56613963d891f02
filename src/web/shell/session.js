// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The tab's memory of its bench: kept in sessionStorage, which is the tab's
// own (it outlives a reload and a tab the browser restores after a crash; a
// new tab or a new visit starts empty). Written after every user action,
// every half minute while something on the bench runs, and when the page is
// hidden, left or frozen; each time with the wall-clock time it was taken,
// so that a reload makes up the time since as a hidden page's timers do.
// A storage that is full, or missing (private windows, storage turned off),
// leaves the page without memory, nothing else; a kept bench the program
// cannot take up again is said so, not dropped in silence. Gives save(),
// restore() (at the start) and load(document) (a file's or a link's bytes,
// or a text: "" or why not).
const KalorixSession = (() => {
  const KEY = 'kalorix-bench';
  const { tr } = KalorixPage;
  // A longer absence is made up as this long: a lesson's length, which the
  // catch-up's passes get through in seconds (README).
  const MAX_AWAY_MS = 60 * 60 * 1000;
  let mod = null, started = false;
  KalorixPage.onProgram((m) => { mod = m; });

  function storage() {
    try {
      return window.sessionStorage || null;
    } catch (e) {
      return null; // refused outright (storage turned off)
    }
  }

  let last = '';
  // The bench as it is now, kept for this tab (a bench that has not changed
  // is not written again: at rest, when it was taken does not matter).
  function save() {
    const store = storage();
    if (!mod || !started || !store)
      return;
    const text = mod.UTF8ToString(mod._kalorix_save());
    const at = Date.now() - mod._kalorix_saved_late();
    if (!text)
      return;
    if (text === last)
      return;
    try {
      store.setItem(KEY, JSON.stringify({ at, bench: text }));
      last = text;
    } catch (e) {
      // Full, or refused: the page goes on without memory.
    }
  }

  // While something runs, again a while later (and not at rest: the page
  // then wakes for nothing). What runs is the timers' doing, which the
  // catch-up after a reload makes up tick by tick from any earlier copy;
  // so a copy this old comes back as the same bench, and it only bounds
  // what a crash after more than the catch-up's hour loses. Written each
  // second, the bench of a class demonstration (28 KB) cost Chromium's
  // storage and the page half a per cent of a core.
  const FOLLOW_MS = 30000;
  let ticking = 0;
  function saveAndFollow() {
    save();
    const running = mod && mod._kalorix_running();
    if (!running && ticking) {
      clearTimeout(ticking); // nothing runs: no wake-up for nothing
      ticking = 0;
    } else if (running && !ticking) {
      ticking = setTimeout(() => {
        ticking = 0;
        saveAndFollow();
      }, FOLLOW_MS);
    }
  }

  // The tab's bench, taken up with the time since it was kept made up;
  // false when the tab has none (or it cannot be read), or when the start
  // opens a link's bench instead.
  function restore(instead = false) {
    started = true;
    if (instead)
      return false;
    const store = storage();
    let record = null;
    try {
      record = store && JSON.parse(store.getItem(KEY) || 'null');
    } catch (e) {
      record = null;
    }
    if (!record || typeof record.bench !== 'string' || !Number.isFinite(record.at))
      return false;
    // A clock set back counts as no time at all.
    const away = Math.min(Math.max(0, Date.now() - record.at), MAX_AWAY_MS);
    const why = load(record.bench, away);
    if (why)
      Kalorix.showMessage(tr('Ο πάγκος αυτής της καρτέλας δεν ξαναφορτώθηκε: ') + why);
    return why === '';
  }

  // The program takes a document saved `away` ms ago; "" or why not. Bytes
  // go as they are, all of them, as the desktop reads a file; a text as
  // its UTF-8.
  function load(data, away = 0) {
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
    const at = mod._kalorix_text_buffer(bytes.length);
    mod.HEAPU8.set(bytes, at); // the memory's view as it is after the buffer's growth
    const why = mod.UTF8ToString(mod._kalorix_load(at, bytes.length, away));
    saveAndFollow();
    return why;
  }

  let pending = 0;
  // After whatever the user did has been handled.
  function soon() {
    if (!pending)
      pending = setTimeout(() => {
        pending = 0;
        saveAndFollow();
      }, 0);
  }
  for (const type of ['pointerup', 'pointercancel', 'keyup', 'click', 'drop', 'change'])
    document.addEventListener(type, soon, true);
  window.addEventListener('pagehide', save);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
      save();
  });
  document.addEventListener('freeze', save);

  return { save, restore, load };
})();
