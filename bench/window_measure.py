#!/usr/bin/env python3
"""Measures the program in a real window under a private Xvfb server.

  window_measure.py pacing   [--runs 3] [--seconds 10] [--renderer opengl|software] [--size WxH]
                             [--screen menu|song|song_busy|coloring]
      frame periods on the menu with its fireworks (or in the song from its start, in its busiest stretch, or in the
      colouring book while a finger draws): P50 and P99 in milliseconds, median over the runs
  window_measure.py coldstart [--runs 5]
      process start to the first presented frame, in milliseconds
  window_measure.py stalls   [--runs 3] [--renderer ...] [--drawing-on-engine-thread]
      a walk through every screen as a child who does not linger walks it (the built-in tour without its
      pictures, 0.3 s on each screen once it is ready, the song played through; a pictures folder of its own):
      every frame of the walk, the worst frame on each screen, the P99, the frames over 20 ms, and the peak
      resident memory of the program alone, of the catalogue's web view helper apart, and of the two as the
      child's ru_maxrss counts them; fails when the walk loses its way
  window_measure.py launches [--runs 100]
      launches in a row; counts those whose window X reports as mapped

Each figure is printed per run and as the median of the runs, with the machine's load (uptime) before and after.
The program is build/desktop/tavitvelora beside this script's folder unless --program says otherwise.
"""
import argparse
import contextlib
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU_OPENS_SECONDS = 10.5  # the menu opens 10.35 s after start; its fireworks start 1.3 s later
STALL_GOAL_MS = 20.0  # no frame of the walk longer than this
WALK_P99_GOAL_MS = 18.0


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Xvfb:
    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def env_for(xvfb, renderer, drawing_on_engine_thread=False):
    env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy")
    if drawing_on_engine_thread:
        # llvmpipe rasterises on the calling thread: the engine thread's processor time then counts all the work
        # of a frame, drawing included, whatever else the machine is doing.
        env["LP_NUM_THREADS"] = "0"
    env.pop("WAYLAND_DISPLAY", None)
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    return env


