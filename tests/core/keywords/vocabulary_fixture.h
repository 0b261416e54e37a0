// Helpers of the keyword tests: a vocabulary made from its lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/vocabulary.h"

namespace vrb::testing {

// words and frequencies in the order given (collation order is the caller's
// business), positions 0..n-1, selected flags as given (may be shorter).
inline Vocabulary makeVocabulary(std::vector<std::string> words, std::vector<int32_t> frequencies,
                                 std::vector<int32_t> selected) {
    Vocabulary v;
    v.words = std::move(words);
    v.frequencies = std::move(frequencies);
    for (std::size_t i = 0; i < v.words.size(); ++i) v.positions.push_back(static_cast<int32_t>(i));
    v.selected = std::move(selected);
    v.vocabcount = static_cast<int32_t>(v.words.size());
    v.built = true;
    return v;
}

}  // namespace vrb::testing
