// The page's service worker: keeps every file of one build in a cache named after the build's
// content hash, so that the installed page starts, and single-player plays, with the server
// down. Files of the build come from that cache first; a new build (a new sw.js, which the browser
// checks on each visit) fills its own cache, takes over, and deletes the old one, so the visit
// after it runs the new build whole. Everything else (the relay's WebSocket, other paths) goes to
// the network untouched. scripts/web/stage-page.py writes the build's hash and file list below.
const build = /*SPLASH_BUILD*/{"version":"dev","files":[]};
const cacheName = `splashbrawl-${build.version}`;
const scope = new URL('./', self.location).href;
const kept = new Set(build.files.map((f) => new URL(f, scope).href));

self.addEventListener('install', (event) => {
  // Revalidated against the server, never taken from an older HTTP cache entry.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(build.files.map((f) => new Request(new URL(f, scope), { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('splashbrawl-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The page itself under any query (?scene=..., ?relay=...) and at the folder's address.
  let key = url.href;
  if (request.mode === 'navigate' && (key === scope || key === scope + 'index.html')) key = scope + 'index.html';
  if (!kept.has(key)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});