def read_peak_mb(pid):
    """The process's peak resident memory so far (VmHWM, which only grows) in MB; None once it has gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


class DescendantPeaks(threading.Thread):
    """Follows the processes the program starts while it runs (the catalogue's web view helper, and the browser
    engine's processes that helper starts in turn) and keeps each one's peak resident memory. Their own VmHWM is
    read every POLL_SECONDS, so a figure misses only what a process gains in its last poll interval; the /proc scan
    for new processes runs every SCAN_EVERY polls, which is cheap enough not to weigh on the frames measured."""
    POLL_SECONDS = 0.01
    SCAN_EVERY = 5

    def __init__(self, root):
        super().__init__(daemon=True)
        self.root = root
        self.parents = {}  # pid -> parent pid, for every descendant seen
        self.names = {}  # pid -> command name
        self.peaks = {}  # pid -> peak MB
        self.stopping = threading.Event()

    def scan(self):
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in self.parents:
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            # The command name is in parentheses and may hold spaces; the parent pid is the second field after it.
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            if ppid == self.root or ppid in self.parents:
                self.parents[int(entry)], self.names[int(entry)] = ppid, name

    def run(self):
        # The scan reads a file for every process on the machine, a few milliseconds of processor time each time.
        # At the lowest priority the program's own threads take the processor from it at once; at the default one
        # the kernel, placing them beside it on a busy machine, let the program wait up to 3.5 ms for it.
        os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), 19)
        polls = 0
        while not self.stopping.is_set():
            if polls % self.SCAN_EVERY == 0:
                self.scan()
            polls += 1
            for pid in self.parents:
                peak = read_peak_mb(pid)
                if peak is not None:
                    self.peaks[pid] = max(peak, self.peaks.get(pid, 0.0))
            self.stopping.wait(self.POLL_SECONDS)

    def by_name(self):
        """Each descendant's command name with the largest peak of the processes of that name, in MB."""
        peaks = {}
        for pid, peak in self.peaks.items():
            peaks[self.names[pid]] = max(peak, peaks.get(self.names[pid], 0.0))
        return peaks

    def web_view_peaks(self, helper_name):
        """(the web view helper's peak, the largest peak of the processes it started) in MB over every time the
        catalogue started one; None where there was none. The helper is the program's own child of that name."""
        helpers = {p for p, parent in self.parents.items() if parent == self.root and self.names[p] == helper_name}

        def started_by_helper(pid):
            while pid in self.parents:
                pid = self.parents[pid]
                if pid in helpers:
                    return True
            return False
        helper = [self.peaks[p] for p in helpers if p in self.peaks]
        engine = [peak for p, peak in self.peaks.items() if started_by_helper(p)]
        return max(helper, default=None), max(engine, default=None)


def run_program(args, xvfb, renderer, script_lines, frame_times, drawing_on_engine_thread=False, replies=None):
    """Runs the program in the window with the script on standard input; returns (start epoch, memory), and
    appends each command's reply to `replies` when given as (command, reply). Saved drawings go to a pictures
    folder inside the run's own data folder, never the user's.

    `memory` holds peaks of resident memory in MB: "program", the program's own, read from its VmHWM when the
    script's last command ("quit") is about to be sent, so that it covers the whole walk exactly (the program is
    then waiting for input) and not its shutting down; "helper" and "helper_children", the web view helper's and
    the largest of the processes it started, polled while they live (None when none ran); and "combined", the
    child's ru_maxrss, which is the largest of the program's (shutting down included) and of the processes it
    waited for (the helper)."""
    with tempfile.TemporaryDirectory() as data:
        cmd = [args.program, "--data", data, "--seed", "1", "--frame-times", frame_times, "--script", "-",
               "--shots", os.path.join(data, "shots"), "--size", args.size,
               "--pictures", os.path.join(data, "saved-pictures")]
        start = time.time()
        proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                env=env_for(xvfb, renderer, drawing_on_engine_thread), text=True)
        descendants = DescendantPeaks(proc.pid)
        descendants.start()
        program_peak = None
        for n, item in enumerate(script_lines):
            # A line is sent once the command before it has been answered; a list of lines goes at once (the
            # program runs what it has read up to each wait), and its replies are read after it.
            lines = item if isinstance(item, list) else [item]
            if n == len(script_lines) - 1 and lines == ["quit"]:
                program_peak = read_peak_mb(proc.pid)
            proc.stdin.write("".join(line + "\n" for line in lines))
            proc.stdin.flush()
            for line in lines:
                reply = proc.stdout.readline()  # one reply a command; a wait's once it has passed
                if replies is not None:
                    replies.append((line, reply.strip()))
        proc.stdin.close()
        proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        descendants.stopping.set()
        descendants.join()
        proc.returncode = status
        # The helper is the program's file name with "-webview"; the kernel keeps 15 characters of a command name.
        helper, helper_children = descendants.web_view_peaks((os.path.basename(args.program) + "-webview")[:15])
        return start, {"program": program_peak, "helper": helper, "helper_children": helper_children,
                       "combined": usage.ru_maxrss / 1024.0, "by_name": descendants.by_name()}


FIRST_CPU = {}


@contextlib.contextmanager
def frame_times_file(args, what, run):
    """Where a run writes its frame times: kept in --keep DIR when given (named after the measurement and the run),
    otherwise a temporary file."""
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        yield os.path.join(args.keep, "%s-%d.txt" % (what, run + 1))
    else:
        with tempfile.NamedTemporaryFile(suffix=".txt") as ft:
            yield ft.name


def read_frames(path):
    first_epoch, frames = None, []
    with open(path) as f:
        for line in f:
            if line.startswith("# first_present_epoch"):
                first_epoch = float(line.split()[2])
            elif line.startswith("# first_present_process_cpu_ms"):
                FIRST_CPU[path] = float(line.split()[2])
            elif not line.startswith("#"):
                parts = line.split()
                cpu = float(parts[3]) if len(parts) > 3 else 0.0
                step = float(parts[4]) if len(parts) > 4 else 0.0
                frames.append((float(parts[0]), float(parts[1]), parts[2], cpu, step))
    return first_epoch, frames


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def finger_path(seconds):
    """A finger drawing for `seconds`, one move a frame along a looping curve over the middle of the page."""
    lines = []
    for i in range(int(seconds * 60)):
        t = i / 60.0
        lines += ["move %.0f %.0f" % (525 + 250 * math.sin(1.3 * t), 400 + 170 * math.sin(2.1 * t)), "frames 0"]
    return lines


