// The site's service worker: it keeps the site's files, so that once visited the
// game plays with the network off. Every request goes to the network first and
// to what was kept only when that fails. The network is asked past the browser's
// HTTP cache ("no-cache": the server is asked whether its file changed), since a
// plain static server sends no Cache-Control and the browser would otherwise
// take a month-old file as fresh for days, hiding a new version of the game.
"use strict";
var kept = "triviast-site";
var files = ["./", "index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
             "icon-maskable.svg", "icon-maskable-192.png", "icon-maskable-512.png"];

function fresh(url) {
  return fetch(url, { cache: "no-cache", credentials: "same-origin" });
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(kept).then(function (cache) {
    return Promise.all(files.map(function (file) {
      return fresh(file).then(function (response) {
        if (!response.ok) throw new Error(file + ": " + response.status);
        return cache.put(file, response);
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  // Only the site's own files; anything else goes its own way.
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fresh(request.url).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      event.waitUntil(caches.open(kept).then(function (cache) { return cache.put(request, copy); }));
    }
    return response;
  }, function () {
    return caches.match(request, { ignoreSearch: true }).then(function (found) {
      return found || caches.match("index.html");
    });
  }));
});
