/*
 * Compares collation keys, reverses them level by level, and sorts parallel lists over inclusive
 * index ranges. The three parallel sorts share sortParallel, which sorts a list of indexes and
 * then moves both lists into that order once. sortIntegers sorts its single list in place.
 */
#include "scan/word_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vrb {
namespace {

// Keys are read as four-character codes, and this code separates one key level from the next.
constexpr std::string_view kLevelSeparator = "0000";
constexpr std::size_t kCodeWidth = 4;

// The range is inclusive, so last must be a valid index. With size 5, first 0 and last 4 pass;
// first == last is rejected, which leaves a one-element range as it is.
bool validRange(std::size_t size, int first, int last) {
    return first >= 0 && first < last && static_cast<std::size_t>(last) < size;
}

// Sorts [first, last] of two parallel lists by `less` on index pairs. The
// lists are sorted through a permutation so that the sort stays O(n log n)
// whatever the input, then both lists are rearranged once.
template <typename A, typename B, typename Less>
void sortParallel(std::vector<A>& a, std::vector<B>& b, int first, int last, Less less) {
    if (!validRange(std::min(a.size(), b.size()), first, last)) return;
    std::vector<int32_t> order(static_cast<std::size_t>(last - first + 1));
    // order holds the indexes first..last. `less` compares elements at those indexes in the lists
    // as they still are, so neither list may change until std::sort has finished.
    std::iota(order.begin(), order.end(), first);
    std::sort(order.begin(), order.end(), less);
    std::vector<A> sortedA;
    std::vector<B> sortedB;
    sortedA.reserve(order.size());
    sortedB.reserve(order.size());
    for (int32_t i : order) {
        sortedA.push_back(std::move(a[i]));
        sortedB.push_back(std::move(b[i]));
    }
    // The sorted run goes back into [first, last]; elements outside the range keep their places.
    std::move(sortedA.begin(), sortedA.end(), a.begin() + first);
    std::move(sortedB.begin(), sortedB.end(), b.begin() + first);
}

}  // namespace

int compareKeys(std::string_view a, std::string_view b) {
    // std::string_view::compare may return any negative or positive value; it is reduced to -1, 0
    // or 1.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string reverseCollationKey(std::string_view key) {
    std::string result;
    result.reserve(key.size());
    std::vector<std::string_view> level;
    // Appends the codes gathered for one level from last to first. For "00200030" "0000" "0040"
    // the result is "00300020" "0000" "0040".
    auto flush = [&] {
        for (auto it = level.rbegin(); it != level.rend(); ++it) result.append(*it);
        level.clear();
    };
    std::size_t i = 0;
    for (; i + kCodeWidth <= key.size(); i += kCodeWidth) {
        std::string_view code = key.substr(i, kCodeWidth);
        if (code == kLevelSeparator) {
            flush();
            result.append(code);
        } else {
            level.push_back(code);
        }
    }
    // The last level has no separator after it, so it is flushed here.
    flush();
    // Any tail shorter than one code is appended unchanged after the reversed levels.
    result.append(key.substr(i));
    return result;
}

void sortByText(std::vector<std::string>& strings, std::vector<int32_t>& indexes, int first,
                int last) {
    sortParallel(strings, indexes, first, last,
                 [&](int32_t x, int32_t y) { return strings[x] < strings[y]; });
}

void sortByLength(std::vector<std::string>& strings, std::vector<int32_t>& indexes, int first,
                  int last) {
    sortParallel(strings, indexes, first, last,
                 [&](int32_t x, int32_t y) { return strings[x].size() < strings[y].size(); });
}

void sortByPair(std::vector<int32_t>& primary, std::vector<int32_t>& secondary, int first,
                int last) {
    sortParallel(primary, secondary, first, last, [&](int32_t x, int32_t y) {
        // Elements with equal primaries are ordered by their secondaries.
        return primary[x] != primary[y] ? primary[x] < primary[y] : secondary[x] < secondary[y];
    });
}

void sortIntegers(std::vector<int32_t>& values, int first, int last) {
    if (!validRange(values.size(), first, last)) return;
    // last + 1 because the range includes last.
    std::sort(values.begin() + first, values.begin() + last + 1);
}

}  // namespace vrb
