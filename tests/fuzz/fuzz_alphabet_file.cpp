// Fuzz target of the alphabet file reader. Any bytes must read without a
// fault and leave a non-empty set; whatever was read must survive a save and
// a second reading unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "alphabet/alphabet_file.h"
#include "host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vrb::NullHost host;

    vrb::AlphabetSet set;
    set.add("Mine", "M", "m", "1", "");
    // The first byte chooses merging, so both paths are explored.
    const bool merge = size > 0 && (data[0] & 1) != 0;
    vrb::readAlphabetText(text, merge, set, host);
    if (set.empty()) std::abort();

    const vrb::Alphabet edited = set.alphabets().back();
    const std::string saved = vrb::alphabetFileText(set, true, edited);
    vrb::AlphabetSet again;
    vrb::readAlphabetText(saved, false, again, host);
    if (again.alphabets() != set.alphabets()) std::abort();
    return 0;
}
