// Offline play: the page, its script, the WebAssembly, the data package and the icons are kept in
// a cache named after the build (scripts/build-web writes the build id below). A new build
// installs a new cache and drops the old ones; until it is installed the old build keeps playing.
"use strict";

const kCacheName = "lanerush-@BUILD_ID@";
const kFiles = [
  "./",
  "index.html",
  "lanerush.js",
  "lanerush.wasm",
  "lanerush.data",
  "manifest.webmanifest",
  "icon-192.png",
  "icon-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(kCacheName)
      // "reload": take the files from the server, never from the browser's HTTP cache, so the
      // cache holds one consistent build.
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: "reload" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith("lanerush-") && name !== kCacheName)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(kCacheName).then((cache) =>
      // The query string only chooses the game's start options; the page is the same.
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
