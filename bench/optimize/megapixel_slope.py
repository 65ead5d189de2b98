#!/usr/bin/env python3
"""Time per extra megapixel: `lumeshot optimize` against libvips' single pass.

One photo is resampled with libvips (Lanczos3) to a series of sizes and saved
as JPEG (quality 92) and PNG in a temporary folder, so that the pictures
differ in their number of pixels and in nothing else. Each is optimized
(PJ1 and JPEG) and then put through `vips thumbnail` to the final size ours
reached (its GIF writer at effort 7, or its JPEG writer), fastest of
--repeats runs each. The least-squares slope of time against megapixels is
the cost of every extra megapixel, for ours and for libvips.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from optimize_bench import best_of, optimize


def slope(points):
    """Least-squares slope of (x, y) points."""
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    return sum((x - mean_x) * (y - mean_y) for x, y in points) / spread


def picture_size(picture):
    return tuple(int(subprocess.check_output(["vipsheader", "-f", field, str(picture)])) for field in
                 ("width", "height"))


def make_series(vips, photo, megapixels, folder):
    """The photo at each number of megapixels, as JPEG and PNG; returns their paths."""
    width, height = picture_size(photo)
    pictures = []
    for target in megapixels:
        scale = math.sqrt(target * 1e6 / (width * height))
        for suffix, options in ((".jpg", "[Q=92,strip]"), (".png", "[compression=1,strip]")):
            out = Path(folder) / f"series-{target:g}mp{suffix}"
            subprocess.run([vips, "resize", str(photo), f"{out}{options}", f"{scale:.6f}", "--kernel", "lanczos3"],
                           check=True)
            pictures.append(out)
    return pictures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lumeshot", required=True)
    parser.add_argument("--photo", required=True, help="the photo to resample (the corpus' largest)")
    parser.add_argument("--megapixels", default="8,12,16,24,32,48", help="sizes of the series, comma-separated")
    parser.add_argument("--repeats", type=int, default=3, help="runs per measurement; the fastest counts")
    parser.add_argument("--kinds", default="pj1,jpeg", help="pj1, jpeg or both, comma-separated")
    args = parser.parse_args()
    vips = shutil.which("vips") or sys.exit("vips not found")
    megapixels = [float(m) for m in args.megapixels.split(",")]
    if len(megapixels) < 2:
        sys.exit("a slope needs at least two sizes")

    print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at start; fastest of {args.repeats}")
    print(f"{'picture':22} {'kind':4} {'MP':>6} {'size':>10} | {'ours s':>6} {'vips s':>6} | {'ours MB':>7} "
          f"{'vips MB':>7}")
    with tempfile.TemporaryDirectory(prefix="lumeshot-slope-") as work:
        env = dict(os.environ, TMPDIR=work)
        pictures = make_series(vips, Path(args.photo), megapixels, work)
        times = {}  # (kind, suffix) -> [(MP, ours s, vips s)]
        for picture in pictures:
            width, height = picture_size(picture)
            mp = width * height / 1e6
            for kind in args.kinds.split(","):
                seconds, peak, result, _ = optimize(args.lumeshot, picture, kind, work, args.repeats, env)
                size = (str(result["width"]), "--height", str(result["height"]), "--size", "force")
                vips_save = (f"{work}/vips.gif[effort=7,bitdepth=8,strip]" if kind == "pj1" else
                             f"{work}/vips.jpg[Q=85,optimize_coding,strip]")
                vips_seconds, vips_peak, _ = best_of(args.repeats, [vips, "thumbnail", str(picture), vips_save, *size])
                times.setdefault((kind, picture.suffix), []).append((mp, seconds, vips_seconds))
                print(f"{picture.name:22} {kind:4} {mp:6.1f} {result['width']:>5}x{result['height']:<4} | "
                      f"{seconds:6.2f} {vips_seconds:6.2f} | {peak:7.0f} {vips_peak:7.0f}", flush=True)
        print()
        for (kind, suffix), points in times.items():
            ours = slope([(mp, s * 1000) for mp, s, _ in points])
            theirs = slope([(mp, v * 1000) for mp, _, v in points])
            print(f"{kind:4} from {suffix[1:]:4}: ours {ours:6.1f} ms/MP, libvips {theirs:6.1f} ms/MP")


if __name__ == "__main__":
    main()
