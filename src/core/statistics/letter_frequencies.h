// Letter frequencies: the letter grid (capital and small form of each letter
// of the alphabet with their counts) and the other grid (every other byte that
// occurred in the text), as rows of cell texts, and the documents made from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrb {

struct LetterRow {
    std::string capital, capitalCount, small, smallCount;  // columns 0 to 3
};
struct OtherRow {
    std::string symbol, count;  // columns 0 and 1
};
struct LetterGrids {
    std::vector<LetterRow> letters;
    std::vector<OtherRow> others;
};

// One letter row per byte of the capital row (its j-th byte beside the small
// row's j-th byte; a small row shorter than the capital row leaves the small
// cells empty), one other row per byte of `others`. Counts are written "%ld".
LetterGrids FillLetterGrids(const std::string& capitals, const std::string& smalls,
                            const std::string& others,
                            const std::array<int64_t, 256>& distribution);

// The symbol view's code text of a cell: "%d  %x" of the cell's first byte
// (as an unsigned value); empty for an empty cell.
std::string symbolCodeText(const std::string& cell);

// The printable HTML document of the two grids, one line per "\n", with the
// charset name of the project's Windows character set.
std::string LetterFrequencyHtml(const LetterGrids& grids, int charset);

// The text form for saving as text or RTF: "LETTERS", one "%s\t%s\t%s\t%s"
// line per letter row, "NON-LETTERS", one "%s\t%s" line per other row.
std::string letterFrequencyText(const LetterGrids& grids);

}  // namespace vrb
