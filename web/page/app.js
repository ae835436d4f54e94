// The page's loader: fetches the asset pack into the program's file system (the first screen's folders first),
// keeps the writable folder in IndexedDB, starts the program, and offers window.tavit to drivers:
//   tavit.ready          a promise, settled once the program runs
//   tavit.command(line)  one automation command; returns its JSON reply as text
//   tavit.readFile(path) a file of the program's file system as a Uint8Array (null when missing)
// Address options: ?headless (the fixed clock, for automation; the whole pack is fetched before the start),
// &seed=N, &events=FILE, &size=WxH, &assets=DIR, &data=DIR, &shots=DIR.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.has('headless');
  const assetRoot = (params.get('assets') || '/pack/').replace(/\/?$/, '/');
  const dataDir = (params.get('data') || '/data/').replace(/\/?$/, '/');
  const args = [];
  if (headless) args.push('--headless');
  for (const key of ['seed', 'events', 'size', 'shots']) {
    if (params.has(key)) args.push('--' + key, params.get(key));
  }
  args.push('--assets', assetRoot, '--data', dataDir, '--pack-url', 'pack/');

  const status = document.getElementById('status');
  const say = (text) => { status.textContent = text; };

  // The first screens' folders: what the splash and the loading bar show, the font and the splash's sound.
  const firstFolders = ['gfx/SceneSplash/', 'gfx/SceneLoading/', 'fonts/', 'internal/Loader.png', 'sfx/SplashTavit.ogg'];
  const isFirst = (path) => (path.startsWith('gfx/') && path.indexOf('/', 4) < 0) ||
                            firstFolders.some((f) => path.startsWith(f));
  // Then the menu, then everything else folder by folder.
  const rank = (path) => (isFirst(path) ? 0 : path.startsWith('gfx/SceneMenu/') ? 1 : 2);

  let readyResolve, readyReject;
  const ready = new Promise((resolve, reject) => { readyResolve = resolve; readyReject = reject; });

  const mkdirs = (path) => {
    let at = '';
    for (const part of path.split('/').slice(0, -1)) {
      if (!part) continue;
      at += '/' + part;
      try { Module.FS.mkdir(at); } catch (e) { /* exists */ }
    }
  };

  // Fetches `paths` (relative to the site) into the file system under `root`, a few at a time. A file that cannot
  // be fetched is left out: the program then shows its placeholder or stays silent, with its own log line.
  async function fetchInto(paths, root, from) {
    let next = 0;
    const worker = async () => {
      while (next < paths.length) {
        const path = paths[next++];
        try {
          const response = await fetch(from + path);
          if (!response.ok) throw new Error('HTTP ' + response.status);
          const bytes = new Uint8Array(await response.arrayBuffer());
          mkdirs(root + path);
          Module.FS.writeFile(root + path, bytes);
        } catch (error) {
          console.warn('pack: cannot fetch ' + path + ' (' + error.message + ')');
        }
      }
    };
    await Promise.all(Array.from({length: 6}, worker));
  }

  // The writable folder in IndexedDB (IDBFS), read back before the start; flushed whenever the program writes a
  // setting or a picture. Without IndexedDB (private windows) it stays in memory.
  let flushing = null, flushAgain = false;
  function flushData() {
    if (!Module.tavitPersistent) return;
    if (flushing) { flushAgain = true; return; }
    flushing = new Promise((resolve) => Module.FS.syncfs(false, (error) => {
      if (error) console.warn('data: cannot write to IndexedDB (' + error + ')');
      resolve();
    })).then(() => {
      flushing = null;
      if (flushAgain) { flushAgain = false; flushData(); }
    });
  }

  async function mountData() {
    mkdirs(dataDir + 'x');
    if (headless) return;
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      Module.FS.mount(Module.IDBFS, {}, dataDir.replace(/\/$/, ''));
      await new Promise((resolve, reject) => Module.FS.syncfs(true, (error) => (error ? reject(error) : resolve())));
      Module.tavitPersistent = true;
    } catch (error) {
      console.warn('data: IndexedDB is not available (' + (error && error.message || error) +
                   '); settings are kept in memory until the page closes');
    }
  }

  async function start() {
    try {
      say('Loading…');
      const index = await (await fetch('pack.json')).json();
      const paths = Object.keys(index.files).sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
      const first = paths.filter((p) => rank(p) === 0), rest = paths.filter((p) => rank(p) !== 0);
      await mountData();
      if (headless) {
        await fetchInto(paths, assetRoot, 'pack/');
        await fetchInto(['DejaVuSans-Bold.ttf'], '/fallback/', 'fallback/');
        Module.tavitPackComplete = true;
      } else {
        await fetchInto(first, assetRoot, 'pack/');
      }
      say('');
      Module.tavitStarted = performance.now();
      Module.callMain(args);
      readyResolve();
      if (!headless) {
        await fetchInto(rest, assetRoot, 'pack/');
        await fetchInto(['DejaVuSans-Bold.ttf'], '/fallback/', 'fallback/');
        Module.tavitPackComplete = true;
      }
    } catch (error) {
      say('The app could not start: ' + error.message);
      readyReject(error);
    }
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: start,
    tavitFlushData: flushData,
    tavitGoodbye: () => {
      document.getElementById('canvas').style.visibility = 'hidden';
      document.getElementById('goodbye').style.display = 'flex';
    },
  };

  window.tavit = {
    ready,
    command: (line) => Module.ccall('tavit_command', 'string', ['string'], [line]),
    readFile: (path) => { try { return Module.FS.readFile(path); } catch (e) { return null; } },
    flushed: () => flushing || Promise.resolve(),
  };

  document.getElementById('again').addEventListener('click', () => location.reload());
  const fullscreen = document.getElementById('fullscreen');
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else (document.documentElement.requestFullscreen || function () {}).call(document.documentElement);
  });
  if (headless) fullscreen.style.display = 'none';

  if (!headless && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('offline play not available: ' + error));
  }
})();
