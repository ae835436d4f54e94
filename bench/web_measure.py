#!/usr/bin/env python3
"""Measurements of the browser build in headless Chromium (WebGL on SwiftShader), on the site served on 127.0.0.1.

  bench/web_measure.py bytes      bytes before the first frame: every file the page fetched until the program
                                  started, compressed as a server would send them (gzip -6; pictures and sounds
                                  are already compressed and gain little)
  bench/web_measure.py firstframe navigation to the first presented frame (performance.now() at that frame)
  bench/web_measure.py pacing --screen menu|song_busy   periods between the app's frames (P50, P99)
  bench/web_measure.py drawing --screen menu|song_busy  the engine's drawing of a frame against the same batches
                                  drawn by straight WebGL calls (ratio of medians, each drawing finished)
  bench/web_measure.py screenchange  the longest frame period over each screen change of a walk from the menu into
                                  the colouring book (tap to the new screen's first second), in the page
  bench/web_measure.py save       the longest frame period while a drawing is saved: from the camera's tap in the
                                  colouring book (after a stroke) until the PNG has been downloaded, and 0.5 s more
  bench/web_measure.py pictures   the pictures' memory over a walk (menu, games, chooser, colouring book, back to
                                  the menu, the song for 10 s): the most held at once, decodes against files, pictures let
                                  go, decodes on a frame; --budget MiB sets the page's budget (48 unless told)
  bench/web_measure.py decode     one decode of each picture of the menu, the games dialog and the colouring book
                                  with the program's codec (median of 3 each; the median and the longest)

Options: --site build-web/site, --runs N (default 3). Prints one line per run and the median.
"""

import argparse
import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import cdp  # noqa: E402


def design(x, y):
    return (x, 768 - y)


def start(browser, server, query="", wait_menu=True):
    page = browser.new_page()
    page.send("Network.enable")
    page.goto(server.url + "index.html" + query)
    page.eval("tavit.ready")
    if wait_menu:
        deadline = time.monotonic() + 60
        while page.command("state").get("scene") != "SceneMenu":
            if time.monotonic() > deadline:
                raise RuntimeError("the menu did not come")
            time.sleep(0.2)
    return page


def open_screen(page, screen):
    """menu: the menu with its fireworks; song_busy: the sing-along 90 s in, its most expensive stretch."""
    time.sleep(2.0)
    if screen == "song_busy":
        page.touch("touchStart", [design(355, 259)])
        time.sleep(0.1)
        page.touch("touchEnd", [])
        time.sleep(90)


# The walk of `screenchange`: where to tap (design units) and the screen that comes.
WALK = [((670, 259), "SceneDialogGame"), ((300, 490), "SceneGameColoringBookPilihGambar"),
        ((262, 484), "SceneGameColoringBook")]
DECODE_FOLDERS = ["gfx/SceneMenu/", "gfx/SceneDialogGame/", "gfx/SceneGameColoringBookPilihGambar/"]


def screen_changes(page):
    """The longest frame period (ms) of each change of the walk."""
    longest = []
    for (x, y), scene in WALK:
        time.sleep(2.0)
        page.eval("Module.tavitFrameTimes = []")
        page.touch("touchStart", [design(x, y)])
        time.sleep(0.1)
        page.touch("touchEnd", [])
        deadline = time.monotonic() + 30
        while page.command("state").get("scene") != scene:
            if time.monotonic() > deadline:
                raise RuntimeError("the screen %s did not come" % scene)
            time.sleep(0.05)
        time.sleep(1.0)
        times = page.eval("Module.tavitFrameTimes")
        longest.append(max(b - a for a, b in zip(times, times[1:])))
    return longest


def saving(browser, page):
    """The longest frame period (ms) from the camera's tap until the saved drawing has been downloaded, 0.5 s
    after, and the time (ms) from the tap to the download's end."""
    downloads = tempfile.mkdtemp(prefix="tavit-bench-downloads-")
    try:
        browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads,
                                                     "eventsEnabled": True})
        screen_changes(page)
        time.sleep(1.0)
        page.touch("touchStart", [design(420, 250)])
        for i in range(1, 21):
            time.sleep(0.03)
            page.touch("touchMove", [design(420 + 15 * i, 250 + (25 if i % 2 else 0))])
        page.touch("touchEnd", [])
        time.sleep(1.0)
        since = len(browser.events)
        page.eval("Module.tavitFrameTimes = []")
        tapped = page.eval("performance.now()")
        page.touch("touchStart", [design(73, 519)])  # the camera
        time.sleep(0.1)
        page.touch("touchEnd", [])
        browser.wait_event("Browser.downloadProgress", timeout=30, since=since,
                           match=lambda p: p.get("state") == "completed")
        downloaded = page.eval("performance.now()")
        time.sleep(0.5)
        times = page.eval("Module.tavitFrameTimes")
        return max(b - a for a, b in zip(times, times[1:])), downloaded - tapped
    finally:
        shutil.rmtree(downloads, True)


def picture_memory(page):
    stats = lambda: json.loads(page.eval("Module.ccall('tavit_texture_stats', 'string', [], [])"))
    screen_changes(page)
    for _ in range(4):  # Back until the menu
        if page.command("state").get("scene") == "SceneMenu":
            break
        time.sleep(1.5)
        page.key("Escape", "Escape", 27)
        time.sleep(1.0)
    if page.command("state").get("scene") != "SceneMenu":
        raise RuntimeError("Back did not reach the menu")
    time.sleep(1.5)
    page.touch("touchStart", [design(355, 259)])  # the song
    time.sleep(0.1)
    page.touch("touchEnd", [])
    time.sleep(10)
    return stats()


