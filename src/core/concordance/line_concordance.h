// The line of a Line concordance entry: the run of tokens between two line
// ends (an end-of-line marker or the end of a physical line) around an
// anchor, as far as the token window holds it.
#pragma once

#include "reading/concordance_reader.h"

namespace vrb {

// Shown where a line was cut because the window does not hold all of it.
inline constexpr const char* kLineCutMark = "...";

struct LineBounds {
    int start = 0;            // first slot of the line
    int end = 0;              // slot after its last token (exclusive)
    bool cutAtStart = false;  // the line begins before the oldest slot
    bool cutAtEnd = false;    // the line goes on past the window's head
};

// Walks from anchor backward and forward to the nearest line ends (types 3
// and 18), never past the window's head or its oldest slot.
LineBounds lineBounds(const TokenWindow& window, int anchor);

}  // namespace vrb
