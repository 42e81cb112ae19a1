#!/usr/bin/env bash
# Renders the PNG icons from hb27.svg (after changing the SVG; needs rsvg-convert, librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/hb27.svg" -o "$here/icons/hb27-$size.png"
done
