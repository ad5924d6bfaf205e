// The page kept for offline play: every file of one build in a cache of its own, filled whole
// before it is used, so a new build replaces the old one all at once and a page never mixes the
// two. A file the page has just downloaded (the cache "crayonbox-fetched") or an earlier build
// already holds with the same content is taken from there rather than downloaded again.
// The build's name and its files with their SHA-256 are written in when the page is built.

var BUILD = '@BUILD@';
var FILES = @FILES@;
var CACHE = 'crayonbox-' + BUILD;
var FETCHED = 'crayonbox-fetched';

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
}

// The response for `url` whose content is `hash`: a copy already at hand, else the network's.
function obtain(url, hash) {
  return caches.match(url).then(function (found) {
    if (!found) return null;
    return found.clone().arrayBuffer().then(function (bytes) { return crypto.subtle.digest('SHA-256', bytes); })
      .then(function (digest) { return hex(digest) === hash ? found : null; });
  }).then(function (found) {
    if (found) return found;
    // What the browser's own cache holds, if it is this build's; else the server's, afresh.
    return download(url, hash, 'default').catch(function () { return download(url, hash, 'reload'); });
  });
}

function download(url, hash, mode) {
  return fetch(url, {cache: mode}).then(function (response) {
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return response.clone().arrayBuffer().then(function (bytes) { return crypto.subtle.digest('SHA-256', bytes); })
      .then(function (digest) {
        // A server half-way through serving a new build: this one is not filled; the next visit tries again.
        if (hex(digest) !== hash) throw new Error(url + ' is not the build ' + BUILD + '\'s');
        return response;
      });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      return cache.match(file[0]).then(function (there) {
        if (there) return null;
        return obtain(file[0], file[1]).then(function (response) { return cache.put(file[0], response); });
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('crayonbox-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var path = new URL(request.url).pathname;
  // The page itself, whatever its query (?lang=...).
  var key = request.mode === 'navigate' || path === scope.pathname ? 'index.html' : request.url;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, {ignoreSearch: request.mode === 'navigate'});
  }).then(function (cached) {
    return cached || fetch(request);
  }));
});
