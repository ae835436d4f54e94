// Offline play: every file of the site (page, program, pack) is kept in the browser's cache when the service
// worker installs, and every answer from the server updates it. Requests go to the server first, so a new build
// is seen at once while online; with no server, the cached copy answers.
const CACHE = 'tavitvelora-v1';
const CORE = ['./', 'index.html', 'app.js', 'tavitvelora.js', 'tavitvelora.wasm', 'manifest.webmanifest', 'pack.json',
              'fallback/DejaVuSans-Bold.ttf'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(CORE);
    const index = await (await fetch('pack.json', {cache: 'no-store'})).json();
    await cache.addAll(Object.keys(index.files).map((path) => 'pack/' + path));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    } catch (error) {
      const cached = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
      if (cached) return cached;
      throw error;
    }
  })());
});