# Where pacing is measured: the script that gets there and measures, the scene whose frames count, and how long
# after that scene's first frame the counting starts.
PACING_SCREENS = {
    # From the fireworks on: the menu's first second holds its opening and the change of screen.
    "menu": (lambda seconds: ["wait %g" % (MENU_OPENS_SECONDS + 1.5), "wait %g" % seconds, "quit"], "SceneMenu", 1.0),
    # The menu's Song button, then the song from its first seconds on.
    "song": (lambda seconds: ["wait %g" % (MENU_OPENS_SECONDS + 1.5), "tap 355 259", "wait 2", "wait %g" % seconds,
                              "quit"], "Lagu2Velora", 1.0),
    # The song's busiest stretch: 90 s to 102 s after it opens draws the most (the longest drawing times of a walk
    # through the whole song, on either renderer).
    "song_busy": (lambda seconds: ["wait %g" % (MENU_OPENS_SECONDS + 1.5), "tap 355 259", "wait 90",
                                   "wait %g" % min(seconds, 12), "quit"], "Lagu2Velora", 90.0),
    # Games, the colouring book, its first picture; then a finger drawing all the time that is measured.
    "coloring": (lambda seconds: ["wait %g" % (MENU_OPENS_SECONDS + 1.5), "tap 670 259", "wait 1.5", "tap 300 490",
                                  "wait 1.4", "tap 262 484", "wait 1.8", "down 525 400", finger_path(seconds + 1),
                                  "up 525 400", "quit"], "SceneGameColoringBook", 2.5),
}


def pacing(args):
    p50s, p99s, maxes = [], [], []
    script, scene_name, settle = PACING_SCREENS[args.screen]
    for run in range(args.runs):
        with Xvfb() as x, frame_times_file(args, "pacing-" + args.screen, run) as ft:
            run_program(args, x, args.renderer, script(args.seconds), ft)
            _, frames = read_frames(ft)
        menu = [f for f in frames if f[2] == scene_name]
        t0 = menu[0][0] + settle if menu else 0
        periods = [f[1] for f in menu if f[0] > t0]
        p50, p99 = percentile(periods, 50), percentile(periods, 99)
        p50s.append(p50), p99s.append(p99), maxes.append(max(periods))
        print("run %d: %d frames, P50 %.2f ms, P99 %.2f ms, longest %.2f ms" % (run + 1, len(periods), p50, p99,
                                                                                 max(periods)))
    print("median of %d: P50 %.2f ms, P99 %.2f ms, longest %.2f ms" % (args.runs, statistics.median(p50s),
                                                                       statistics.median(p99s),
                                                                       statistics.median(maxes)))


def coldstart(args):
    times, cpus = [], []
    for run in range(args.runs):
        with Xvfb() as x, frame_times_file(args, "coldstart", run) as ft:
            start, _ = run_program(args, x, args.renderer, ["frames 2", "quit"], ft)
            first, _ = read_frames(ft)
            cpu = FIRST_CPU.get(ft)
        times.append(1000 * (first - start))
        if cpu is not None:
            cpus.append(cpu)
        print("run %d: first frame presented %.1f ms after the process started%s" % (
            run + 1, times[-1], "" if cpu is None else ", %.1f ms of processor time by then (all threads)" % cpu))
    print("median of %d: %.1f ms (range %.1f-%.1f)%s" % (
        args.runs, statistics.median(times), min(times), max(times),
        "" if not cpus else "; processor time %.1f ms" % statistics.median(cpus)))


# A child moves on 0.3 s after a screen is ready for them.
DWELL_SECONDS = 0.3
# Screens the walk stays on for as long as the tour does: the song plays to its end, where the tour presses the
# Home button of its results; its busiest drawing comes 90 s in.
PLAYED_THROUGH = {"Lagu2Velora"}
# What a person does in a window that the tour (which runs headless, where no box is drawn) does not: the tap on
# the colouring book's camera saves the drawing, and the saved notice's OK is pressed once it is up.
AFTER_WAIT_OF = {"tap 73 519": ["msgbox ok", "wait %g" % DWELL_SECONDS]}
INPUTS = ("tap", "key", "down", "move", "up", "web", "seed")


def tour_lines():
    """The built-in tour without its pictures (taking one is work no child's frame does)."""
    lines = []
    with open(os.path.join(ROOT, "desktop", "tour.txt")) as f:
        for line in f:
            line = line.strip()
            # The `web` commands play the headless stand-in for the catalogue's page; a window shows a real one.
            if line and not line.startswith("#") and not line.startswith(("shot", "web ")):
                lines.append(line)
    return lines


