// The site's service worker: it keeps the site's files, so that once visited the
// game plays with the network off. Every request goes to the network first (a
// new version of the game is seen at once) and to what was kept when it fails.
"use strict";
var kept = "triviast-site";
var files = ["./", "index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(kept).then(function (cache) { return cache.addAll(files); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kept).then(function (cache) { return cache.put(event.request, copy); });
    }
    return response;
  }, function () {
    return caches.match(event.request, { ignoreSearch: true }).then(function (found) {
      return found || caches.match("index.html");
    });
  }));
});
