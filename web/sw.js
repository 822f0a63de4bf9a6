// The service worker: keeps one version of the game's files in a cache of its own, so that a
// second visit starts from there and plays without the network. The build writes the version
// and the files below (web/finish.py). A new version fetches what the page has not already put
// into its cache, takes over at once and deletes the older caches; the page, told of the change,
// reloads itself outside a game (web/page.js).
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'ombrisk-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (url) {
      return cache.match(url).then(function (found) {
        if (found) return null;
        return fetch(new Request(url, { cache: 'reload' })).then(function (response) {
          if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
          return cache.put(url, response);
        });
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('ombrisk-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin) return;
  // The page itself, with or without "?intro", is the cached page; versioned files are
  // matched whole; the rest goes to the network.
  var page = request.mode === 'navigate' || /\/(ombrisk\.html)?$/.test(url.pathname);
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var key = page ? 'ombrisk.html' : request;
    return cache.match(key, { ignoreSearch: page }).then(function (found) {
      if (found) return found;
      return fetch(request).then(function (response) {
        // A versioned file fetched here (the intro's pack) is kept too.
        if (response.ok && url.searchParams.get('v') === VERSION) cache.put(request, response.clone());
        return response;
      });
    });
  }));
});
