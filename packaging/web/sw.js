// The page's service worker: it answers from the cache the page fills as it loads, so that after
// one visit the game starts without the network. The files' names change with their content, so
// a cached one is always right; the page itself is asked of the network first and taken from the
// cache only when the network fails. A new build has a new cache name: this worker's activation
// removes every other cache.
'use strict';
const CACHE = '@MW_CACHE@';
// The page itself and its touch controls are asked for again when the worker is installed: the
// first visit's came before there was a worker to keep them.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', 'touch.js', 'touch.css']))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put('./', copy));
      }
      return response;
    }, () => caches.open(CACHE).then((cache) => cache.match('./')).then((page) => page || Response.error())));
    return;
  }
  // Anything else (the icons, the manifest) is kept the first time it passes.
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  })));
});
