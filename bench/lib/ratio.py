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

With --cpu-peer NAME a second row compares the CPU time (user + system, of the whole command and
its children) of ours and of that peer, round by round, under --cpu-key and against --cpu-goal.
"""
import argparse
import resource
import statistics
import subprocess
import sys
import time

HEADER = "job | ours | best peer | ratio median (min–max) | goal"


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_once(command, reported, cpu=None):
    cpu_before = children_cpu()
    start = time.perf_counter()
    done = subprocess.run(command, shell=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, check=False)
    took = time.perf_counter() - start
    if cpu is not None:
        cpu.append(children_cpu() - cpu_before)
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
    parser.add_argument("--cpu-peer", help="also compare CPU time with this peer")
    parser.add_argument("--cpu-key", help="ROW key of the CPU row")
    parser.add_argument("--cpu-goal", default="", help="<=X or >=X for the CPU ratio")
    args = parser.parse_args()
    if args.header:
        print(HEADER)
        return
    if not args.job or not args.ours or not args.peer:
        parser.error("--job, --ours and at least one --peer are needed")

    tools = [("ours", args.ours)] + args.peer
    seconds = {name: [] for name, _ in tools}
    cpu_seconds = {name: [] for name, _ in tools}
    ratios = []
    for round_index in range(args.rounds):
        shift = round_index % len(tools)
        this_round = {}
        for name, command in tools[shift:] + tools[:shift]:
            if args.prepare:
                subprocess.run(args.prepare, shell=True, check=True)
            this_round[name] = run_once(command, args.reported, cpu_seconds[name])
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

    def judged(goal, ratio):
        if not goal:
            return ""
        return f"{goal.replace('<=', '≤ ').replace('>=', '≥ ')} " + \
            ("met" if goal_met(goal, ratio) else "NOT met")

    def print_row(job, key, ours, peer, ratio_list, goal):
        median = statistics.median(ratio_list)
        shown_goal = judged(goal, median)
        print(f"{job} | {ours} | {peer} | {median:.2f} ({min(ratio_list):.2f}–{max(ratio_list):.2f}) | "
              f"{shown_goal}", flush=True)
        if key:
            print("\t".join(["ROW", key, ours, peer, f"{median:.2f}", f"{min(ratio_list):.2f}",
                             f"{max(ratio_list):.2f}", shown_goal]), flush=True)

    cpu_peer = args.cpu_peer if args.cpu_peer in dict(args.peer) else None
    if args.cpu_peer and not cpu_peer:
        sys.stderr.write(f"ratio.py: no peer {args.cpu_peer}: no CPU row\n")

    best_name = min((name for name, _ in args.peer),
                    key=lambda name: statistics.median(seconds[name]))
    print_row(args.job, args.key, shown(seconds["ours"]),
              f"{best_name} {shown(seconds[best_name])}", ratios, args.goal)
    if cpu_peer:
        cpu_ratios = [ours / peer for ours, peer in zip(cpu_seconds["ours"], cpu_seconds[cpu_peer])]
        print_row(f"{args.job}, CPU time (user + sys)", args.cpu_key,
                  f"{statistics.median(cpu_seconds['ours']):.3f} s",
                  f"{cpu_peer} {statistics.median(cpu_seconds[cpu_peer]):.3f} s", cpu_ratios,
                  args.cpu_goal)


if __name__ == "__main__":
    main()
