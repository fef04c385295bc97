"use strict";
// Served, the site can be installed and kept for playing offline (sw.js beside
// it); opened as a file it is this one page.
function triviastSite() {
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  var manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.appendChild(manifest);
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(function () {});
}
