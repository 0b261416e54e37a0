#!/bin/sh
# Draws docs/desktop-icon.png: the desktop entry's icon at 128 px as a
# launcher shows it, over the entry's Name and Comment, taken from an
# install tree (cmake --install build --prefix /usr, with DESTDIR=ROOT).
# Usage: docs/icon-screenshot.sh ROOT [OUT.png]   Needs ImageMagick.
set -e
root=${1:?usage: icon-screenshot.sh ROOT [OUT.png]}
out=${2:-$(dirname "$0")/desktop-icon.png}
entry="$root/usr/share/applications/org.verbarium.Verbarium.desktop"
icon_name=$(sed -n 's/^Icon=//p' "$entry")
icon="$root/usr/share/icons/hicolor/128x128/apps/$icon_name.png"
name=$(sed -n 's/^Name=//p' "$entry")
comment=$(sed -n 's/^Comment=//p' "$entry")
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
SANS_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
convert -size 480x236 xc:'#eceff4' \
    \( -size 200x196 xc:none -fill '#d8dee9' -draw "roundrectangle 0,0 199,195 14,14" \) \
    -geometry +140+12 -composite \
    "$icon" -geometry +176+24 -composite \
    -font "$SANS_BOLD" -pointsize 17 -fill '#2e3440' -gravity north -annotate +0+160 "$name" \
    -font "$SANS" -pointsize 11 -fill '#4c566a' -annotate +0+212 "$comment" \
    -depth 8 "$out"
