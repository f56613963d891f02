// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Keeps the page for when there is no network: every file of one version of
// the program, kept together under that version's name and served from
// there. The build writes the version (a digest of all the files) and the
// list below; a new version on the server is a new sw.js, which the browser
// notices at the next visit with the network: it fetches all the new files
// into a cache of their own while the page runs as it is (which has all it
// needs but the sound, fetched at each lighting), and the new version is
// what every start gets from then on. The old copy is dropped then, not
// before: a start never mixes files of two versions.

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `kalorix-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files of this version as the server has them now.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('kalorix-') && name !== CACHE)
        await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  const url = new URL(request.url);
  if (url.origin !== location.origin)
    return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself whatever the address asks of it (?lang=en).
    const page = request.mode === 'navigate' ? 'index.html' : null;
    const kept = await cache.match(page || request, { ignoreSearch: !!page });
    return kept || fetch(request);
  })());
});
