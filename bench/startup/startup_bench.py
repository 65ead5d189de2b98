#!/usr/bin/env python3
"""Times lumeshot from start to exit, each run its own process.

The commands: `lumeshot --help`, `lumeshot ctl --help`, one `lumeshot ctl`
command against a simulated projector (`lumeshot sim` on a loopback address
of its own) and `lumeshot optimize` of a small JPEG into a PJ1 file. For each
it prints the minimum, median and maximum of the wall time and of the CPU time
(user and system, from the finished process's own accounting) over --runs
runs after one run that is not counted. Run it on a quiet machine, or compare
two builds in turn (--baseline), since a busy machine stretches every figure.
  startup_bench.py --lumeshot build/bin/lumeshot --picture docs/sample/harbour.jpg
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SIMULATOR_ADDRESS = "127.0.77.1"


def run_once(command):
    """Runs command with its output thrown away; returns (wall s, cpu s)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {err.decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime


def measure(command, runs):
    run_once(command)  # the warm-up fills the page cache
    samples = [run_once(command) for _ in range(runs)]
    return [sorted(sample[i] for sample in samples) for i in (0, 1)]


def figures(values):
    return f"{min(values) * 1000:7.1f} {statistics.median(values) * 1000:7.1f} {max(values) * 1000:7.1f}"


def start_simulator(lumeshot):
    """A simulated projector with its command side; returns once it says "ready"."""
    simulator = subprocess.Popen([lumeshot, "sim", "--command-port", "9715", "--at", SIMULATOR_ADDRESS],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in simulator.stdout:
        if line.strip() == "ready":
            return simulator
    sys.exit("lumeshot sim ended before it was ready")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lumeshot", required=True)
    parser.add_argument("--picture", required=True, help="a small JPEG (under 1 MiB)")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--baseline", help="another lumeshot to time in the same way, right after each of ours")
    args = parser.parse_args()

    simulator = start_simulator(args.lumeshot)
    try:
        with tempfile.TemporaryDirectory(prefix="startup-bench-") as folder:
            commands = [
                ("--help", ["--help"]),
                ("ctl --help", ["ctl", "--help"]),
                ("ctl get 0x1090", ["ctl", "--ip", SIMULATOR_ADDRESS, "get", "0x1090"]),
                ("optimize --pj1", ["optimize", args.picture, "--pj1", "-o", os.path.join(folder, "out.pj1")]),
            ]
            programs = [("", args.lumeshot)] + ([("baseline ", args.baseline)] if args.baseline else [])
            print(f"{'command':<26} {'wall ms: min  median     max':>28}   {'cpu ms: min  median     max':>27}")
            for name, arguments in commands:
                for label, program in programs:
                    wall, cpu = measure([program] + arguments, args.runs)
                    print(f"{label + name:<26} {figures(wall):>28}   {figures(cpu):>27}")
    finally:
        simulator.terminate()
        simulator.wait()


if __name__ == "__main__":
    main()
