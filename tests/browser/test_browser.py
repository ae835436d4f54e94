"""The app in a real browser: headless Chromium (WebGL on SwiftShader) driven through the DevTools protocol, on the
site that the browser build makes, served on 127.0.0.1.

  python3 tests/browser/test_browser.py --site build-web/site --desktop build/desktop/tavitvelora --assets build/assets
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOUR = os.path.join(HERE, "..", "..", "desktop", "tour.txt")
OPTIONS = argparse.Namespace(site=None, desktop=None, assets=None)

# Design units (1024 x 768, y up) to the page's CSS pixels at a 1024 x 768 viewport.
def at(x, y):
    return (x, 768 - y)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Session:
    """A browser with one page on the site."""

    def __init__(self, mounts=None, holds=None):
        self.server = cdp.Server(OPTIONS.site, mounts=mounts, holds=holds)
        self.browser = cdp.Browser()
        self.page = self.browser.new_page()

    def errors(self):
        return [p["exceptionDetails"].get("exception", {}).get("description", p["exceptionDetails"].get("text"))
                for _, m, p in self.browser.events if m == "Runtime.exceptionThrown"]

    def open(self, query):
        self.page.goto(self.server.url + "index.html" + query)
        self.page.eval("tavit.ready")

    def scene(self):
        return self.page.command("state").get("scene")

    def wait_scene(self, name, timeout=40):
        try:
            wait_for(lambda: self.scene() == name, timeout, "the scene " + name)
        except AssertionError:
            where = os.path.join(tempfile.gettempdir(), "tavit-web-failed-%s.png" % name)
            self.page.screenshot(where)
            raise AssertionError("timed out waiting for the scene %s (at %s; the page: %s)" % (name, self.scene(), where))

    def tap(self, x, y, hold=0.1):
        self.page.touch("touchStart", [at(x, y)])
        time.sleep(hold)
        self.page.touch("touchEnd", [])

    def events(self, path):
        data = self.page.read_file(path)
        return [json.loads(line) for line in data.decode().splitlines()] if data else []

    def close(self):
        self.browser.close()
        try:
            self.server.stop()
        except OSError:
            pass


class HeadlessPage(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def test_commands_answer_one_json_line_each_and_the_clock_moves_only_by_them(self):
        s = self.session
        s.open("?headless&seed=1")
        page = s.page
        self.assertEqual(page.command("state"), {"ok": True, "t": 0, "scene": "SceneSplash"})
        time.sleep(0.5)  # real time passing moves nothing
        self.assertEqual(page.command("state")["t"], 0)
        self.assertEqual(page.command("frames 90"), {"ok": True, "t": 1.5})
        self.assertEqual(page.command("wait 0.25")["t"], 1.75)  # 15 frames of 1/60 s
        for bad in ("wait -1", "frames 1.5", "tap 1 2 3", "launch rockets"):
            reply = page.command(bad)
            self.assertFalse(reply["ok"], bad)
            self.assertIn("error", reply)
        self.assertEqual(page.command("state")["t"], 1.75)
        self.assertEqual(s.errors(), [])

    def test_the_tour_gives_the_desktop_event_log_byte_for_byte_and_its_pictures(self):
        # Both runs read the pack and write their data under the same folder names, so that the addresses and
        # paths in their logs are the same strings.
        root = tempfile.mkdtemp(prefix="tavit-web-tour-")
        self.addCleanup(shutil.rmtree, root, True)
        assets = os.path.abspath(OPTIONS.assets)
        subprocess.run([OPTIONS.desktop, "--headless", "--seed", "1", "--data", root + "/data", "--assets", assets,
                        "--shots", root + "/desktop_shots", "--events", root + "/events.jsonl"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(root + "/events.jsonl", "rb") as f:
            desktop_log = f.read()
        s = self.session
        s.open("?headless&seed=1&events=%s/events.jsonl&data=%s/data&assets=%s&shots=%s/shots"
               % (root, root, assets, root))
        with open(TOUR) as tour:
            for line in tour:
                line = line.rstrip("\n")
                if line.strip() and not line.lstrip().startswith("#"):
                    reply = s.page.command(line)
                    self.assertTrue(reply.get("ok"), "%s -> %s" % (line, reply))
        s.page.command("quit")
        web_log = s.page.read_file(root + "/events.jsonl")
        self.assertGreater(len(desktop_log.splitlines()), 300)
        if web_log != desktop_log:
            d, w = desktop_log.decode().splitlines(), web_log.decode().splitlines()
            first = next((i for i in range(min(len(d), len(w))) if d[i] != w[i]), min(len(d), len(w)))
            self.fail("the logs part at line %d:\n desktop: %s\n browser: %s"
                      % (first + 1, d[first] if first < len(d) else "(end)", w[first] if first < len(w) else "(end)"))
        # Pictures: renderers round differently and the browser rasterises text itself, so each picture is
        # compared for its mean difference and for how much of it differs clearly.
        names = sorted(os.listdir(root + "/desktop_shots"))
        self.assertGreater(len(names), 30)
        worst = []
        for name in names:
            with open(root + "/desktop_shots/" + name, "rb") as f:
                desktop = png.read(f.read())
            shot = s.page.read_file(root + "/shots/" + name)
            self.assertIsNotNone(shot, name)
            mean, far = png.difference(desktop, png.read(shot))
            worst.append((far, mean, name))
            self.assertLess(mean, 3.0, name)
            self.assertLess(far, 0.02, name)
        print("\n  worst pictures (share clearly different, mean difference): " +
              ", ".join("%s %.4f %.2f" % (n, f, m) for f, m, n in sorted(worst)[-3:]), file=sys.stderr)
        self.assertEqual(s.errors(), [])


def settle_at_the_menu(s):
    s.wait_scene("SceneMenu")
    time.sleep(1.5)


def from_the_menu_into_the_colouring_book(s):
    s.tap(670, 259)  # Games
    s.wait_scene("SceneDialogGame")
    time.sleep(1.5)
    s.tap(300, 490)  # the colouring book
    s.wait_scene("SceneGameColoringBookPilihGambar")
    time.sleep(1.5)
    s.tap(262, 484)  # picture 1
    s.wait_scene("SceneGameColoringBook")
    time.sleep(1.8)


def into_the_colouring_book(s):
    settle_at_the_menu(s)
    from_the_menu_into_the_colouring_book(s)


def stroke(s, y):
    """One finger dragged across the page at the height y (design pixels from the bottom)."""
    s.page.touch("touchStart", [at(420, y)])
    for i in range(1, 21):
        time.sleep(0.03)
        s.page.touch("touchMove", [at(420 + 15 * i, y + (25 if i % 2 else 0))])
    s.page.touch("touchEnd", [])
    time.sleep(0.5)


class InThePage(unittest.TestCase):
    """The app as a person has it: the page's clock, real touches and keys, IndexedDB, the service worker."""

    EVENTS = "/tmp/page_events.jsonl"

    def setUp(self):
        self.session = Session(mounts={"/fixtures/": os.path.join(HERE, "fixtures")})
        self.addCleanup(self.session.close)

    def test_touches_colour_a_picture_and_the_camera_downloads_it(self):
        s = self.session
        downloads = tempfile.mkdtemp(prefix="tavit-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        s.browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads,
                                                        "eventsEnabled": True})
        s.open("?events=" + self.EVENTS)
        into_the_colouring_book(s)
        stroke(s, 250)
        s.page.screenshot(os.path.join(downloads, "..", "tavit-colouring.png"))
        since = len(s.browser.events)
        s.tap(73, 519)  # the camera
        done = s.browser.wait_event("Browser.downloadProgress", timeout=30, since=since,
                                    match=lambda p: p.get("state") == "completed")
        files = [f for f in os.listdir(downloads) if not f.endswith(".crdownload")]
        self.assertEqual(len(files), 1, files)
        with open(os.path.join(downloads, files[0]), "rb") as f:
            data = f.read()
        self.assertEqual(done.get("totalBytes"), len(data))
        width, height, pixels = png.read(data)  # a whole PNG, or this raises
        self.assertGreater(width, 100)
        # The stroke shows: the saved picture has the crayon's orange where the finger went, the blank page's
        # white elsewhere along the line.
        orange = 0
        for x in range(0, width, 2):
            y = int(height * (768 - 262) / 768)
            r, g, b = pixels[(y * width + int(x)) * 4:(y * width + int(x)) * 4 + 3]
            orange += r > 200 and 60 < g < 200 and b < 100
        self.assertGreater(orange, 10)
        log = s.events(self.EVENTS)
        self.assertTrue(any(e["type"] == "host" and e.get("method") == "copyFileToSD" for e in log))
        # Escape is the Back key: it first closes the saved box, then leaves the colouring book.
        wait_for(lambda: any(e["type"] == "msgbox" for e in s.events(self.EVENTS)), 10, "the saved box")
        time.sleep(0.5)
        s.page.key("Escape", "Escape", 27)
        time.sleep(0.5)
        self.assertEqual(s.scene(), "SceneGameColoringBook")
        s.page.key("Escape", "Escape", 27)
        wait_for(lambda: s.scene() != "SceneGameColoringBook", 10, "Back to leave the colouring book")
        self.assertEqual(s.errors(), [])

    def test_a_walk_into_a_game_and_back_decodes_no_picture_on_a_frame(self):
        # Pictures of the screens a screen leads to are decoded between frames, and a screen built before its
        # pictures are decoded waits at the fade's darkest: over the walk, no picture is decoded on a frame.
        s = self.session
        stats = lambda: json.loads(s.page.eval("Module.ccall('tavit_texture_stats', 'string', [], [])"))
        s.open("")
        settle_at_the_menu(s)
        before, since = stats(), len(s.browser.events)
        from_the_menu_into_the_colouring_book(s)
        s.page.key("Escape", "Escape", 27)
        wait_for(lambda: s.scene() not in ("SceneGameColoringBook", None), 10, "Back to leave the colouring book")
        time.sleep(1.5)
        s.page.key("Escape", "Escape", 27)
        time.sleep(1.5)
        after = stats()
        self.assertEqual(before["during_frames"], 0, "the first screens' pictures decoded on a frame")
        self.assertGreater(after["decodes"] - before["decodes"], 10, (before, after))
        self.assertEqual(after["during_frames"] - before["during_frames"], 0, (before, after))
        console = [" ".join(str(a.get("value")) for a in p["args"]) for _, m, p in s.browser.events[since:]
                   if m == "Runtime.consoleAPICalled"]
        self.assertEqual([line for line in console if "TEXTURE" in line], [])
        self.assertEqual(s.errors(), [])

    def test_music_off_survives_a_reload_the_catalogue_keeps_its_policy_and_a_reload_plays_offline(self):
        s = self.session
        catalogue = s.server.url + "fixtures/catalogue.html"
        s.open("?events=" + self.EVENTS)
        s.wait_scene("SceneMenu")
        time.sleep(1.5)
        s.tap(75, 72)  # the menu's music button: off
        wait_for(lambda: b'"MUSIC": false' in (s.page.read_file("/data/settings.json") or b"") or
                 b'"MUSIC":false' in (s.page.read_file("/data/settings.json") or b""), 10, "the music setting")
        # The catalogue page this run is to show, among the settings (read at the start).
        s.page.eval("(() => { const p = '/data/settings.json';"
                    " const v = JSON.parse(new TextDecoder().decode(tavit.readFile(p)));"
                    " v.CATALOGUE_PAGE_URL = %s; Module.FS.writeFile(p, JSON.stringify(v));"
                    " Module.tavitFlushData(); return tavit.flushed(); })()" % json.dumps(catalogue))
        s.page.eval("tavit.flushed()")
        s.page.reload()
        s.page.eval("tavit.ready")
        s.wait_scene("SceneMenu")
        menu = json.loads(json.dumps(s.page.command("dump")))
        toggles = []

        def walk(node):
            if node.get("kind") == "Toggle":
                toggles.append(node)
            for child in node.get("children", []):
                walk(child)
        walk(menu.get("tree", menu))
        self.assertIn(1, [t.get("item") for t in toggles], "the music button shows off after the reload")

        # The catalogue: a script address and an unknown kind are refused, the exit address closes it.
        time.sleep(1.5)
        s.tap(950, 72)  # More apps
        s.wait_scene("SceneMore")
        frame = "document.querySelector('iframe')"
        web_urls = lambda op: [e["url"] for e in s.events(self.EVENTS) if e["type"] == "web" and e["op"] == op]
        loads = 1
        for link, scheme in (("script", "javascript:"), ("unknown", "tavitunknown:"), ("exit", None)):
            # The app follows a page's links once it has heard the page finish loading, one a second at most; a
            # refused link opens a fresh catalogue, whose frame is the one not clicked yet.
            wait_for(lambda: s.page.eval("(() => { const f = %s; return !!(f && f.contentDocument &&"
                                         " f.contentDocument.getElementById('exit')); })()" % frame), 20,
                     "the catalogue page")
            wait_for(lambda: len(web_urls("finish")) >= loads, 20, "the app hearing the catalogue loaded")
            time.sleep(1.2)
            s.page.eval("(() => { const f = %s; f.dataset.clicked = '1';"
                        " f.contentDocument.getElementById('%s').click(); })()" % (frame, link))
            if scheme:
                wait_for(lambda: any(u.startswith(scheme) for u in web_urls("refuse")), 10, "the refusal of " + scheme)
                loads += 1
                frame = "document.querySelector('iframe:not([data-clicked])')"
        wait_for(lambda: s.scene() != "SceneMore", 10, "the catalogue to close")
        web = [e for e in s.events(self.EVENTS) if e["type"] == "web"]
        refused = [e["url"] for e in web if e["op"] == "refuse"]
        self.assertTrue(any(u.startswith("javascript:") for u in refused), web)
        self.assertTrue(any(u.startswith("tavitunknown:") for u in refused), web)
        self.assertIn("close", [e["op"] for e in web])
        self.assertNotEqual(s.page.eval("document.title"), "taken")

        # Offline: once the service worker has the site, a reload with the server gone still plays.
        s.page.eval("navigator.serviceWorker.ready.then(() => caches.open('tavitvelora-v1'))"
                    ".then(c => c.keys()).then(k => k.length)")
        wait_for(lambda: s.page.eval("navigator.serviceWorker.controller ? 1 : 0"), 20, "the service worker")
        s.server.stop()
        s.page.reload()
        s.page.eval("tavit.ready")
        s.wait_scene("SceneSplash", timeout=10)
        t0 = s.page.command("state")["t"]
        time.sleep(1.0)
        self.assertGreater(s.page.command("state")["t"], t0, "the app plays on")
        self.assertEqual(s.errors(), [])


