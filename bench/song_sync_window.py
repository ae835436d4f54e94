#!/usr/bin/env python3
"""How far the sing-along's pictures are from its sound, in a real window.

Starts the program in a window on an X display (an Xvfb of its own unless DISPLAY is given with --display), with
real SDL_mixer sound (a sound card, or SDL's dummy driver, which plays in real time), opens the song from the menu
and compares the scene's song time (the frame clock since the song's music started, from the event log) with two
positions from the `state` reply: "music", where the mixer's decoder has got to, and "heard", that position less
the sound the device still holds (what the listener hears now). It looks once a second over the whole song, and
at chosen moments: the start, the middle, just after a 1 s stall of the frame loop, just after a 2 s pause and
resume, and near the end.

    bench/song_sync_window.py build/desktop/tavitvelora [--display :N] [--runs 3]

Prints each run's moments, then the median over the runs of each moment and of the largest distance over the
whole song: picture minus sound in milliseconds (positive: the picture is ahead), against the decoder and against
what is heard.
"""
import argparse
import json
import os
import statistics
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

            moments = []  # (label, picture - decoder ms, picture - heard ms, song time s)
            whole = []  # (picture - decoder ms, picture - heard ms) once a second over the whole song

            scene = app.ask("state").get("scene")

            def look():
                s = app.ask("state")
                # The song's music ends (or the screen closes and the menu's theme starts): no more to compare.
                if "music" not in s or "heard" not in s or s.get("scene") != scene:
                    return None
                picture = s["t"] - start
                if s["music"] < picture - 5:
                    return None
                return (1000.0 * (picture - s["music"]), 1000.0 * (picture - s["heard"]), picture)

            def measure(label):
                row = look()
                moments.append((label,) + (row if row else (None, None, None)))
                if row:
                    whole.append(row[:2])

            def follow(seconds):
                for _ in range(int(seconds)):
                    app.ask("wait 1")
                    row = look()
                    if row is None:
                        return False
                    whole.append(row[:2])
                return True

            app.ask("wait 1")
            measure("start (song ~1 s)")
            follow(44)
            measure("middle (song ~47 s)")
            app.ask("stall 1")
            app.ask("frames 2")
            measure("after a 1 s stall")
            follow(5)
            app.ask("pause")
            app.ask("wait 2")
            app.ask("resume")
            app.ask("frames 2")
            measure("after pause 2 s + resume")
            follow(38)
            measure("near the end")
            follow(600)  # on to the song's end
            return moments, whole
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
    def ms(v):
        return "   none" if v is None else "%+7.1f" % v

    try:
        runs = []
        for run in range(args.runs):
            moments, whole = one_run(args.program, display)
            runs.append((moments, whole))
            for label, decoder, heard, song in moments:
                if decoder is None:
                    print("run %d  %-28s  no music position (no sound device clock)" % (run + 1, label))
                else:
                    print("run %d  %-28s  picture - decoder %s ms   picture - heard %s ms   (song time %.3f s)" %
                          (run + 1, label, ms(decoder), ms(heard), song))
            if whole:
                print("run %d  %-28s  picture - decoder %s ms   picture - heard %s ms   (%d looks)" %
                      (run + 1, "largest over the song", ms(max((w[0] for w in whole), key=abs)),
                       ms(max((w[1] for w in whole), key=abs)), len(whole)))
            sys.stdout.flush()
        print("median of %d runs (load %.1f %.1f %.1f)" % ((len(runs),) + os.getloadavg()))
        labels = [m[0] for m in runs[0][0]]
        for i, label in enumerate(labels):
            decoders = [r[0][i][1] for r in runs if i < len(r[0]) and r[0][i][1] is not None]
            heards = [r[0][i][2] for r in runs if i < len(r[0]) and r[0][i][2] is not None]
            print("  %-28s  picture - decoder %s ms   picture - heard %s ms" %
                  (label, ms(statistics.median(decoders) if decoders else None),
                   ms(statistics.median(heards) if heards else None)))
        # Each run's largest distance either way, as a size: the median of those.
        largest = [(max(abs(w[0]) for w in r[1]), max(abs(w[1]) for w in r[1])) for r in runs if r[1]]
        if largest:
            print("  %-28s  |picture - decoder| %5.1f ms   |picture - heard| %5.1f ms" %
                  ("largest over the song", statistics.median(l[0] for l in largest),
                   statistics.median(l[1] for l in largest)))
    finally:
        if xvfb:
            xvfb.terminate()


if __name__ == "__main__":
    main()