def screens_after(program, lines):
    """The screen running after each line of `lines`, from a headless run (the same screens in the same order as
    in a window: headless runs are exact)."""
    script = []
    for line in lines:
        script += [line, "state"]
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([program, "--headless", "--seed", "1", "--data", os.path.join(data, "data"),
                              "--script", "-"], input="\n".join(script) + "\n", capture_output=True, text=True,
                             check=True).stdout.splitlines()
    replies = [json.loads(line) for line in out]
    return [replies[2 * i + 1].get("scene", "") for i in range(len(lines))]


def walk_script(program):
    """The tour as a child who does not linger walks it: the waits of a stretch without input are taken as one,
    and where that stretch ends on another screen than it began (a tap or the screen's own timer opened the next
    one), the walk waits instead until that screen is ready, and then DWELL_SECONDS. Waits within a screen (the
    next question's coming, a flight, the song) are kept. Returns the lines and the screens the walk must show,
    in order."""
    lines = tour_lines()
    screens = screens_after(program, lines)
    walk, expected, i = [], [], 0
    before = "SceneSplash"
    while i < len(lines):
        if not lines[i].startswith("wait "):
            walk.append(lines[i])
            before = screens[i]
            i += 1
            continue
        j, seconds = i, 0.0
        while j < len(lines) and lines[j].startswith("wait "):
            seconds += float(lines[j].split()[1])
            j += 1
        after = screens[j - 1]
        previous = walk[-1] if walk else ""
        if after != before and after not in PLAYED_THROUGH:
            walk.append("settle %g %s" % (DWELL_SECONDS, after))
        else:
            walk.append("wait %g" % seconds)
        walk += AFTER_WAIT_OF.get(previous, [])
        if not expected or expected[-1] != after:
            expected.append(after)
        before = after
        i = j
    return walk + ["quit"], expected


def describe_memory(memories):
    """The peaks of resident memory of one run, or the medians of several, labelled: the program's own (the figure
    the goals are about), the web view helper's apart, and the largest of the two as wait4's ru_maxrss counts it."""
    def median(key):
        values = [m[key] for m in memories if m[key] is not None]
        return "%.0f MB" % statistics.median(values) if values else "none ran"
    return ("peak memory: program %s; web view helper %s (the browser engine's processes it starts, largest %s); "
            "program and helper together as ru_maxrss counts them (the old figure) %s" % (
                median("program"), median("helper"), median("helper_children"), median("combined")))


