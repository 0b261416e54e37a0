// The two 256-entry tables that describe single characters to the scanner:
// the symbol value (10k for the capital form of the k-th symbol, 10k+1 for its
// small form, 0 for none) and the class character (0 for none). Scanner
// generation fills them; the automaton's S5 and S6 tests read them.
#pragma once

#include <array>
#include <cstdint>

namespace vrb {

struct ClassTables {
    std::array<int32_t, 256> value{};
    std::array<int32_t, 256> kind{};
};

}  // namespace vrb
