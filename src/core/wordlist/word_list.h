// The word list: sorting a WordTable and writing it in one of four layouts,
// as plain text (shown on the page, saved) and as HTML (printed).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "wordlist/word_table.h"

namespace vrb {

// Layouts, in the order of the page's drop-down.
enum WordListLayout : int {
    kColumnsLeftAligned = 0,
    kColumnsRightAligned = 1,
    kPacked = 2,
    kOneColumn = 3,
};
inline constexpr int kWordListLayoutCount = 4;
extern const char* const kWordListLayoutNames[kWordListLayoutCount];

// The line width option read as an integer; below 1 or not a number gives 80.
// Leading blanks are skipped and digits after the number are ignored ("120px"
// is 120); values too large for an int are taken as the largest int.
int wordListWidth(const std::string& optionText);

struct WordListSettings {
    int order = kAscendingAlphabetic;  // 0 to 5, see WordOrder
    int layout = kColumnsLeftAligned;  // 0 to 3, see WordListLayout; others write no items
    bool frequencies = true;           // the "Frequencies" check box
    std::string separator = ", ";      // S, written after every packed item
    int width = 80;                    // W; values below 1 are taken as 80
    int longestWord = 0;               // M: the word column width is M + 3
    std::string charsetName;           // for the HTML form's META line
};

// Sorts `table` in place by settings.order and writes the body to both forms,
// the plain form first for every piece. Either stream may be null (a form
// that could not be opened gets nothing). The HTML form gets its head and
// tail around the same body; words are written as they are.
void WriteWordList(WordTable& table, const WordListSettings& settings, std::ostream* plain,
                   std::ostream* html);

// WriteWordList into two files, each truncated. Returns false when either
// file could not be opened or written; the other one is still written.
bool WriteWordListFiles(WordTable& table, const WordListSettings& settings,
                        const std::string& plainPath, const std::string& htmlPath);

// Which source the page's heading describes.
enum class WordListSource { All, KeyWords, Filtered };

// The page's heading: n entries of the table shown, V words in the
// vocabulary, K selected keywords.
std::string wordListHeading(WordListSource source, int64_t n, int64_t vocabularySize,
                            int64_t keywordCount);

}  // namespace vrb
