// The page's loader: fetches the asset pack into the program's file system (the first screens' folders before the
// start, then each screen's folders as the app asks for them, the rest behind them),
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
  for (const key of ['seed', 'events', 'size', 'shots', 'budget']) {
    if (params.has(key)) args.push('--' + key, params.get(key));
  }
  args.push('--assets', assetRoot, '--data', dataDir, '--pack-url', 'pack/');

  const status = document.getElementById('status');
  const say = (text) => { status.textContent = text; };

  // The first screens' folders: what the splash and the loading bar show, the font and the splash's sound.
  const firstFolders = ['gfx/SceneSplash/', 'gfx/SceneLoading/', 'fonts/', 'internal/Loader.png', 'sfx/SplashTavit.ogg'];
  const isFirst = (path) => (path.startsWith('gfx/') && path.indexOf('/', 4) < 0) ||
                            firstFolders.some((f) => path.startsWith(f));
  // Behind what the app asks for, the rest streams in: the menu's first, then everything else folder by folder.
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
  // be fetched is left out: the program then shows its placeholder or stays silent, with its own log line, to
  // which explainMissing adds why the file is not there; the loader itself says so only at the console's verbose
  // level (for a file the app never asks for), so that one failure makes one line.
  const notFetched = new Map(); // pack path -> why
  const explainMissing = (text) => {
    for (const [path, why] of notFetched) {
      if (text.includes(path)) return text + ' (not fetched: ' + why + ')';
    }
    return text;
  };

  async function fetchFile(path, root, from) {
    try {
      const response = await fetch(from + path);
      if (!response.ok) throw new Error('HTTP ' + response.status);
      const bytes = new Uint8Array(await response.arrayBuffer());
      mkdirs(root + path);
      Module.FS.writeFile(root + path, bytes);
    } catch (error) {
      notFetched.set(path, error.message);
      console.debug('pack: cannot fetch ' + path + ' (' + error.message + ')');
    }
  }

  async function fetchInto(paths, root, from) {
    let next = 0;
    const worker = async () => {
      while (next < paths.length) await fetchFile(paths[next++], root, from);
    };
    await Promise.all(Array.from({length: 6}, worker));
  }

  // The pack, each file fetched once. The app asks for a screen's folders ahead of need (Module.tavitFetchFolder)
  // and, before it builds the screen, whether they have arrived (Module.tavitFolderReady, which puts them first
  // in line if not). Those go before the rest, which streams in behind them on fewer connections, so that a file
  // slow to come never holds up a screen that does not need it.
  const pack = {
    state: new Map(), // path -> 'waiting' | 'fetching' | 'done' (arrived, or failed with a log line)
    folders: new Map(), // folder -> its paths
    asked: [], // paths the app asked for, the latest asked first in line
    rest: [],
    running: 0,
    runningRest: 0,
    waiters: [],
  };
  const kLanes = 6, kRestLanes = 2;

  function folderPaths(folder) {
    let paths = pack.folders.get(folder);
    if (!paths) {
      paths = [...pack.state.keys()].filter((p) => p.startsWith(folder));
      pack.folders.set(folder, paths);
    }
    return paths;
  }

  function pump() {
    while (pack.running < kLanes) {
      let path = null, isRest = false;
      while (pack.asked.length && !path) {
        const p = pack.asked.shift();
        if (pack.state.get(p) === 'waiting') path = p;
      }
      while (!path && pack.rest.length && pack.runningRest < kRestLanes) {
        const p = pack.rest.shift();
        if (pack.state.get(p) === 'waiting') { path = p; isRest = true; }
      }
      if (!path) return;
      pack.state.set(path, 'fetching');
      pack.running++;
      if (isRest) pack.runningRest++;
      fetchFile(path, assetRoot, 'pack/').then(() => {
        pack.state.set(path, 'done');
        pack.running--;
        if (isRest) pack.runningRest--;
        const arrived = (w) => w.paths.every((p) => pack.state.get(p) === 'done');
        for (const w of pack.waiters.filter(arrived)) w.resolve();
        pack.waiters = pack.waiters.filter((w) => !arrived(w));
        pump();
      });
    }
  }

  // Puts the folder's files that have not arrived first in line; true when there are none.
  function askFor(folder, first) {
    const missing = folderPaths(folder).filter((p) => pack.state.get(p) !== 'done');
    const waiting = missing.filter((p) => pack.state.get(p) === 'waiting');
    if (first) {
      pack.asked = pack.asked.filter((p) => !waiting.includes(p));
      pack.asked.unshift(...waiting);
    } else {
      pack.asked.push(...waiting);
    }
    if (waiting.length) pump();
    return missing.length === 0;
  }

  const whenDone = (paths) => new Promise((resolve) => {
    if (paths.every((p) => pack.state.get(p) === 'done')) resolve();
    else pack.waiters.push({paths, resolve});
  });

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
      for (const path of paths) pack.state.set(path, 'waiting');
      await mountData();
      // Headless, everything is here before the start, so that no screen ever waits and the clock stays exact.
      const first = headless ? paths : paths.filter((p) => rank(p) === 0);
      pack.asked.push(...first);
      pump();
      await whenDone(first);
      if (headless) await fetchInto(['DejaVuSans-Bold.ttf'], '/fallback/', 'fallback/');
      say('');
      Module.tavitStarted = performance.now();
      Module.callMain(args);
      readyResolve();
      // The rest after what the first screens asked for as they started.
      pack.rest.push(...paths.filter((p) => pack.state.get(p) === 'waiting'));
      pump();
      await whenDone(paths);
      if (!headless) await fetchInto(['DejaVuSans-Bold.ttf'], '/fallback/', 'fallback/');
      Module.tavitPackComplete = performance.now();
    } catch (error) {
      say('The app could not start: ' + error.message);
      readyReject(error);
    }
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(notFetched.size ? explainMissing(text) : text),
    onRuntimeInitialized: start,
    tavitFlushData: flushData,
    tavitFetchFolder: (folder) => { askFor(folder, false); },
    tavitFolderReady: (folder) => askFor(folder, true),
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