# The browser's rule for sound, as Chromium applies it to a page a person opened: a sound context starts
# suspended, and resume() does nothing outside a user activation (a touch activates at its end, not at touchstart).
# Chromium under automation lets every context run whatever --autoplay-policy says, so the page is given the rule
# before its own scripts run.
SOUND_NEEDS_A_GESTURE = """
(() => {
    const Native = window.AudioContext;
    function Ruled(...args) {
        const ctx = new Native(...args);
        if (!navigator.userActivation.isActive) ctx.suspend();
        const resume = ctx.resume.bind(ctx);
        ctx.resume = () => navigator.userActivation.isActive ? resume() : new Promise(() => {});
        return ctx;
    }
    Ruled.prototype = Native.prototype;
    window.AudioContext = window.webkitAudioContext = Ruled;
})();
"""


class SoundAfterTheFirstTouch(unittest.TestCase):
    EVENTS = "/tmp/sound_events.jsonl"

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def test_the_page_is_silent_until_a_touch_then_the_song_plays_where_its_timeline_has_got_to(self):
        s = self.session
        s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": SOUND_NEEDS_A_GESTURE})
        s.open("?events=" + self.EVENTS)
        s.wait_scene("SceneMenu")
        time.sleep(1.5)
        context = "(typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none')"
        # Into the song by an automation tap, which is no user activation: its timeline starts the music at 3.75 s.
        self.assertTrue(s.page.command("tap 355 259")["ok"])
        s.wait_scene("Lagu2Velora")
        song = lambda: [e for e in s.events(self.EVENTS) if e["type"] == "sound" and e["op"] == "music"
                        and "song" in e["name"]]
        wait_for(song, 15, "the song's music to start on the timeline")
        time.sleep(1.0)
        self.assertEqual(s.page.eval(context), "suspended")
        self.assertNotIn("heard", s.page.command("state"), "no position while nothing plays")
        started = song()[-1]["t"]

        s.tap(900, 668)  # the sky: no button
        wait_for(lambda: s.page.eval(context) == "running", 5, "the sound to start at the touch")
        time.sleep(0.3)
        leads, heard = [], []
        for _ in range(12):
            state = s.page.command("state")
            self.assertEqual(state["scene"], "Lagu2Velora")
            self.assertIn("heard", state, state)
            heard.append(state["heard"])
            # Where the timeline says the song is, less where it is heard. The frame clock is read at the last
            # frame and the sound now, so the lead is up to a frame short.
            leads.append((state["t"] - started) - state["heard"])
            time.sleep(0.2)
        self.assertGreater(heard[-1] - heard[0], 1.5, "the music runs")
        print("\n  the timeline's lead on the music as heard, ms: " + " ".join("%.1f" % (1000 * l) for l in leads))
        self.assertLess(max(abs(lead) for lead in leads), 0.040)
        self.assertEqual(s.errors(), [])


