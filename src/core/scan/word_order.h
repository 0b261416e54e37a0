// Word order: comparison of collation keys and the sorting routines that the
// concordances and the statistics use.
//
// A collation key is made of four levels of four-digit codes separated by
// "0000" (codes start at 0010, so "0000" never stands for a letter). Keys are
// compared byte by byte; a key that is a prefix of another sorts first.
//
// The sorts take inclusive index ranges [first, last]; a range with
// first >= last, or one that reaches outside the lists, leaves them as they
// are. The order of equal elements afterwards is not defined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrb {

// Negative, zero or positive as a sorts before, equals or sorts after b.
int compareKeys(std::string_view a, std::string_view b);

// The key with the codes of every level in reverse order, so that the letters
// stand from the last to the first. Keys sorted by their reversed form give
// reverse-spelling order; ties (case, variant letters) are still broken level
// by level as in the forward order. A trailing fragment shorter than four
// characters (not made by the word builder) is kept at the end.
std::string reverseCollationKey(std::string_view key);

// Strings in byte order; indexes moves along with them.
void sortByText(std::vector<std::string>& strings, std::vector<int32_t>& indexes, int first,
                int last);
// Strings by length, ascending; indexes moves along with them.
void sortByLength(std::vector<std::string>& strings, std::vector<int32_t>& indexes, int first,
                  int last);
// By primary ascending, equal primaries by secondary ascending.
void sortByPair(std::vector<int32_t>& primary, std::vector<int32_t>& secondary, int first,
                int last);
// Plain ascending integers.
void sortIntegers(std::vector<int32_t>& values, int first, int last);

}  // namespace vrb
