/*
 * Turns raw bytes into HTML text and reads character references back. escapeHtml walks the text
 * one byte at a time: markup characters and control bytes become numeric references, and blanks
 * become &nbsp;. parseCharacterReference looks at a single position and reports the reference's
 * kind, its decoded byte and its length, so a caller can step past it.
 */
#include "output/escape_html.h"

#include <cctype>
#include <cstdio>

namespace vrb {

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Taken as a signed character: bytes of 128 and above are negative
        // and copied as they are.
        signed char c = static_cast<signed char>(ch);
        // The c >= 0 test keeps high bytes out of the control range. For example '<' (60) becomes
        // "&#60;" and a tab (9) becomes "&#9;".
        if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '&' || (c >= 0 && c < 32)) {
            // Codes that reach this point are at most 62, so "&#62;" and its terminator fit with
            // room to spare.
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "&#%ld;", static_cast<long>(c));
            out += buffer;
        } else if (c == ' ') {
            out += "&nbsp;";
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<CharacterReference> parseCharacterReference(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != '&') return std::nullopt;
    std::size_t i = pos + 1;
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    if (at(i) == '#') {
        ++i;
        bool hex = at(i) == 'x' || at(i) == 'X';
        if (hex) ++i;
        std::size_t digitsStart = i;
        unsigned value = 0;  // kept to its low eight bits as it grows
        for (;; ++i) {
            unsigned char c = static_cast<unsigned char>(at(i));
            if (hex && std::isxdigit(c)) {
                // A hex digit is decoded case-blind: 'B' lowers to 'b', giving 'b' - 'a' + 10 =
                // 11.
                unsigned d = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
                // The mask keeps only the low byte. "&#300;" runs 3, 30, then 300 & 0xFF = 44.
                value = (value * 16 + d) & 0xFF;
            } else if (!hex && std::isdigit(c)) {
                value = (value * 10 + (c - '0')) & 0xFF;
            } else {
                break;
            }
        }
        // The check needs at least one digit, so "&#;" and "&#x;" fail; a ';' must follow the
        // digits directly.
        if (i == digitsStart || at(i) != ';') return std::nullopt;
        return CharacterReference{CharacterReference::Numeric, static_cast<unsigned char>(value),
                                  i + 1 - pos};
    }
    std::size_t nameStart = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    if (i == nameStart || at(i) != ';') return std::nullopt;
    std::string_view name = text.substr(nameStart, i - nameStart);
    // The name is matched to "nbsp" without regard to case, so "&NbSp;" is Blank. Any other name,
    // such as "&amp;", is Dropped.
    bool nbsp = name.size() == 4;
    for (std::size_t k = 0; nbsp && k < 4; ++k)
        nbsp = std::tolower(static_cast<unsigned char>(name[k])) == "nbsp"[k];
    // The length runs from '&' through ';'. "&amp;" at pos 0 ends with i at 4, giving length 5.
    return CharacterReference{nbsp ? CharacterReference::Blank : CharacterReference::Dropped, 0,
                              i + 1 - pos};
}

}  // namespace vrb
