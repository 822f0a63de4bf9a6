#!/usr/bin/env python3
"""Start-up time in a window: from the process's start to the first frame of the mode-selection
screen (Welcome) on screen, without the intro, under Xvfb. Runs the program RUNS times (10 by
default) on a fresh home each time and prints every run and the median.

Usage: bench/startup-window.py PROGRAM [RUNS]

The time is taken here, from just before the process is started to the moment the program's log
line "start-up: Welcome on screen" arrives on its standard output (--verbose); the program's own
figure in that line (from the process's start, to the system's 10 ms tick) is printed beside it.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("startup-window: no free X display number")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        times, own = [], []
        for run in range(runs):
            home = tempfile.mkdtemp(prefix="ombrisk-startup-")
            env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "SDL_VIDEODRIVER"))}
            env.update(HOME=home, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
            begin = time.monotonic()
            child = subprocess.Popen([program, "--no-intro", "--verbose", "--frames", "600"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            seen = None
            for line in child.stdout:
                if "start-up: Welcome on screen" in line:
                    seen = time.monotonic() - begin
                    match = re.search(r"on screen (\d+) ms", line)
                    own.append(int(match.group(1)) if match else -1)
                    break
            child.terminate()
            child.wait()
            shutil.rmtree(home, ignore_errors=True)
            if seen is None:
                raise SystemExit("startup-window: the program ended without showing Welcome")
            times.append(seen * 1000)
            print(f"run {run + 1}: {times[-1]:.0f} ms (the program's own figure {own[-1]} ms)")
        print(f"median of {runs}: {statistics.median(times):.0f} ms "
              f"(the program's own: {statistics.median(own):.0f} ms)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
