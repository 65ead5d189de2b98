#!/usr/bin/env bash
# Draws harbour.jpg, the sample picture of the README's examples: an evening
# sky, a sun, hills and water with ripples, made from seeded noise so that it
# has a photograph's detail (and the same every time). Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 1600x1200 gradient:'#203a78'-'#f3a55a' "$work/sky.png"
convert -size 1600x1200 -seed 7 plasma:fractal -colorspace gray -blur 0x1 +level-colors '#0f2410','#5d7f3a' "$work/land.png"
convert -size 1600x1200 -seed 11 plasma:fractal -colorspace gray -motion-blur 0x25+0 +level-colors '#0a1f3a','#4a78a8' \
  "$work/water.png"
convert -size 1600x1200 xc:black -fill white \
  -draw 'path "M0,760 C200,560 420,600 620,700 C820,520 1100,560 1600,720 L1600,840 L0,840 Z"' "$work/land-mask.png"
convert -size 1600x1200 xc:black -fill white -draw 'rectangle 0,820 1600,1200' "$work/water-mask.png"
convert "$work/sky.png" \
  -fill '#fff3c4' -draw 'circle 1180,520 1180,470' \
  "$work/land.png" "$work/land-mask.png" -composite \
  "$work/water.png" "$work/water-mask.png" -composite \
  \( -size 1600x1200 xc:none -fill '#f7d08aa0' -draw 'rectangle 1150,830 1210,1200' -blur 0x8 \) -composite \
  -attenuate 0.4 +noise Gaussian -quality 88 -strip harbour.jpg
