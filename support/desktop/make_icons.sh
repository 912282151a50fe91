#!/usr/bin/env bash
# Renders icons/quillmate-N.png from quillmate.svg at the freedesktop sizes. The PNGs are kept in
# the repository, so a build needs no SVG renderer; run this after changing the SVG
# (needs rsvg-convert, Debian librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" quillmate.svg -o "icons/quillmate-$size.png"
done
