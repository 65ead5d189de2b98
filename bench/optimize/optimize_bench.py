#!/usr/bin/env python3
"""Times `lumeshot optimize` against ImageMagick and libvips on every corpus picture.

For each picture and each kind (PJ1, JPEG) it runs our complete Optimize
(open included) and then, to the final size ours reached, ImageMagick's single
pass (its own program, `magick` or `convert-im6.q16`, never whatever `convert`
comes first on the PATH) and libvips' `vips thumbnail` with its own GIF
writer (libimagequant, effort 7) or JPEG writer; for JPEG also libvips' JPEG
of the same size at the highest quality whose file fits (the best standard
JPEG of that size; ImageMagick's single pass then writes that quality too),
ImageMagick's own fit-to-size (jpeg:extent), and the exhaustive check: the
largest size whose JPEG at the kit's factor 12 fits, found with exact encodes
of Optimize's own pipeline (largest_jpeg_fit), against the size Optimize
chose. Every run is its own process, so wall time and peak memory (max RSS) are per run. Each result's quality is measured against
the source resized with Lanczos3 to the same size: PSNR (dB) and SSIM. A
picture with transparency is laid over black, as Optimize does; libvips' GIF
writer keeps the transparency instead, so its figures for such a picture do
not compare.
"""
import argparse
import json
import os
import shutil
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


def optimize(lumeshot, picture, kind, work, repeats, env):
    """Our whole Optimize of picture as kind (pj1 or jpeg) into work; returns (seconds, peak MB, its JSON, result file)."""
    out = Path(work) / f"ours.{'gif' if kind == 'pj1' else 'jpg'}"
    seconds, peak, printed = best_of(
        repeats, [lumeshot, "optimize", str(picture), f"--{kind}", "-o", str(out), "--json"], env)
    return seconds, peak, json.loads(printed), out


def imagemagick():
    for name in ("magick", "convert-im6.q16"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("ImageMagick (magick or convert-im6.q16) not found")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lumeshot", required=True)
    parser.add_argument("--quality", required=True, help="the picture_quality program")
    parser.add_argument("--largest-fit", required=True, help="the largest_jpeg_fit program")
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--repeats", type=int, default=1, help="runs per measurement; the fastest counts")
    parser.add_argument("--kinds", default="pj1,jpeg", help="pj1, jpeg or both, comma-separated")
    parser.add_argument("extra", nargs="*", help="more pictures besides the corpus (say, one of 24 megapixels)")
    args = parser.parse_args()

    pictures = sorted(p for p in Path(args.corpus).iterdir() if p.suffix.lower() in (".jpg", ".png", ".tif"))
    pictures += [Path(extra) for extra in args.extra]
    if not pictures:
        sys.exit(f"no pictures in {args.corpus}")
    magick = imagemagick()
    vips = shutil.which("vips") or sys.exit("vips not found")

    def quality(source, result):
        psnr, ssim = run([args.quality, str(source), str(result)])[2].split()
        return f"{float(psnr):5.2f} {float(ssim):6.4f}"

    def best_fitting_jpeg(picture, width, height, out):
        """libvips' JPEG of the same size at the highest quality whose file fits; returns that quality."""
        low, high = 0, 101  # low fits (or is nothing), high does not
        while high - low > 1:
            q = (low + high) // 2
            run([vips, "thumbnail", str(picture), f"{out}[Q={q},optimize_coding,strip]", str(width), "--height",
                 str(height), "--size", "force"])
            low, high = (q, high) if out.stat().st_size <= 256000 else (low, q)
        run([vips, "thumbnail", str(picture), f"{out}[Q={max(low, 1)},optimize_coding,strip]", str(width),
             "--height", str(height), "--size", "force"])
        return low

    print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at start; ImageMagick: {magick}; "
          f"fastest of {args.repeats}")
    header = (f"{'picture':34} {'kind':4} {'size':>10} {'steps':>5} | {'ours s':>6} {'IM s':>5} {'vips s':>6} "
              f"{'ours/IM':>7} | {'ours B':>7} {'IM B':>7} {'vips B':>7} | {'ours dB SSIM':>12} "
              f"{'IM dB SSIM':>12} {'vips dB SSIM':>12} | {'ours MB':>7} {'IM MB':>5} | JPEG: best fitting, extent s, B | largest fit")
    print(header)
    print("-" * len(header))
    with tempfile.TemporaryDirectory(prefix="lumeshot-bench-") as work:
        env = dict(os.environ, TMPDIR=work)
        for picture in pictures:
            for kind in args.kinds.split(","):
                seconds, peak, result, ours_out = optimize(args.lumeshot, picture, kind, work, args.repeats, env)
                width, height = result["width"], result["height"]
                size = f"{width}x{height}"
                if kind == "pj1":
                    im_out, vips_out = Path(work) / "im.gif", Path(work) / "vips.gif"
                    im_options, vips_save = ["-colors", "256"], f"{vips_out}[effort=7,bitdepth=8,strip]"
                else:
                    best_out = Path(work) / "best.jpg"
                    best_q = best_fitting_jpeg(picture, width, height, best_out)
                    im_out, vips_out = Path(work) / "im.jpg", Path(work) / "vips.jpg"
                    im_options = ["-quality", str(max(best_q, 1)), "-strip"]
                    vips_save = f"{vips_out}[Q=85,optimize_coding,strip]"
                im_seconds, im_peak, _ = best_of(
                    args.repeats, [magick, str(picture), "-auto-orient", "-background", "black", "-alpha", "remove", "-resize", f"{size}!",
                                   *im_options, str(im_out)])
                vips_seconds, vips_peak, _ = best_of(
                    args.repeats, [vips, "thumbnail", str(picture), vips_save, str(width), "--height", str(height),
                                   "--size", "force"])
                line = (f"{picture.name:34} {kind:4} {size:>10} {result['steps']:5d} | {seconds:6.2f} "
                        f"{im_seconds:5.2f} {vips_seconds:6.2f} {seconds / im_seconds:7.2f} | "
                        f"{result['bytes']:7d} {im_out.stat().st_size:7d} {vips_out.stat().st_size:7d} | "
                        f"{quality(picture, ours_out):>12} {quality(picture, im_out):>12} "
                        f"{quality(picture, vips_out):>12} | {peak:7.0f} {im_peak:5.0f} {vips_peak:7.0f} |")
                if kind == "jpeg":
                    line += f" best fitting Q{best_q}: {quality(picture, best_out)} |"
                    extent_out = Path(work) / "extent.jpg"
                    ex_seconds, _, _ = best_of(
                        args.repeats, [magick, str(picture), "-auto-orient", "-define", "jpeg:extent=256000",
                                       str(extent_out)])
                    line += f" {ex_seconds:5.2f} {extent_out.stat().st_size:7d} |"
                    fit_width, fit_height = map(int, run([args.largest_fit, str(picture)])[2].split()[:2])
                    largest, ours_side = max(fit_width, fit_height), max(width, height)
                    line += f" largest fit {fit_width}x{fit_height}: ours {100.0 * (ours_side - largest) / largest:+.2f} %"
                print(line, flush=True)
                if not result["sendable"]:
                    print(f"  note: {picture.name} did not become a sendable {kind}", flush=True)


if __name__ == "__main__":
    main()