class BrowserLanguage(unittest.TestCase):
    def test_the_first_start_takes_its_language_from_the_browser_and_a_stored_one_stays(self):
        # 0 is Indonesian, 1 any other language (the desktop's rule for its locale).
        for language, expected in (("id-ID", 0), ("en-GB", 1)):
            with self.subTest(language=language):
                s = Session()
                self.addCleanup(s.close)
                s.page.send("Page.addScriptToEvaluateOnNewDocument", {
                    "source": "Object.defineProperty(navigator, 'language', {get: () => %s, configurable: true});"
                              % json.dumps(language)})
                s.open("")
                s.wait_scene("SceneSplash", timeout=20)
                settings = lambda: json.loads(s.page.read_file("/data/settings.json") or b"{}")
                wait_for(lambda: "USER_LANG" in settings(), 10, "the language stored")
                self.assertEqual(settings()["USER_LANG"], expected)
                if expected == 1:
                    # Stored once, it is the user's: a browser in another language does not change it.
                    s.page.send("Page.addScriptToEvaluateOnNewDocument", {
                        "source": "Object.defineProperty(navigator, 'language', {get: () => 'id-ID',"
                                  " configurable: true});"})
                    s.page.eval("tavit.flushed()")
                    s.page.reload()
                    s.page.eval("tavit.ready")
                    s.wait_scene("SceneSplash", timeout=20)
                    self.assertEqual(s.page.eval("navigator.language"), "id-ID")
                    self.assertEqual(settings()["USER_LANG"], 1)


