// HTML escaping of the concordance output and the decoding of character
// references that the text and RTF conversions share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrb {

// <, >, ", ' and & become "&#%ld;" with their code, a blank "&nbsp;", control
// characters (0 to 31) "&#%ld;"; every other byte, 128 to 255 included, is
// copied unchanged.
std::string escapeHtml(std::string_view text);

// A character reference starting at text[pos] (which holds '&').
struct CharacterReference {
    enum Kind {
        Numeric,  // "&#digits;" or "&#xhex;": `value` holds the low eight bits
        Blank,    // "&nbsp;" in any case
        Dropped,  // any other "&name;"
    } kind;
    unsigned char value = 0;
    std::size_t length = 0;  // bytes from '&' up to and including ';'
};
// Recognises a complete reference at text[pos]: numeric references need at
// least one digit and names at least one letter or digit, both followed
// directly by ';'. Anything else (a lone '&', a reference cut off at the end
// of the line such as "&#12") is not a reference and yields nothing.
std::optional<CharacterReference> parseCharacterReference(std::string_view text, std::size_t pos);

}  // namespace vrb
