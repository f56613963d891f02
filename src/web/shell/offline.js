// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// After the first visit the page starts without the network, from the copy
// its service worker keeps (sw.js). It is registered once the page has
// loaded, so as not to compete with the program's own start; the browser
// fetches sw.js past its HTTP cache at every visit to see whether the
// server has a new version. The one-file page, which has no folder, has no
// service worker either.
if ('serviceWorker' in navigator && window.isSecureContext && !KalorixPage.oneFile) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  });
}
