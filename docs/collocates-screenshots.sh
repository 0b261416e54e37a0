#!/bin/sh
# Takes the pictures of the Collocates page's two views in this folder: the
# GUI tests of the page photograph the main window into VRB_SCREENSHOTS_DIR.
# Each runs in a process of its own (a virtual X server without a window
# manager keeps the pixels of an earlier window under a later one).
# Usage: docs/collocates-screenshots.sh BUILD_DIR [OUT_DIR]  (OUT_DIR: docs/)
set -e
build=$(cd "${1:?usage: collocates-screenshots.sh BUILD_DIR}" && pwd)
docs=$(cd "${2:-$(dirname "$0")}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for test in CountSortAndMakeTheKwicOfAPair ClustersCountAndSort; do
    VRB_SCREENSHOTS_DIR="$docs" "$here/../tests/gui/run-under-xvfb" "$build/test_gui" \
        --gtest_filter="CollocatesPageTest.$test" >/dev/null 2>&1
done
ls "$docs/collocates-view.png" "$docs/clusters-view.png"
