// WordTable: the working input of one word-list or statistics run, three
// parallel lists of equal length. Each run works on its own copy; the
// vocabulary and the keyword selection are never changed through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/vocabulary.h"

namespace vrb {

struct WordTable {
    std::vector<std::string> words;  // display forms
    std::vector<int32_t> frequencies;
    // Position of the word in its source's word order (0 for the first).
    // Ranks are distinct and are the last tie-break of every word-list order.
    std::vector<int32_t> ranks;

    WordTable() = default;
    // From plain lists already in word order (the filtered count): ranks
    // become 0, 1, 2, ... Lists of unequal length are cut to the shorter one.
    WordTable(std::vector<std::string> words, std::vector<int32_t> frequencies);
    // From three plain lists; lists of unequal length are cut to the shortest.
    WordTable(std::vector<std::string> words, std::vector<int32_t> frequencies,
              std::vector<int32_t> ranks);

    std::size_t size() const { return words.size(); }
    bool empty() const { return words.empty(); }
};

// Source "All": the vocabulary's words and frequencies; the rank of the i-th
// word is i (the vocabulary is kept in word order).
WordTable wordTableFromVocabulary(const Vocabulary& vocabulary);
// Source "KeyWords": the keywords with their positions in the vocabulary as ranks.
WordTable wordTableFromKeywords(const KeywordSelection& selection);

// Word list orders, in the order of the selection row's drop-down.
enum WordOrder : int {
    kAscendingAlphabetic = 0,
    kDescendingAlphabetic = 1,
    kIncreasingFrequency = 2,
    kDecreasingFrequency = 3,
    kIncreasingLength = 4,
    kDecreasingLength = 5,
};
inline constexpr int kWordOrderCount = 6;
// The drop-down entries, indexed by WordOrder.
extern const char* const kWordOrderNames[kWordOrderCount];

// Sorts positions first to last (inclusive) of the three lists in place by
// the order index 0 to 5. Ties of frequency or length stand in ascending rank
// order, also in the decreasing orders. Returns false, leaving the table
// unchanged, for an order index outside 0 to 5 or a range outside the table;
// an empty range (first >= last) is a successful no-op.
bool SortWordTable(WordTable& table, int first, int last, int order);

// Reads one word the way the vocabulary build does: the first word of `text`
// with its display form and its collation key. Returns false when the text
// yields no word (no symbol of a word type, or an empty display form).
// Provided by the scanner that is loaded for the project.
using WordKeyReader =
    std::function<bool(const std::string& text, std::string& display, std::string& key)>;

// Re-orders words (with their frequencies) by reverse spelling: each word is
// read with `read`, its key is reversed level by level and the entries are
// ordered by the reversed keys byte by byte; equal reversed keys keep their
// input order. Words that yield no word are dropped. The result holds the
// display forms returned by `read`, their frequencies, and ranks 0, 1, 2, ...
// in the new order. Lists of unequal length are cut to the shorter one.
WordTable InvertWordTable(const std::vector<std::string>& words,
                          const std::vector<int32_t>& frequencies, const WordKeyReader& read);

// The table a word-list run writes: the source table itself, or with
// `invert` its words and frequencies in reverse-spelling order with ranks
// 0, 1, 2, ... in that order.
WordTable wordListTable(WordTable source, bool invert, const WordKeyReader& read);

}  // namespace vrb
