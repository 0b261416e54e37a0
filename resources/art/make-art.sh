#!/bin/sh
# Draws the toolbar bitmaps, the splash screen and the program icon.
# Needs ImageMagick 6 (convert) and the DejaVu / Liberation fonts.
# Run from anywhere; the PNGs are written beside this script.
set -e
cd "$(dirname "$0")"

SERIF=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
MONO=/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf
INK='#2f3e57'

# new: a blank page with a folded corner
convert -size 24x24 xc:none -stroke "$INK" -strokewidth 1.2 -fill white \
    -draw "polygon 5,2 14,2 19,7 19,21 5,21" \
    -fill '#d8dee9' -draw "polygon 14,2 14,7 19,7" \
    -stroke '#9aa6b8' -strokewidth 1 -draw "line 8,11 16,11" -draw "line 8,14 16,14" \
    -draw "line 8,17 13,17" new.png

# open: an amber folder
convert -size 24x24 xc:none -stroke '#8a5a12' -strokewidth 1.2 \
    -fill '#e9b44c' -draw "polygon 2,6 9,6 11,8 20,8 20,19 2,19" \
    -fill '#f5cf7a' -draw "polygon 4,11 22,11 20,19 2,19" open.png

# save: a blue disk
convert -size 24x24 xc:none -stroke "$INK" -strokewidth 1.2 -fill '#4a78b5' \
    -draw "polygon 3,3 18,3 21,6 21,21 3,21" \
    -stroke none -fill white -draw "rectangle 7,4 16,10" \
    -fill "$INK" -draw "rectangle 13,5 15,9" \
    -fill '#e8edf4' -draw "rectangle 6,14 18,20" save.png

# print: a grey printer with a sheet
convert -size 24x24 xc:none -stroke "$INK" -strokewidth 1.2 \
    -fill white -draw "rectangle 7,2 17,9" \
    -fill '#9aa6b8' -draw "roundrectangle 2,9 22,18 2,2" \
    -fill white -draw "rectangle 7,14 17,22" \
    -stroke '#9aa6b8' -strokewidth 1 -draw "line 9,17 15,17" -draw "line 9,19 15,19" \
    -stroke none -fill '#5cb85c' -draw "circle 19,12 19.8,12.8" print.png

# ohatq (KeyPad): a key cap with a letter and its accent
convert -size 24x24 xc:none -stroke "$INK" -strokewidth 1.2 -fill '#eef1f6' \
    -draw "roundrectangle 2,2 21,21 3,3" -stroke none -fill '#c9d1dd' \
    -draw "rectangle 3,18 20,20" \
    -font "$SERIF" -pointsize 15 -fill "$INK" -gravity center \
    -annotate +0-1 "ô" ohatq.png

# help2 ("What Is Help"): a question mark in a blue disc
convert -size 24x24 xc:none -stroke "$INK" -strokewidth 1 -fill '#4a78b5' \
    -draw "circle 12,12 12,2" -stroke none \
    -font "$SANS" -pointsize 15 -fill white -gravity center \
    -annotate +0+0 "?" help2.png

# vrb4: the program icon, a bound book with a V
convert -size 48x48 xc:none -stroke '#1e2a3d' -strokewidth 2 -fill '#3b5b8c' \
    -draw "roundrectangle 6,3 42,45 4,4" -stroke none -fill '#f4ecd8' \
    -draw "rectangle 36,6 40,42" -fill '#c8a24a' -draw "rectangle 6,3 11,45" \
    -font "$SERIF" -pointsize 30 -fill '#f4ecd8' -gravity center \
    -annotate +3+0 "V" vrb4.png

# vrb409splash: title, version and a few lines of keyword-in-context
convert -size 460x280 gradient:'#f7f1e3'-'#e3d7ba' \
    -fill '#3b5b8c' -draw "rectangle 0,0 460,8" -draw "rectangle 0,272 460,280" \
    -font "$SERIF" -pointsize 44 -fill '#1e2a3d' -annotate +34+78 "Verbarium" \
    -font "$SANS" -pointsize 14 -fill '#6b5a35' -annotate +38+104 "concordance builder  ·  4.0.9 (build 110)" \
    -stroke '#c8a24a' -strokewidth 1.5 -draw "line 38,120 422,120" -stroke none \
    -font "$MONO" -pointsize 13 -fill '#4a4a4a' -gravity NorthEast \
    -annotate +236+142 "shall I compare thee to a" \
    -annotate +236+164 "and" \
    -annotate +236+186 "but thy eternal" \
    -gravity NorthWest \
    -annotate +279+142 "'s day?" -annotate +279+164 "'s lease hath" \
    -annotate +287+186 "shall not fade" \
    -fill '#3b5b8c' -annotate +232+142 "summer" -annotate +232+164 "summer" \
    -annotate +232+186 "summer" \
    -font "$SANS" -pointsize 11 -fill '#6b5a35' -annotate +38+250 "© the Verbarium developers" \
    vrb409splash.png

# lock-large: a plain padlock (the symbol view shows it when no symbol is chosen)
convert -size 32x32 xc:none -stroke "$INK" -strokewidth 3 -fill none \
    -draw "arc 9,3 23,19 180,360" -draw "line 9,11 9,15" -draw "line 23,11 23,15" \
    -strokewidth 1.2 -fill '#e9b44c' -draw "roundrectangle 5,14 27,29 2,2" \
    -stroke none -fill "$INK" -draw "circle 16,20 16,22" -draw "rectangle 15,21 17,25" \
    lock-large.png

# triangle ("Edit Keys table"): a small table with a pointer beside it
convert -size 16x16 xc:none -stroke "$INK" -strokewidth 1 -fill white \
    -draw "rectangle 1,2 10,13" -draw "line 1,6 10,6" -draw "line 1,10 10,10" \
    -draw "line 4,2 4,13" -stroke none -fill '#4a78b5' \
    -draw "polygon 11,5 15,8 11,11" triangle.png

# lock: a padlock, shown while the keys table is in use
convert -size 16x16 xc:none -stroke '#8a5a12' -strokewidth 1.6 -fill none \
    -draw "arc 4,1 12,11 180,360" -draw "line 4,6 4,8" -draw "line 12,6 12,8" \
    -strokewidth 1 -fill '#e9b44c' -draw "roundrectangle 2,7 14,15 1,1" \
    -stroke none -fill "$INK" -draw "rectangle 7,10 9,13" lock.png

# 8 bits per channel keep the files small and every PNG reader happy.
for f in new open save print ohatq help2 vrb4 vrb409splash triangle lock lock-large; do
    convert "$f.png" -depth 8 "$f.png"
done
