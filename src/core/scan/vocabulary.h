// The vocabulary of a project: its distinct words in collation order with
// their frequencies, positions and selected flags, the counts of the last
// build, and the keyword selection. Owned by the project.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrb {

// The keywords as three parallel lists.
struct KeywordSelection {
    std::vector<std::string> words;
    std::vector<int32_t> frequencies;
    std::vector<int32_t> positions;  // indexes into the vocabulary

    std::size_t size() const { return words.size(); }
    void clear() {
        words.clear();
        frequencies.clear();
        positions.clear();
    }
};

struct Vocabulary {
    // The entries in ascending key order: four parallel lists.
    std::vector<std::string> words;
    std::vector<int32_t> frequencies;
    std::vector<int32_t> positions;  // 0, 1, 2, ...
    // > 0 when the word is a keyword. Bit 0 marks a keyword, bit 1 the
    // selection dialog's working mark.
    std::vector<int32_t> selected;

    KeywordSelection selection;

    // Counts of the last build.
    int32_t wordcount = 0;
    int32_t vocabcount = 0;
    int32_t totallinecount = 0;
    int32_t totalline = 0;
    int32_t maxwordwidth = 0;
    int32_t maxdigits = 0;

    // How often each byte occurred in the symbols returned by the scanner.
    std::array<int64_t, 256> distribution{};
    // Set for the first byte of every word-forming symbol.
    std::array<bool, 256> firstLetters{};
    // Set, by upper-case letter, for each letter that introduced a reference.
    std::array<bool, 256> refsused{};

    bool built = false;
    bool truncated = false;

    std::size_t size() const { return words.size(); }
};

}  // namespace vrb
