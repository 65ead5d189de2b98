#!/usr/bin/env python3
"""Times `lumeshot optimize` against ImageMagick on every picture of the corpus.

For each picture and each kind (PJ1, JPEG) it runs our complete Optimize
(open included) and, to the final size ours reached, ImageMagick's single
pass; for JPEG also ImageMagick's own fit-to-size (jpeg:extent). Every run
is its own process, so wall time and peak memory (max RSS) are per run.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def run(command, env=None):
    """Runs a command; returns (wall seconds, peak RSS in MB, stdout)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out = process.stdout.read()
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{' '.join(map(str, command))} failed ({code}): {err.decode(errors='replace')}")
    return elapsed, usage.ru_maxrss / 1024.0, out.decode()


def best_of(repeats, command, env=None):
    runs = [run(command, env) for _ in range(repeats)]
    return min(runs, key=lambda r: r[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lumeshot", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--repeats", type=int, default=1, help="runs per measurement; the fastest counts")
    args = parser.parse_args()

    pictures = sorted(p for p in Path(args.corpus).iterdir() if p.suffix.lower() in (".jpg", ".png", ".tif"))
    if not pictures:
        sys.exit(f"no pictures in {args.corpus}")

    header = (f"{'picture':36} {'kind':4} {'ours s':>7} {'IM s':>6} {'ratio':>6} "
              f"{'ours MB':>8} {'IM MB':>6} {'size':>10} {'ours B':>7} {'IM B':>7} {'steps':>5} "
              f"{'extent s':>8} {'extent MB':>9} {'extent B':>8}")
    print(header)
    print("-" * len(header))
    with tempfile.TemporaryDirectory(prefix="lumeshot-bench-") as work:
        env = dict(os.environ, TMPDIR=work)
        for picture in pictures:
            for kind in ("pj1", "jpeg"):
                ours_out = Path(work) / f"ours.{kind}"
                seconds, peak, out = best_of(
                    args.repeats, [args.lumeshot, "optimize", str(picture), f"--{kind}", "-o", str(ours_out), "--json"],
                    env)
                result = json.loads(out)
                size = f"{result['width']}x{result['height']}"
                im_out = Path(work) / ("im.gif" if kind == "pj1" else "im.jpg")
                quality = ["-colors", "256"] if kind == "pj1" else ["-quality", "85"]
                im_seconds, im_peak, _ = best_of(
                    args.repeats, ["convert", str(picture), "-auto-orient", "-resize", f"{size}!", *quality, str(im_out)])
                line = (f"{picture.name:36} {kind:4} {seconds:7.2f} {im_seconds:6.2f} {seconds / im_seconds:6.2f} "
                        f"{peak:8.0f} {im_peak:6.0f} {size:>10} {result['bytes']:7d} {im_out.stat().st_size:7d} "
                        f"{result['steps']:5d}")
                if kind == "jpeg":
                    extent_out = Path(work) / "extent.jpg"
                    ex_seconds, ex_peak, _ = best_of(
                        args.repeats, ["convert", str(picture), "-auto-orient", "-define", "jpeg:extent=256000",
                                       str(extent_out)])
                    line += f" {ex_seconds:8.2f} {ex_peak:9.0f} {extent_out.stat().st_size:8d}"
                print(line, flush=True)
                if not result["sendable"]:
                    print(f"  note: {picture.name} did not become a sendable {kind}", flush=True)


if __name__ == "__main__":
    main()
