// The service worker: keeps this version of the site, so that the game starts
// with no network after the first visit, and answers from it before asking
// the server. A new version served (this file changes with every build) is
// kept whole before it takes over, and the old one is dropped.
"use strict";

// Written by scripts/make-web.sh: the site's version and its files.
const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "huruf-" + VERSION;

self.addEventListener("install", function (event) {
    // Asked for again, but what the page has just loaded is in the
    // browser's cache: the server only says that it is still the same.
    event.waitUntil(caches.open(CACHE).then(function (cache) {
        return Promise.all(FILES.map(function (file) {
            return fetch(new Request(file, { cache: "no-cache" })).then(function (response) {
                if (!response.ok)
                    throw new Error(file + ": " + response.status);
                return cache.put(file, response);
            });
        }));
    }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.startsWith("huruf-") && name !== CACHE;
        }).map(function (name) { return caches.delete(name); }));
    }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    // The page is the same whatever its query (?trace).
    event.respondWith(caches.open(CACHE).then(function (cache) {
        return cache.match(request, { ignoreSearch: request.mode === "navigate" }).then(function (kept) {
            return kept || fetch(request);
        });
    }));
});
