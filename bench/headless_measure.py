#!/usr/bin/env python3
"""Measures headless monkey runs from the outside.

  headless_measure.py [--runs 3] [--events 200000] [--fair] [--seed 1] [--cores 2-3]

For each run: the wall time, the peak resident memory of each quarter of the run (sampled from /proc every 50 ms;
the quarters are of wall time), the last quarter's peak against the second's, and the texture cache's own count of
decodes (its line on standard error). Prints each run and the medians, with the machine's load (uptime) before and
after. The program is build/desktop/tavitvelora beside this script's folder unless --program says otherwise;
--cores pins it with taskset.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def one_run(args):
    with tempfile.TemporaryDirectory() as data:
        # --verbose: the texture cache's count of decodes is an info line.
        cmd = [args.program, "--headless", "--verbose", "--seed", str(args.seed), "--monkey", str(args.events),
               "--data", os.path.join(data, "data")]
        if args.fair:
            cmd.append("--fair")
        if args.cores:
            cmd = ["taskset", "-c", args.cores] + cmd
        samples = []
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        err = []
        reader = threading.Thread(target=lambda: err.extend(proc.stderr.readlines()))
        reader.start()
        while proc.poll() is None:
            value = rss_mb(proc.pid)
            if value is not None:
                samples.append((time.monotonic() - start, value))
            time.sleep(0.05)
        wall = time.monotonic() - start
        reader.join()
        if proc.returncode != 0:
            raise SystemExit(f"the program failed ({proc.returncode}): {''.join(err[-5:])}")
    quarters = []
    for q in range(4):
        inside = [mb for t, mb in samples if q * wall / 4 <= t < (q + 1) * wall / 4]
        quarters.append(max(inside) if inside else float("nan"))
    decodes = next((line.strip() for line in err if "TEXTURE:" in line and "decodes of" in line), "no decode line")
    return wall, quarters, decodes


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--events", type=int, default=200000)
    p.add_argument("--fair", action="store_true")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--cores", default="")
    p.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "tavitvelora"))
    args = p.parse_args()
    print(f"load before: {load()}")
    walls, ratios, peaks = [], [], []
    for i in range(args.runs):
        wall, quarters, decodes = one_run(args)
        ratio = quarters[3] / quarters[1]
        walls.append(wall)
        ratios.append(ratio)
        peaks.append(max(quarters))
        print(f"run {i + 1}: {wall:.2f} s; peak RSS by quarter " + " / ".join(f"{q:.0f}" for q in quarters) +
              f" MB (last/second {ratio:.3f}); {decodes}")
    print(f"median: {statistics.median(walls):.2f} s, peak {statistics.median(peaks):.0f} MB, "
          f"last/second quarter {statistics.median(ratios):.3f}")
    print(f"load after: {load()}")


if __name__ == "__main__":
    main()