def decode_times(site, page):
    times = {}
    for folder in DECODE_FOLDERS:
        for name in sorted(os.listdir(os.path.join(site, "pack", folder))):
            if name.endswith(".png"):
                path = folder + name
                ms = page.eval("Module.ccall('tavit_measure_decode', 'number', ['string', 'number'], ['%s', 3])" % path)
                if ms >= 0:
                    times[path] = ms
    return times


def bytes_before_first_frame(site, browser, server):
    page = browser.new_page()
    page.send("Network.enable")
    since = len(browser.events)
    page.goto(server.url + "index.html")
    page.eval("tavit.ready")
    # The requests made before the program started (the first frame follows at once).
    started = page.eval("Module.tavitStarted")
    entries = page.eval("performance.getEntriesByType('resource').map(e => [e.name, e.startTime])")
    urls = [server.url + "index.html"] + [name for name, t in entries if t < started]
    total = raw = 0
    for url in urls:
        path = os.path.join(site, url[len(server.url):].split("?")[0])
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        raw += len(data)
        total += len(gzip.compress(data, 6))
    page.send("Page.close")
    del since
    return {"files": len(urls), "bytes": raw, "compressed": total}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["bytes", "firstframe", "pacing", "drawing", "screenchange", "save",
                                         "pictures", "decode"])
    parser.add_argument("--budget", type=int, help="the page's picture budget in MiB (pictures)")
    parser.add_argument("--site", default="build-web/site")
    parser.add_argument("--screen", default="menu", choices=["menu", "song_busy"])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    figures = []
    for run in range(args.runs):
        server = cdp.Server(args.site)
        browser = cdp.Browser()
        try:
            if args.what == "bytes":
                result = bytes_before_first_frame(args.site, browser, server)
                figure = result["compressed"]
                print("run %d: %d files, %d bytes, %d compressed" % (run + 1, result["files"], result["bytes"],
                                                                      result["compressed"]))
            elif args.what == "firstframe":
                page = start(browser, server, wait_menu=False)
                figure = cdp_wait(lambda: page.eval("Module.tavitFirstFrame"))
                print("run %d: first frame %.1f ms after navigation" % (run + 1, figure))
            elif args.what == "pacing":
                page = start(browser, server)
                open_screen(page, args.screen)
                page.eval("Module.tavitFrameTimes = []")
                time.sleep(args.seconds)
                times = page.eval("Module.tavitFrameTimes")
                periods = sorted(b - a for a, b in zip(times, times[1:]))
                p50 = periods[len(periods) // 2]
                p99 = periods[min(len(periods) - 1, int(len(periods) * 0.99))]
                figure = (p50, p99)
                print("run %d: %d frames, P50 %.2f ms, P99 %.2f ms" % (run + 1, len(periods) + 1, p50, p99))
            elif args.what == "screenchange":
                page = start(browser, server)
                longest = screen_changes(page)
                figure = max(longest)
                print("run %d: longest frame %.1f ms (by change: %s)"
                      % (run + 1, figure, ", ".join("%.1f" % ms for ms in longest)))
            elif args.what == "save":
                page = start(browser, server)
                figure, took = saving(browser, page)
                print("run %d: longest frame %.1f ms while saving (tap to download %.0f ms)" % (run + 1, figure, took))
            elif args.what == "pictures":
                page = start(browser, server, "?budget=%d" % args.budget if args.budget else "")
                result = picture_memory(page)
                figure = result["peak_bytes"] / 2.0 ** 20
                print("run %d: peak %.1f MiB of %.0f; %d decodes of %d files, %d let go, %d on a frame"
                      % (run + 1, figure, result["budget_bytes"] / 2.0 ** 20, result["decodes"], result["files"],
                         result["evictions"], result["during_frames"]))
            elif args.what == "decode":
                page = start(browser, server)
                times = decode_times(args.site, page)
                worst = max(times, key=times.get)
                figure = statistics.median(times.values())
                print("run %d: %d pictures, median %.1f ms, longest %.1f ms (%s)"
                      % (run + 1, len(times), figure, times[worst], worst))
            else:
                page = start(browser, server)
                open_screen(page, args.screen)
                result = json.loads(page.eval("Module.ccall('tavit_measure_drawing', 'string', ['number', 'number'], [9, 20])"))
                engine = statistics.median(result["engine_ms"][1:])
                straight = statistics.median(result["straight_ms"][1:])
                figure = engine / straight
                print("run %d: %d batches, engine %.2f ms, straight %.2f ms, ratio %.3f"
                      % (run + 1, result["batches"], engine, straight, figure))
        finally:
            browser.close()
            server.stop()
        figures.append(figure)
    if isinstance(figures[0], tuple):
        print("median: P50 %.2f ms, P99 %.2f ms" % (statistics.median(f[0] for f in figures),
                                                   statistics.median(f[1] for f in figures)))
    else:
        print("median: %s" % statistics.median(figures))
    print("load: " + open("/proc/loadavg").read().strip())


def cdp_wait(read, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = read()
        if value is not None:
            return value
        time.sleep(0.05)
    raise RuntimeError("no first frame")


if __name__ == "__main__":
    main()