class PackOnDemand(unittest.TestCase):
    def test_a_folder_held_back_delays_only_the_screen_that_needs_it_and_the_app_starts_before_the_whole_pack(self):
        # The server holds back the picture chooser's folder until the test lets it go.
        held = "gfx/SceneGameColoringBookPilihGambar/"
        gate = threading.Event()
        s = Session(holds={"/pack/" + held: gate})
        self.addCleanup(s.close)
        self.addCleanup(gate.set)  # runs first: no answer is left hanging when the server stops
        # No service worker: it fetches the whole pack when it installs, and its held requests would take the
        # browser's connections to the server away from the page.
        s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "Object.defineProperty(navigator, 'serviceWorker',"
            " {value: {register: () => Promise.reject(new Error('not in this test'))}});")})
        events = "/tmp/hold_events.jsonl"
        s.open("?events=" + events)
        s.wait_scene("SceneMenu")
        # The first frame, the loading screen and the menu came while part of the pack was still held back.
        self.assertIsNotNone(s.page.eval("Module.tavitFirstFrame"))
        self.assertIsNone(s.page.eval("Module.tavitPackComplete"))
        self.assertIsNone(s.page.read_file("/pack/" + held + "Gambar1.png"))
        time.sleep(1.5)
        s.tap(670, 259)  # Games
        s.wait_scene("SceneDialogGame")
        time.sleep(1.5)
        s.tap(300, 490)  # the colouring book, whose pictures are held back
        s.page.eval("Module.tavitFrameTimes = []")
        t0 = s.page.command("state")["t"]
        time.sleep(2.0)
        # The screen waits, drawn at the page's pace, its clock running.
        self.assertEqual(s.scene(), "SceneDialogGame")
        self.assertGreater(s.page.command("state")["t"], t0 + 1.0)
        self.assertGreater(s.page.eval("Module.tavitFrameTimes.length"), 30)
        gate.set()
        s.wait_scene("SceneGameColoringBookPilihGambar", timeout=20)
        self.assertIsNotNone(s.page.read_file("/pack/" + held + "Gambar1.png"))
        console = [" ".join(str(a.get("value")) for a in p["args"]) for _, m, p in s.browser.events
                   if m == "Runtime.consoleAPICalled"]
        # It said once what it waited for, and built the screen with its own pictures, no placeholder (the
        # cache's debug lines only trace where pictures were decoded).
        waits = [line for line in console if "waiting for the files" in line]
        self.assertEqual(len(waits), 1, waits)
        self.assertIn("SceneDialogGame: waiting for the files of SceneGameColoringBookPilihGambar", waits[0])
        self.assertEqual([line for line in console if "TEXTURE" in line and not line.startswith("[debug]")], [])
        wait_for(lambda: s.page.eval("Module.tavitPackComplete"), 60, "the rest of the pack")
        self.assertEqual(s.errors(), [])


