#!/usr/bin/env python3
"""Start-up time of the tool against a bare Qt window with six buttons, under Xvfb.

Each run starts the program and times it from exec to the map of its first window, as the X
server reports it (MapNotify on the root window, watched by xev); then reads the program's peak
memory (VmHWM) and ends it. The two programs take turns, so load on the machine falls on both
alike; the medians of the runs are printed, and the ratio.

    bench/startup.py [--build build] [--runs 10] [--display :22] [--idle 20]

With --idle S it then starts each program once more, waits for its window and two seconds, and
measures the CPU time all its threads take over S seconds with nothing to do, as a share of one
CPU.

Needs Xvfb and xev (x11-utils). An X server already running on the display is used as it is.
"""

import argparse
import os
import queue
import signal
import statistics
import subprocess
import sys
import threading
import time


def watch_maps(display, events):
    """Puts the time of every MapNotify on the root window into `events`."""
    xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-display", display, "-root", "-event",
                            "substructure"], stdout=subprocess.PIPE, text=True)

    def read():
        for line in xev.stdout:
            if line.startswith("MapNotify"):
                events.put(time.monotonic())

    threading.Thread(target=read, daemon=True).start()
    return xev


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_ns(pid):
    """CPU time of all threads of the process so far (schedstat), in nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # the thread ended
    return total


def idle_share(command, env, events, seconds):
    """Percent of one CPU the program uses over `seconds` once its window is up."""
    while not events.empty():
        events.get_nowait()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        events.get(timeout=30)
        time.sleep(2.0)
        before, start = cpu_ns(program.pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_ns(program.pid) - before, time.monotonic() - start
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()
    return 100.0 * used / (elapsed * 1e9)


def run_once(command, env, events):
    while not events.empty():
        events.get_nowait()
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        mapped = events.get(timeout=30)
        memory = peak_memory_kib(program.pid)
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()
    time.sleep(0.3)  # let the server settle before the next run
    return (mapped - start) * 1000.0, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/tests")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--display", default=":22")
    parser.add_argument("--idle", type=float, default=0,
                        help="also measure idle CPU over this many seconds")
    args = parser.parse_args()

    programs = {
        "hb27": [os.path.join(args.build, "app", "hb27")],
        "bare window": [os.path.join(args.build, "bench", "hb27-bare-window")],
    }
    for name, command in programs.items():
        if not os.access(command[0], os.X_OK):
            sys.exit(f"{command[0]} is missing: build the targets hb27 and hb27-bare-window")

    server = None
    lock = f"/tmp/.X{args.display.lstrip(':')}-lock"
    if not os.path.exists(lock):
        server = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM="xcb",
               HB27_COM1="/nonexistent/hb27-bench-COM1")
    events = queue.Queue()
    xev = watch_maps(args.display, events)
    time.sleep(0.5)
    try:
        times = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        for _ in range(args.runs):
            for name, command in programs.items():
                ms, kib = run_once(command, env, events)
                times[name].append(ms)
                memory[name].append(kib)
        idle = {name: idle_share(command, env, events, args.idle)
                for name, command in programs.items()} if args.idle > 0 else {}
    finally:
        xev.terminate()
        if server:
            server.terminate()

    hb27 = statistics.median(times["hb27"])
    bare = statistics.median(times["bare window"])
    for name in programs:
        print(f"{name:12} exec to window mapped: median {statistics.median(times[name]):6.1f} ms "
              f"(min {min(times[name]):.1f}, max {max(times[name]):.1f}); peak memory median "
              f"{statistics.median(memory[name]) / 1024:.1f} MiB")
    print(f"ratio hb27 / bare window: {hb27 / bare:.2f} ({args.runs} alternating runs)")
    for name, share in idle.items():
        print(f"{name:12} idle over {args.idle:g} s: {share:.3f} % of one CPU")


if __name__ == "__main__":
    main()
