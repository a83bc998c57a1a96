'use strict';
// Keeps the whole site in the browser's cache from the first visit on, so that the page starts
// and works without its server. A new version is cached beside the one in use and taken when
// the page starts with no other tab of it open (the page finds that out), never under a running
// cutter.
importScripts('site_files.js');  // kSiteVersion, kSiteFiles: written when the site is built

const kCache = `sprcut-${kSiteVersion}`;

self.addEventListener('install', event => {
  // Where the browser can, the site's files come from the cache without this script running for
  // each of them, which takes a fifth off a start without the server. An address with a query
  // still comes through the fetch handler below, which finds the file without it.
  if (event.addRoutes) {
    event.addRoutes({
      condition: {urlPattern: new URLPattern({pathname: '*', search: ''})},
      source: {cacheName: kCache}
    });
  }
  event.waitUntil(caches.open(kCache).then(cache => cache.addAll(kSiteFiles)));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(
      names => Promise.all(names.filter(name => name.startsWith('sprcut-') && name !== kCache)
                               .map(name => caches.delete(name)))));
});

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
                        .then(cache => cache.match(event.request, {ignoreSearch: true}))
                        .then(cached => cached ?? fetch(event.request)));
});

// A page that starts as the only one open asks a waiting version to take over.
self.addEventListener('message', event => {
  if (event.data === 'take over') self.skipWaiting();
});
