#!/usr/bin/env python3
"""Times our command against peer commands, alternated round by round, and prints one row:

    job | ours | best peer | ratio median (min-max) | goal

The machine is shared and noisy, so each round runs every tool once (the order rotating from
round to round) and the ratio is taken per round against the fastest peer of that round; the row
gives the median of those ratios with their range. Times are wall-clock seconds of the whole
command, or what the command itself prints on its last output line with --reported (for tools
that time only their own work). With --bytes the figures are throughputs (higher is better) and
the ratio is ours over the best peer's.

    ratio.py --job "extract deflate" --rounds 5 --prepare 'rm -rf out && mkdir out' \
        --ours 'wf-bench-extract a.zip out' --peer 'bsdtar=bsdtar -xf a.zip -C out' --goal '<=0.5'
    ratio.py --header        # the header line alone
"""
import argparse
import statistics
import subprocess
import sys
import time

HEADER = "job | ours | best peer | ratio median (min–max) | goal"


def run_once(command, reported):
    start = time.perf_counter()
    done = subprocess.run(command, shell=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, check=False)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.stderr.write(f"ratio.py: failed ({done.returncode}): {command}\n{done.stderr}")
        sys.exit(1)
    if reported:
        return float(done.stdout.strip().splitlines()[-1].split()[0])
    return took


def parse_named(text):
    name, _, command = text.partition("=")
    if not command:
        raise argparse.ArgumentTypeError(f"expected NAME=COMMAND, got {text!r}")
    return name, command


def goal_met(goal, ratio):
    for sign, test in (("<=", lambda a, b: a <= b), (">=", lambda a, b: a >= b)):
        if goal.startswith(sign):
            return test(ratio, float(goal[len(sign):]))
    raise SystemExit(f"ratio.py: a goal is <=X or >=X, got {goal!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--header", action="store_true", help="print the header line and stop")
    parser.add_argument("--job")
    parser.add_argument("--ours", help="our command")
    parser.add_argument("--peer", action="append", type=parse_named, default=[],
                        help="NAME=COMMAND, once per peer")
    parser.add_argument("--prepare", default="", help="untimed command before every timed run")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--reported", action="store_true",
                        help="commands print their own seconds on their last output line")
    parser.add_argument("--bytes", type=float, help="bytes moved per run: print MiB/s")
    parser.add_argument("--goal", default="", help="<=X or >=X for the ratio")
    parser.add_argument("--key", help="also print the row as a ROW line under this key, for the "
                        "summary table of scripts/run-benchmarks")
    args = parser.parse_args()
    if args.header:
        print(HEADER)
        return
    if not args.job or not args.ours or not args.peer:
        parser.error("--job, --ours and at least one --peer are needed")

    tools = [("ours", args.ours)] + args.peer
    seconds = {name: [] for name, _ in tools}
    ratios = []
    for round_index in range(args.rounds):
        shift = round_index % len(tools)
        this_round = {}
        for name, command in tools[shift:] + tools[:shift]:
            if args.prepare:
                subprocess.run(args.prepare, shell=True, check=True)
            this_round[name] = run_once(command, args.reported)
            seconds[name].append(this_round[name])
        best_peer = min(this_round[name] for name, _ in args.peer)
        # Throughput ratios are ours over the peer's, i.e. the peer's time over ours.
        ours = this_round["ours"]
        ratios.append(best_peer / ours if args.bytes else ours / best_peer)

    def shown(values):
        median = statistics.median(values)
        if args.bytes:
            return f"{args.bytes / median / 2**20:.0f} MiB/s"
        return f"{median:.3f} s"

    best_name = min((name for name, _ in args.peer),
                    key=lambda name: statistics.median(seconds[name]))
    median = statistics.median(ratios)
    goal = ""
    if args.goal:
        goal = f"{args.goal.replace('<=', '≤ ').replace('>=', '≥ ')} " + \
            ("met" if goal_met(args.goal, median) else "NOT met")
    print(f"{args.job} | {shown(seconds['ours'])} | {best_name} {shown(seconds[best_name])} | "
          f"{median:.2f} ({min(ratios):.2f}–{max(ratios):.2f}) | {goal}", flush=True)
    if args.key:
        print("\t".join(["ROW", args.key, shown(seconds["ours"]),
                         f"{best_name} {shown(seconds[best_name])}", f"{median:.2f}",
                         f"{min(ratios):.2f}", f"{max(ratios):.2f}", goal]), flush=True)


if __name__ == "__main__":
    main()
