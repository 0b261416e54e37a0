#!/bin/sh
# Renders the program icon (org.verbarium.Verbarium.svg) into the PNG sizes
# that are installed into the hicolor icon theme beside the SVG.
# Needs rsvg-convert (librsvg2-bin). Run from anywhere.
set -e
cd "$(dirname "$0")"
for size in 48 128 256; do
    rsvg-convert -w "$size" -h "$size" org.verbarium.Verbarium.svg -o "org.verbarium.Verbarium-$size.png"
done
