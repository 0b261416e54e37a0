#!/bin/sh
# Takes the pictures of the Concordance page's "Plot" and the Statistics
# page's "Chart" on the King James Bible into this folder, and of the Plot of
# the same text cut into 500 files without references (cited as the Brown
# corpus is, by files): the GUI test that
# shows them photographs the main window when VRB_SCREENSHOTS_DIR is set.
# Usage: docs/plot-screenshots.sh BUILD_DIR [OUT_DIR]  (OUT_DIR: docs/)
set -e
build=$(cd "${1:?usage: plot-screenshots.sh BUILD_DIR}" && pwd)
docs=$(cd "${2:-$(dirname "$0")}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../scripts/make-kjv" "$work/kjv.txt"
# One process a picture: without a window manager a later picture can keep
# the pixels of an earlier one.
for view in Plot PlotByFiles Chart; do
    VRB_KJV_TEXT="$work/kjv.txt" VRB_SCREENSHOTS_DIR="$docs" "$here/../tests/gui/run-under-xvfb" \
        "$build/test_gui" --gtest_filter="PlotPictureTest.$view" >/dev/null 2>&1
done
ls "$docs/page-plot.png" "$docs/page-plot-files.png" "$docs/page-chart.png"
