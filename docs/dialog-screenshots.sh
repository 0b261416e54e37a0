#!/bin/sh
# Takes the pictures of the dialogs in this folder: the GUI tests that open
# the "KeyWords Required", "Keys Table" and "Filter" dialogs, the alphabet
# editor and the KeyPad photograph them when VRB_SCREENSHOTS_DIR is set. Each
# runs in a process of its own (a virtual X server without a window manager
# shows a later dialog over the pixels of an earlier one).
# Usage: docs/dialog-screenshots.sh BUILD_DIR [OUT_DIR]  (OUT_DIR: docs/)
set -e
build=$(cd "${1:?usage: dialog-screenshots.sh BUILD_DIR}" && pwd)
docs=$(cd "${2:-$(dirname "$0")}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for test in SelectionDialogsTest.KeyWordsOkWithoutChangesCancelAfterMarkingAndClose \
            SelectionDialogsTest.KeysTableRowsRunAsUseKeysTable \
            SelectionDialogsTest.FilterChosenInTheDialogRestrictsAKwicToOneBook \
            AlphabetEditorTest.BasedOnRomanFillsTheRowsCountersAndGrid \
            AlphabetEditorTest.KeyPadWritesIntoTheTargetInTheProjectsCodePage; do
    VRB_SCREENSHOTS_DIR="$docs" "$here/../tests/gui/run-under-xvfb" "$build/test_gui" \
        --gtest_filter="$test" >/dev/null 2>&1
done
ls "$docs/keywords-dialog.png" "$docs/keys-table-dialog.png" "$docs/filter-dialog.png" \
    "$docs/alphabet-editor.png" "$docs/keypad.png"
