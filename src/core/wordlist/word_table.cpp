/*
 * Builds and reorders the three parallel lists (words, frequencies, ranks) that a word-list run
 * writes. The constructors cut the lists to one common length, and the two-list form numbers the
 * ranks from 0. SortWordTable sorts an inclusive range through a permutation of indices, using the
 * Before comparator, whose last tie-break is the rank. InvertWordTable rebuilds a table in
 * reverse-spelling order from keys supplied by a reader, and wordListTable returns either the
 * source or that inverted copy.
 */
#include "wordlist/word_table.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "scan/word_order.h"

namespace vrb {

const char* const kWordOrderNames[kWordOrderCount] = {
    "Ascending Alphabetic Order", "Descending Alphabetic Order", "Increasing Frequency Order",
    "Decreasing Frequency Order", "Increasing Length Order",     "Decreasing Length Order",
};

WordTable::WordTable(std::vector<std::string> w, std::vector<int32_t> f)
    : words(std::move(w)), frequencies(std::move(f)) {
    // Example: 5 words and 3 frequencies give 3 entries, and the last two words are dropped.
    std::size_t n = std::min(words.size(), frequencies.size());
    words.resize(n);
    frequencies.resize(n);
    ranks.resize(n);
    // Ranks 0 to n-1 follow the input order, so the input is taken to be in word order already.
    std::iota(ranks.begin(), ranks.end(), 0);
}

WordTable::WordTable(std::vector<std::string> w, std::vector<int32_t> f, std::vector<int32_t> r)
    : words(std::move(w)), frequencies(std::move(f)), ranks(std::move(r)) {
    // Ranks are kept as given. For keywords they are positions in the vocabulary, such as 4, 9 and
    // 17, so they can have gaps.
    std::size_t n = std::min({words.size(), frequencies.size(), ranks.size()});
    words.resize(n);
    frequencies.resize(n);
    ranks.resize(n);
}

WordTable wordTableFromVocabulary(const Vocabulary& vocabulary) {
    return WordTable(vocabulary.words, vocabulary.frequencies);
}

WordTable wordTableFromKeywords(const KeywordSelection& selection) {
    return WordTable(selection.words, selection.frequencies, selection.positions);
}

namespace {

// Strict "x stands before y" for one order; x at or before y is the negation
// of "y stands before x". Ranks are distinct, so each order is total.
struct Before {
    const WordTable& t;
    int order;

    template <typename T>
    bool byKey(T kx, T ky, bool increasing, int32_t x, int32_t y) const {
        // Equal keys fall back to ascending rank in both directions, because only the key
        // comparison is flipped by increasing.
        if (kx != ky) return increasing ? kx < ky : kx > ky;
        return t.ranks[x] < t.ranks[y];
    }

    bool operator()(int32_t x, int32_t y) const {
        switch (order) {
            case kAscendingAlphabetic:
                // The alphabetic orders compare ranks alone, since ranks already encode the
                // source's word order.
                return t.ranks[x] < t.ranks[y];
            case kDescendingAlphabetic:
                return t.ranks[x] > t.ranks[y];
            case kIncreasingFrequency:
            case kDecreasingFrequency:
                return byKey(t.frequencies[x], t.frequencies[y], order == kIncreasingFrequency, x,
                             y);
            // Reached only for orders 4 and 5, because SortWordTable rejects any other index
            // before sorting.
            default:
                return byKey(t.words[x].size(), t.words[y].size(), order == kIncreasingLength, x,
                             y);
        }
    }
};

}  // namespace

bool SortWordTable(WordTable& table, int first, int last, int order) {
    if (order < 0 || order >= kWordOrderCount) return false;
    // The order index is checked first, so a bad order fails even on an empty or one-entry range.
    if (first >= last) return true;
    // last is inclusive, so last == size() is already out of range.
    if (first < 0 || static_cast<std::size_t>(last) >= table.size()) return false;

    // The order is total, so any correct sort gives the same result; sorting
    // a permutation keeps the three lists together and the time O(n log n).
    std::vector<int32_t> perm(static_cast<std::size_t>(last - first + 1));
    // perm holds absolute indices: first=2 and last=4 give {2, 3, 4}.
    std::iota(perm.begin(), perm.end(), first);
    std::sort(perm.begin(), perm.end(), Before{table, order});

    std::vector<std::string> words;
    std::vector<int32_t> frequencies, ranks;
    words.reserve(perm.size());
    frequencies.reserve(perm.size());
    ranks.reserve(perm.size());
    // The entries are gathered into scratch lists before being written back. Writing in place
    // would overwrite entries that later positions of perm still need.
    for (int32_t i : perm) {
        words.push_back(std::move(table.words[i]));
        frequencies.push_back(table.frequencies[i]);
        ranks.push_back(table.ranks[i]);
    }
    std::move(words.begin(), words.end(), table.words.begin() + first);
    std::copy(frequencies.begin(), frequencies.end(), table.frequencies.begin() + first);
    std::copy(ranks.begin(), ranks.end(), table.ranks.begin() + first);
    return true;
}

WordTable InvertWordTable(const std::vector<std::string>& words,
                          const std::vector<int32_t>& frequencies, const WordKeyReader& read) {
    struct Entry {
        std::string display;
        std::string reverseKey;
        int32_t frequency;
    };
    std::vector<Entry> entries;
    std::size_t n = std::min(words.size(), frequencies.size());
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string display, key;
        // An empty reader, a false return or an empty display form drops the word. With no reader
        // at all, the result is empty.
        if (!read || !read(words[i], display, key) || display.empty()) continue;
        entries.push_back({std::move(display), reverseCollationKey(key), frequencies[i]});
    }
    // Stable: an entry whose reversed key equals an earlier one stays after it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // stable_sort keeps entries with equal reversed keys in their input order.
        return compareKeys(a.reverseKey, b.reverseKey) < 0;
    });
    std::vector<std::string> outWords;
    std::vector<int32_t> outFrequencies;
    outWords.reserve(entries.size());
    outFrequencies.reserve(entries.size());
    for (Entry& e : entries) {
        outWords.push_back(std::move(e.display));
        outFrequencies.push_back(e.frequency);
    }
    // The two-list constructor ranks the entries 0, 1, 2, ... in the new order, so a later
    // alphabetic sort keeps the reverse-spelling order.
    return WordTable(std::move(outWords), std::move(outFrequencies));
}

WordTable wordListTable(WordTable source, bool invert, const WordKeyReader& read) {
    // Without invert the source comes back unchanged, keeping its own ranks.
    if (!invert) return source;
    return InvertWordTable(source.words, source.frequencies, read);
}

}  // namespace vrb