def stalls(args):
    """Every frame of a walk through every screen, charged to the screen that was running when it was presented:
    the longest wall-clock frame of each screen (what a person sees; the goal is none over STALL_GOAL_MS anywhere
    in the walk, and a P99 of at most WALK_P99_GOAL_MS), the longest engine-thread processor time of a frame
    (drawing included with the software renderer, or with --drawing-on-engine-thread, which has llvmpipe draw on
    that thread instead of its own threads), and the longest processor time of a frame's step (logic, the
    scripted taps of that frame and the building of screens, where decoding on the engine thread would show).
    The first second after start-up (the window and its renderer starting) is left out."""
    by_scene, memories, longests, overs, p99s = {}, [], [], [], []
    walk, expected = walk_script(args.program)
    derailed = False
    for run in range(args.runs):
        with Xvfb() as x, frame_times_file(args, "stalls", run) as ft:
            replies = []
            _, memory = run_program(args, x, args.renderer, walk, ft,
                                  drawing_on_engine_thread=args.drawing_on_engine_thread, replies=replies)
            _, frames = read_frames(ft)
        memories.append(memory)
        print("run %d: processes the program started, peak resident memory by name: %s" % (
            run + 1, ", ".join("%s %.0f MB" % kv for kv in sorted(memory["by_name"].items())) or "none"))
        # A walk that lost its way (a screen not ready in time, a tap that found no box, the screens in another
        # order than the tour's) measured something else: say so, and fail.
        shown = [f[2] for i, f in enumerate(frames) if i == 0 or frames[i - 1][2] != f[2]]
        problems = ["%s: %s" % (line, reply) for line, reply in replies
                    if not reply.startswith('{"ok":true') or '"ready":false' in reply]
        from_menu = shown[shown.index(expected[0]):] if expected[0] in shown else shown
        if from_menu != expected:
            problems.append("screens shown: %s; expected from the menu on: %s" % (" ".join(shown),
                                                                                 " ".join(expected)))
        if problems:
            print("run %d: the walk lost its way:\n  %s" % (run + 1, "\n  ".join(problems)))
            derailed = True
        frames = [f for f in frames if f[0] - frames[0][0] >= 1.0]
        typical = statistics.median(f[3] for f in frames)
        per_scene = {}
        for f in frames:
            worst = per_scene.setdefault(f[2], [0.0, 0.0, 0.0])
            worst[0], worst[1], worst[2] = max(worst[0], f[1]), max(worst[1], f[3]), max(worst[2], f[4])
        for scene, worst in per_scene.items():
            by_scene.setdefault(scene, []).append(worst)
        walls = [f[1] for f in frames]
        over = [f for f in frames if f[1] > STALL_GOAL_MS]
        longest = max(frames, key=lambda f: f[1])
        worst_step = max(frames, key=lambda f: f[4])
        p99 = percentile(walls, 99)
        longests.append(longest[1])
        overs.append(len(over))
        p99s.append(p99)
        print("run %d: %d frames; typical frame %.1f ms engine-thread processor time; P99 %.2f ms; longest %.1f ms "
              "(%s); frames over %g ms: %d%s; worst step %.1f ms (%s); %s" % (
                  run + 1, len(frames), typical, p99, longest[1], longest[2], STALL_GOAL_MS, len(over),
                  "" if not over else " (%s)" % ", ".join("%s %.0f" % (f[2], f[1]) for f in over[:12]),
                  worst_step[4], worst_step[2], describe_memory([memory])))
    print("worst frame per screen, over all runs: wall ms median of the runs (longest) / frame cpu ms median / "
          "step cpu ms median (worst):")
    for scene, values in sorted(by_scene.items(), key=lambda kv: -max(v[0] for v in kv[1])):
        print("  %-34s %7.1f (%6.1f) / %6.1f / %6.1f (%6.1f)" % (
            scene, statistics.median(v[0] for v in values), max(v[0] for v in values),
            statistics.median(v[1] for v in values), statistics.median(v[2] for v in values),
            max(v[2] for v in values)))
    print("median of %d: longest frame %.1f ms; P99 %.2f ms; frames over %g ms: %g; %s"
          % (args.runs, statistics.median(longests), statistics.median(p99s), STALL_GOAL_MS,
             statistics.median(overs), describe_memory(memories)))
    return 1 if derailed else 0


def launches(args):
    mapped = 0
    for run in range(args.runs):
        with Xvfb() as x:
            with tempfile.TemporaryDirectory() as data:
                proc = subprocess.Popen([args.program, "--size", "320x240", "--data", data, "--script", "-"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        env=env_for(x, None), text=True)
                proc.stdin.write("frames 2\n")
                proc.stdin.flush()
                proc.stdout.readline()
                info = subprocess.run(["xwininfo", "-display", x.display, "-name", "Tavit Velora"],
                                      capture_output=True, text=True)
                mapped += "Map State: IsViewable" in info.stdout
                proc.stdin.write("quit\n")
                proc.stdin.close()
                proc.wait()
    print("window mapped on %d of %d launches" % (mapped, args.runs))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["pacing", "coldstart", "stalls", "launches"])
    parser.add_argument("--runs", type=int, default=None)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--renderer", choices=["opengl", "software"], default=None)
    parser.add_argument("--screen", choices=sorted(PACING_SCREENS), default="menu", help="pacing: where")
    parser.add_argument("--size", default="1024x768", help="window size; a small one measures the pacing clock "
                        "apart from the cost of filling pixels on a busy machine")
    parser.add_argument("--drawing-on-engine-thread", action="store_true",
                        help="stalls: llvmpipe draws on the engine thread (LP_NUM_THREADS=0), so that the engine "
                        "thread's processor time counts all of a frame's work; wall-clock frames are then longer")
    parser.add_argument("--keep", default=None, help="keep each run's frame times in this folder")
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "tavitvelora"))
    args = parser.parse_args()
    if args.runs is None:
        args.runs = {"pacing": 3, "coldstart": 5, "stalls": 3, "launches": 100}[args.what]
    print("load before: %s (15 cores, shared with other builds)" % load())
    status = {"pacing": pacing, "coldstart": coldstart, "stalls": stalls, "launches": launches}[args.what](args)
    print("load after: %s" % load())
    return status or 0


if __name__ == "__main__":
    sys.exit(main())
