#!/usr/bin/env python3
"""Start-up and memory of wrenfold against a bare GTK + WebKitGTK window (bench/startup/run runs
this on a private display and D-Bus session).

Each round starts both programs, one after the other (the order alternating round by round), and
measures for each: the time from the start of the process to the page's first call to the native
side, and the PSS of the process and every process below it (its web and network processes)
a settle time after that call. Printed: the start-up steps of both (wrenfold's from its
WRENFOLD_STARTUP_TRACE marks, the bare window's from its own) and the page's own timings
(page_timing.js), medians over the rounds; PSS by process; per-round ratios as median
(min-max); and ROW lines for make bench.
"""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROUNDS = int(os.environ.get("ROUNDS", "7"))
SETTLE_SECONDS = float(os.environ.get("SETTLE_SECONDS", "3"))
CALL_TIMEOUT_SECONDS = 60


def descendants(pid):
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        try:
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children") as children:
                    queue.extend(int(child) for child in children.read().split())
        except OSError:
            pass  # ended meanwhile
    return found


def pss_by_process(pid):
    """PSS in bytes of the process and each process below it, by command name (summed)."""
    by_name = {}
    for process in descendants(pid):
        try:
            with open(f"/proc/{process}/comm") as comm:
                name = comm.read().strip()
            with open(f"/proc/{process}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        by_name[name] = by_name.get(name, 0) + int(line.split()[1]) * 1024
                        break
        except OSError:
            pass  # ended meanwhile
    return by_name


class Run:
    """One start of a program: waits for its first-page-call line and collects its marks."""

    def __init__(self, command, env):
        self.marks = []  # (step, monotonic seconds)
        self.first_call = threading.Event()
        self.first_call_at = None
        self.page = {}  # the page's own timings (ms from its navigation start), wrenfold only
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        errors="replace")
        self.readers = [threading.Thread(target=self._read, args=(stream,), daemon=True)
                        for stream in (self.process.stdout, self.process.stderr)]
        for reader in self.readers:
            reader.start()

    def _read(self, stream):
        for line in stream:
            if "startup-page " in line:
                self.page = json.loads(line.split("startup-page ", 1)[1])
                continue
            words = line.split()
            if len(words) < 3 or words[0] != "startup-mark":
                continue
            step, at = " ".join(words[1:-1]), float(words[-1])
            if step.startswith("first-page-call"):
                self.first_call_at = at
                self.first_call.set()
            self.marks.append((step, at))

    def measure(self):
        if not self.first_call.wait(CALL_TIMEOUT_SECONDS):
            raise RuntimeError(f"{self.process.args[0]}: no first page call")
        start_seconds = self.first_call_at - self.started
        time.sleep(SETTLE_SECONDS)  # a bench, not a test: "after load" is a fixed settle time
        return start_seconds, pss_by_process(self.process.pid)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for reader in self.readers:
            reader.join(5)