class BadInputInThePage(unittest.TestCase):
    SAVED = "/data/data/data/com.kelvo.tavitvelora/imageforphotolib.png"

    def test_a_reload_while_a_drawing_is_saved_keeps_the_earlier_saved_drawing_whole(self):
        s = Session()
        self.addCleanup(s.close)
        downloads = tempfile.mkdtemp(prefix="tavit-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        s.browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads,
                                                        "eventsEnabled": True})
        events = "/tmp/reload_events.jsonl"
        s.open("?events=" + events)
        into_the_colouring_book(s)
        stroke(s, 250)
        since = len(s.browser.events)
        s.tap(73, 519)  # the camera: the first drawing saved whole
        s.browser.wait_event("Browser.downloadProgress", timeout=30, since=since,
                             match=lambda p: p.get("state") == "completed")
        first = s.page.read_file(self.SAVED)
        self.assertIsNotNone(first, "the first drawing in the writable folder")
        png.read(first)
        wait_for(lambda: any(e["type"] == "msgbox" for e in s.events(events)), 10, "the saved box")
        time.sleep(0.5)
        s.page.key("Escape", "Escape", 27)  # closes the host's box
        time.sleep(0.5)
        time.sleep(1.5)  # the notice's OK has come in
        s.tap(512, 246)  # OK: a fresh page
        time.sleep(1.5)
        stroke(s, 400)
        # The processor slowed fiftyfold, so the second drawing is still being encoded, between frames, when the
        # page goes away: the reload follows the second picture's shutter sound at once.
        s.page.send("Emulation.setCPUThrottlingRate", {"rate": 50})
        since = len(s.browser.events)
        s.tap(73, 519)

        def taken_and_written():
            log = s.events(events)
            return (sum(e["type"] == "sound" and e.get("name") == "sfx/photo.ogg" for e in log),
                    sum(e["type"] == "file" and e.get("path") == self.SAVED for e in log))
        counts = wait_for(lambda: (lambda c: c if c[0] == 2 else None)(taken_and_written()), 60,
                          "the second picture's shutter")
        self.assertEqual(counts, (2, 1), "two pictures taken, one written: the reload comes mid-save")
        self.assertFalse([p for _, m, p in s.browser.events[since:]
                          if m == "Browser.downloadProgress" and p.get("state") == "completed"])
        s.page.reload()
        s.page.send("Emulation.setCPUThrottlingRate", {"rate": 1})
        s.page.eval("tavit.ready")
        kept = s.page.read_file(self.SAVED)
        self.assertEqual(kept, first, "the earlier saved drawing, byte for byte")
        self.assertEqual(s.errors(), [])

    def test_a_picture_that_does_not_arrive_and_no_indexeddb_leave_a_placeholder_and_settings_in_memory(self):
        # The server has no moon picture for the menu, and the browser has no IndexedDB (as in a private window).
        missing = tempfile.mkdtemp(prefix="tavit-missing-")
        self.addCleanup(shutil.rmtree, missing, True)
        s = Session(mounts={"/pack/gfx/SceneMenu/Bulan.png": os.path.join(missing, "gone")})
        self.addCleanup(s.close)
        s.page.send("Page.addScriptToEvaluateOnNewDocument",
                    {"source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"})
        s.open("?events=/tmp/bad_events.jsonl")
        s.wait_scene("SceneMenu")
        time.sleep(1.5)
        s.tap(75, 72)  # music off: kept in memory
        wait_for(lambda: any(e["type"] == "setting" for e in s.events("/tmp/bad_events.jsonl")), 10,
                 "the music setting")
        # The lines a person sees in the console by default (its verbose level and the app's debug lines aside).
        console = [" ".join(str(a.get("value")) for a in p["args"]) for _, m, p in s.browser.events
                   if m == "Runtime.consoleAPICalled" and p["type"] != "debug"]
        about_moon = [line for line in console if "Bulan.png" in line and not line.startswith("[debug]")]
        about_storage = [line for line in console if "IndexedDB" in line]
        self.assertEqual(len(about_storage), 1, console)
        self.assertIn("in memory", about_storage[0])
        # One line: the app's, which shows the placeholder, saying why the file is not there.
        self.assertEqual(len(about_moon), 1, about_moon)
        self.assertIn("TEXTURE", about_moon[0])
        self.assertIn("404", about_moon[0])
        self.assertEqual(s.scene(), "SceneMenu")
        self.assertEqual(s.errors(), [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--assets", required=True)
    args, rest = parser.parse_known_args()
    OPTIONS.site, OPTIONS.desktop, OPTIONS.assets = args.site, args.desktop, args.assets
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
