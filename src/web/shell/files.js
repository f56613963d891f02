// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The bench as a file and as a link: three commands of the document menu
// ("Αποθήκευση πάγκου…" downloads the bench, "Άνοιγμα πάγκου…" opens one
// chosen or dropped onto the page, "Σύνδεσμος πάγκου" gives a link that
// carries it), and at the start the bench of a link (#bench=...), else the
// tab's own (session.js). A link is the document deflated (raw DEFLATE,
// the browser's CompressionStream) in base64url. Whatever cannot be read
// is said through the page's message box, and the bench stays as it was.
// Gives openAtStart() to the start and its commands to documents.js.
const KalorixFiles = (() => {
  const { tr } = KalorixPage;
  const { load } = KalorixSession;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  const WORDS = {
    get save() { return tr('Αποθήκευση πάγκου…'); },
    get open() { return tr('Άνοιγμα πάγκου…'); },
    get link() { return tr('Σύνδεσμος πάγκου'); },
    get fileName() { return tr('πάγκος.kalorix'); },
    get notSaved() { return tr('Ο πάγκος δεν αποθηκεύτηκε: '); },
    get badLink() { return tr('Ο σύνδεσμος δεν περιέχει πάγκο: λείπει κάποιο κομμάτι του ή έχει αλλοιωθεί.'); },
    get copied() { return tr('Ο σύνδεσμος αντιγράφηκε. Μπορείτε και να τον επιλέξετε και να τον αντιγράψετε από εδώ:'); },
    get copyIt() { return tr('Επιλέξτε και αντιγράψτε τον σύνδεσμο:'); },
    get noLink() { return tr('Η σελίδα άνοιξε από αρχείο σε αυτόν τον υπολογιστή, και ένας σύνδεσμος προς αυτήν δεν θα άνοιγε σε κανέναν άλλον. Αποθηκεύστε τον πάγκο σε αρχείο και δώστε το αρχείο· ανοίγει με το «Άνοιγμα πάγκου…» ή αν το αφήσετε πάνω στη σελίδα.'); },
  };
  // The core's limit of a bench (BenchFormat::MaxBytes): more is refused by
  // the core with its own words, so no more than one byte past it is read
  // or inflated.
  const MAX_BYTES = 4 * 1024 * 1024;

  const say = (text) => Kalorix.showMessage(text);
  const bench = () => mod.UTF8ToString(mod._kalorix_save());

  // ---- a file -------------------------------------------------------------------------

  function download() {
    try {
      const blob = new Blob([bench()], { type: 'application/x-kalorix-bench' });
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = WORDS.fileName;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    } catch (e) {
      say(WORDS.notSaved + String((e && e.message) || e));
    }
  }

  // Every file or link the page has finished opening, taken or not (the
  // tests wait for it).
  const opened = () => { Kalorix.opens = (Kalorix.opens || 0) + 1; };

  async function openFile(file) {
    if (!file)
      return;
    try {
      // Its bytes, as the desktop reads them: no decoding of the browser's
      // takes what the desktop refuses or changes what it reads.
      const why = load(new Uint8Array(await file.slice(0, MAX_BYTES + 1).arrayBuffer()));
      if (why)
        say(why);
    } catch (e) {
      say(String((e && e.message) || e)); // the browser's words: the file could not be read
    } finally {
      opened();
    }
  }

  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.accept = '.kalorix,application/json';
  chooser.hidden = true;
  chooser.id = 'bench-file';
  chooser.addEventListener('change', () => {
    const file = chooser.files && chooser.files[0];
    chooser.value = ''; // the same file again is a new choice
    openFile(file);
  });
  document.body.append(chooser);

  // A file dropped anywhere on the page opens; nothing else dropped is taken.
  const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (e) => {
    if (!carriesFiles(e))
      return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (e) => {
    if (!carriesFiles(e))
      return;
    e.preventDefault();
    openFile(e.dataTransfer.files[0]);
  });

  // ---- a link -------------------------------------------------------------------------

  const toBase64url = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  };
  // null for anything but base64url.
  const fromBase64url = (text) => {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
      return null;
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i)
      bytes[i] = s.charCodeAt(i);
    return bytes;
  };

  async function deflate(text) {
    const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The document's bytes, or null where the bytes are no raw DEFLATE stream.
  // A link of a megabyte may inflate to gigabytes, and an engine inflates
  // all of a piece it is given before anything can stop it: the stream is
  // fed a little at a time and read as it comes, and stopped one byte past
  // the core's limit, which the core then refuses as too big. A piece of
  // 1 KiB inflates to at most about 1 MiB.
  const PIECE = 1024;
  async function inflate(bytes) {
    const stream = new DecompressionStream('deflate-raw');
    const writer = stream.writable.getWriter();
    const reader = stream.readable.getReader();
    const feeding = (async () => {
      for (let at = 0; at < bytes.length; at += PIECE)
        await writer.write(bytes.subarray(at, at + PIECE));
      await writer.close();
    })().catch(() => {}); // stopped, or no stream: the reader is told
    // Room for one byte past the limit, whose pages the system gives only
    // as they are written; each piece read is copied in and let go.
    const all = new Uint8Array(MAX_BYTES + 1);
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done)
          break;
        const n = Math.min(value.length, all.length - size);
        all.set(value.subarray(0, n), size);
        size += n;
        if (size === all.length) {
          await reader.cancel();
          break;
        }
      }
    } catch (e) {
      return null;
    } finally {
      await feeding;
    }
    return all.subarray(0, size);
  }

  // The page's address (its language kept, not the zoom of this screen)
  // with the bench; the one file's, the address it is published at.
  async function linkOf(text) {
    const url = new URL(location.href);
    if (KalorixPage.publicUrl) {
      const published = new URL(KalorixPage.publicUrl);
      published.search = url.search;
      url.href = published.href;
    }
    url.searchParams.delete('zoom');
    url.hash = `bench=${toBase64url(await deflate(text))}`;
    return url.href;
  }

  // The bench a link carries, or why not.
  async function openLink(data) {
    try {
      const bytes = fromBase64url(data);
      const doc = bytes && await inflate(bytes);
      const why = doc === null ? WORDS.badLink : load(doc);
      if (why)
        say(why);
    } finally {
      opened();
    }
  }

  // The link is shown, selected, for a teacher to copy where the clipboard
  // cannot be written to (plain http:// to a school's server, a browser
  // that refuses); where it can, it is put there too. Written with the
  // click's own user activation, which every engine asks for and none
  // prompts for: a ClipboardItem given the link's promise at once (Safari
  // keeps the activation only so), else writeText.
  async function share() {
    // A file on this computer's disk is no address for anyone else.
    if (KalorixPage.oneFile && !KalorixPage.publicUrl) {
      showNoLink();
      return;
    }
    const text = bench();
    const link = linkOf(text);
    let copied = Promise.resolve(false);
    const clip = navigator.clipboard;
    if (clip && window.ClipboardItem && clip.write) {
      try {
        const item = new ClipboardItem({ 'text/plain': link.then((l) => new Blob([l], { type: 'text/plain' })) });
        copied = clip.write([item]).then(() => true, () => false);
      } catch (e) {
        copied = Promise.resolve(false);
      }
    }
    const href = await link;
    if (!(await copied) && clip && clip.writeText)
      copied = clip.writeText(href).then(() => true, () => false);
    showLink(href, await copied);
  }

  const dialog = document.createElement('dialog');
  dialog.id = 'link';
  dialog.innerHTML = '<div class="caption"></div><p class="text"></p><input type="text" readonly spellcheck="false">'
    + '<form method="dialog"><button value="ok">OK</button></form>';
  document.body.append(dialog);
  function showLink(href, copied) {
    dialog.classList.remove('none');
    dialog.querySelector('.caption').textContent = WORDS.link;
    dialog.querySelector('.text').textContent = copied ? WORDS.copied : WORDS.copyIt;
    const field = dialog.querySelector('input');
    field.value = href;
    field.setAttribute('aria-label', WORDS.link);
    if (!dialog.open)
      dialog.showModal();
    field.focus();
    field.select();
  }
  // Instead of a link: why there is none, and the download.
  const saveInstead = document.createElement('button');
  saveInstead.type = 'button';
  saveInstead.className = 'save';
  saveInstead.addEventListener('click', () => {
    dialog.close();
    download();
  });
  dialog.querySelector('form').prepend(saveInstead);
  function showNoLink() {
    dialog.classList.add('none');
    dialog.querySelector('.caption').textContent = WORDS.link;
    dialog.querySelector('.text').textContent = WORDS.noLink;
    saveInstead.textContent = WORDS.save;
    if (!dialog.open)
      dialog.showModal();
    saveInstead.focus();
  }

  // ---- the commands -------------------------------------------------------------------

  // For the page's document menu (documents.js), in its order.
  const commands = [
    { name: 'save', get caption() { return WORDS.save; }, run: download },
    { name: 'open', get caption() { return WORDS.open; }, run: () => chooser.click() },
    { name: 'link', get caption() { return WORDS.link; }, run: share },
  ];

  // At the start: a link's bench, else the tab's own. The link then leaves
  // the address, so that a reload takes up the tab's bench as it has gone
  // on, not the link's again.
  const linked = () => /^#bench=(.*)$/.exec(location.hash);
  async function openLinked(m) {
    history.replaceState(history.state, '', location.pathname + location.search);
    await openLink(m[1]);
  }
  async function openAtStart() {
    const m = linked();
    KalorixSession.restore(m !== null);
    if (m)
      await openLinked(m);
    // A link pasted into the address of the page already open.
    window.addEventListener('hashchange', () => {
      const again = linked();
      if (again)
        openLinked(again);
    });
  }

  return { openAtStart, commands };
})();