def median_range(values):
    return statistics.median(values), min(values), max(values)


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build")
    ours_program = os.path.join(build, "wrenfold")
    bare_program = os.path.join(build, "bench/startup/wf-bench-bare-window")
    with tempfile.TemporaryDirectory(prefix="wrenfold-bench-startup.") as work:
        env = dict(os.environ, NO_AT_BRIDGE="1", GTK_A11Y="none", WRENFOLD_STARTUP_TRACE="1")
        for folder in ("data", "config", "cache", "runtime"):
            os.makedirs(os.path.join(work, folder), mode=0o700)
        env.update(XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
        programs = {"ours": [ours_program], "bare": [bare_program]}
        envs = {"bare": env,
                "ours": dict(env, WRENFOLD_PAGE_CONSOLE="1",
                             WRENFOLD_TEST_SCRIPT=os.path.join(os.path.dirname(__file__),
                                                               "page_timing.js"))}

        def one(name):
            run = Run(programs[name], envs[name])
            try:
                seconds, pss = run.measure()
            finally:
                run.stop()
            return seconds, pss, run

        # Not counted: the first start of each writes its folders and fills the page cache.
        one("ours")
        one("bare")

        start_ratios, pss_ratios = [], []
        times = {"ours": [], "bare": []}
        memory = {"ours": [], "bare": []}
        parts = {"ours": {}, "bare": {}}  # PSS by process name
        steps = {"ours": {}, "bare": {}}  # step -> seconds from the start, per round
        page_steps = {}  # step -> seconds from the page's navigation start, per round
        for round_number in range(ROUNDS):
            order = ("ours", "bare") if round_number % 2 == 0 else ("bare", "ours")
            figures = {}
            for name in order:
                seconds, processes, run = one(name)
                pss = sum(processes.values())
                figures[name] = (seconds, pss)
                times[name].append(seconds)
                memory[name].append(pss)
                for process, size in processes.items():
                    parts[name].setdefault(process, []).append(size)
                seen = {}
                for step, at in run.marks:
                    seen.setdefault(step, at - run.started)  # a file may be served twice
                for step, offset in seen.items():
                    steps[name].setdefault(step, []).append(offset)
                for step, milliseconds in run.page.items():
                    page_steps.setdefault(step, []).append(milliseconds / 1e3)
            start_ratios.append(figures["ours"][0] / figures["bare"][0])
            pss_ratios.append(figures["ours"][1] / figures["bare"][1])

    print(f"rounds: {ROUNDS}, settle before the memory reading: {SETTLE_SECONDS:g} s")
    for name, title in (("ours", "wrenfold"), ("bare", "bare window")):
        print(f"{title}: start-up steps from the start of the process (medians over the rounds)")
        print(f"  {'step':<52} {'at':>8} {'since previous':>15}")
        previous = 0.0
        timeline = sorted((statistics.median(v), step) for step, v in steps[name].items()
                          if len(v) == ROUNDS)
        for at, step in timeline:
            print(f"  {step:<52} {at:7.3f}s {at - previous:14.3f}s")
            previous = at
    print("wrenfold's page, from its navigation start by its own clock (medians over the rounds)")
    for step, values in page_steps.items():
        print(f"  {step:<52} {statistics.median(values):7.3f}s")
    print("PSS after load by process (medians, MB):")
    for name in ("ours", "bare"):
        listed = ", ".join(f"{process} {statistics.median(sizes) / 1e6:.0f}"
                           for process, sizes in sorted(parts[name].items()))
        print(f"  {'wrenfold' if name == 'ours' else 'bare window'}: {listed}")
    start, start_min, start_max = median_range(start_ratios)
    pss, pss_min, pss_max = median_range(pss_ratios)
    ours_s, bare_s = statistics.median(times["ours"]), statistics.median(times["bare"])
    ours_mb, bare_mb = statistics.median(memory["ours"]) / 1e6, statistics.median(memory["bare"]) / 1e6
    print(f"start to the first page call: wrenfold {ours_s:.3f} s, bare window {bare_s:.3f} s, "
          f"ratio {start:.2f} ({start_min:.2f}-{start_max:.2f}) (goal <= 1.2)")
    print(f"PSS after load: wrenfold {ours_mb:.0f} MB, bare window {bare_mb:.0f} MB, "
          f"ratio {pss:.2f} ({pss_min:.2f}-{pss_max:.2f}) (goal <= 1.15)")
    print(f"ROW\tstartup\t{ours_s:.3f} s\tbare window {bare_s:.3f} s\t{start:.2f}\t{start_min:.2f}"
          f"\t{start_max:.2f}\t<= 1.2")
    print(f"ROW\tmemory\t{ours_mb:.0f} MB\tbare window {bare_mb:.0f} MB\t{pss:.2f}\t{pss_min:.2f}"
          f"\t{pss_max:.2f}\t<= 1.15")


if __name__ == "__main__":
    main()
