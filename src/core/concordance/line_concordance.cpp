#include "concordance/line_concordance.h"

namespace vrb {

namespace {

bool isLineEnd(int32_t type) {
    return type == kTokenEolMarker || type == kTokenEndOfLine;
}

}  // namespace

LineBounds lineBounds(const TokenWindow& window, int anchor) {
    LineBounds b;
    // Both walks are bounded by the window's size as well as by its head.
    int end = anchor;
    int steps = 0;
    while (true) {
        // The head slot holds no token of the text yet.
        if (end == window.head() || steps == TokenWindow::kWindowSlots - 1) {
            b.cutAtEnd = true;
            break;
        }
        if (isLineEnd(window.at(end).type)) break;
        end = TokenWindow::next(end);
        ++steps;
    }
    b.end = end;

    int start = anchor;
    steps = 0;
    while (true) {
        if (!window.canStepBackward(start) || steps == TokenWindow::kWindowSlots - 1) {
            b.cutAtStart = true;
            break;
        }
        const int before = TokenWindow::prev(start);
        if (isLineEnd(window.at(before).type)) break;
        start = before;
        ++steps;
    }
    b.start = start;
    return b;
}

}  // namespace vrb
