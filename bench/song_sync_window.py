#!/usr/bin/env python3
"""How far the sing-along's pictures are from its sound, in a real window.

Starts the program in a window on an X display (an Xvfb of its own unless DISPLAY is given with --display), with
real SDL_mixer sound (a sound card, or SDL's dummy driver, which plays in real time), opens the song from the menu
and compares, at chosen moments, the scene's song time (the frame clock since the song's music started, from the
event log) with the mixer's own music position (the `state` reply's "music" field). Moments: the start, the
middle, after a 1 s stall of the frame loop, after a pause and resume, and the end of the song.

    bench/song_sync_window.py build/desktop/tavitvelora [--display :N] [--runs 3]

Prints one line per moment: picture minus sound in milliseconds (positive: the picture is ahead).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

SONG_BUTTON = (355, 259)


class App:
    def __init__(self, program, display, events):
        env = dict(os.environ, DISPLAY=display)
        self.proc = subprocess.Popen([program, "--script", "-", "--events", events, "--seed", "1"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, env=env)
        self.events = events

    def ask(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the program ended")
            line = line.strip()
            if line.startswith("{"):
                return json.loads(line)

    def music_start(self):
        with open(self.events) as f:
            for line in f:
                record = json.loads(line)
                if record.get("type") == "sound" and record.get("op") == "music" and \
                        "song2_tavit_velora" in record.get("name", ""):
                    return record["t"]
        return None

    def close(self):
        try:
            self.ask("quit")
        except Exception:
            pass
        self.proc.wait(timeout=10)


def one_run(program, display):
    with tempfile.TemporaryDirectory() as tmp:
        app = App(program, display, os.path.join(tmp, "events.jsonl"))
        try:
            for _ in range(100):
                if app.ask("state").get("scene") == "SceneMenu":
                    break
                app.ask("wait 0.2")
            app.ask("wait 1.5")
            app.ask("tap %d %d" % SONG_BUTTON)
            start = None
            for _ in range(100):
                app.ask("wait 0.25")
                start = app.music_start()
                if start is not None:
                    break
            if start is None:
                raise RuntimeError("the song's music never started")

            results = []

            def measure(label):
                s = app.ask("state")
                if "music" not in s:
                    results.append((label, None))
                    return
                picture = s["t"] - start
                results.append((label, 1000.0 * (picture - s["music"]), picture))

            app.ask("wait 1")
            measure("start (song 1 s)")
            app.ask("wait 44")
            measure("middle (song 45 s)")
            app.ask("stall 1")
            app.ask("frames 2")
            measure("after a 1 s stall")
            app.ask("pause")
            app.ask("wait 2")
            app.ask("resume")
            app.ask("frames 2")
            measure("after pause 2 s + resume")
            app.ask("wait 45")
            measure("near the end")
            return results
        finally:
            app.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--display", default="")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    xvfb = None
    display = args.display
    if not display:
        display = ":87"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
    try:
        for run in range(args.runs):
            for row in one_run(args.program, display):
                if row[1] is None:
                    print("run %d  %-28s  no music position (no sound device clock)" % (run + 1, row[0]))
                else:
                    print("run %d  %-28s  picture - sound = %+7.1f ms   (song time %.3f s)" %
                          (run + 1, row[0], row[1], row[2]))
            sys.stdout.flush()
    finally:
        if xvfb:
            xvfb.terminate()


if __name__ == "__main__":
    main()
