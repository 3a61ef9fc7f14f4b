// The offline copy of the game: every file of the page is stored when the
// worker installs; a request goes to the network first (so a new build is
// picked up at once) and falls back to the stored copy when there is none.
var CACHE = 'truckgame';
var FILES = ['./', 'index.html', 'page.js', 'truckgame.js', 'truckgame.wasm', 'truckgame.data',
             'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) { return cache.addAll(FILES); }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) { event.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function(cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function() {
    return caches.match(request, { ignoreSearch: true }).then(function(stored) {
      return stored || Response.error();
    });
  }));
});
