/*
 * Converts code-page bytes to UTF-8 and estimates text sizes without any font access.
 * codePageToUtf8 asks iconv for the code page's converter and feeds it one byte at a time; without
 * a converter it falls back to Latin-1. estimateText decodes UTF-8 by hand and adds up
 * per-character em widths from emWidth.
 */
#include <iconv.h>

#include <cstring>

#include "alphabet/code_pages.h"
#include "draw/canvas.h"

namespace vrb::draw {

namespace {

// Width of a character in em of a sans-serif face like Liberation Sans
// (Arial metrics), by class; close enough to lay labels out.
double emWidth(uint32_t cp) {
    if (cp == ' ') return 0.278;
    if (std::strchr("iljI.,;:!|'`", static_cast<int>(cp)) && cp < 0x80) return 0.24;
    if (std::strchr("ftr()[]-/\\\"", static_cast<int>(cp)) && cp < 0x80) return 0.33;
    if (cp == 'm' || cp == 'w') return 0.833;
    if (cp == 'M' || cp == 'W') return 0.9;
    if (cp >= 'A' && cp <= 'Z') return 0.68;
    if (cp >= '0' && cp <= '9') return 0.556;
    if (cp < 0x80) return 0.52;
    if (cp >= 0x4E00 && cp <= 0x9FFF) return 1.0;
    return 0.58;
}

}  // namespace

std::string codePageToUtf8(std::string_view bytes, int codePage) {
    std::string out;
    bool plain = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) plain = false;
    if (plain) return std::string(bytes);
    // The encoding name comes from the code-page table unless that is missing or "unknown"; in
    // that case "CP" plus the number is tried, for example "CP1251".
    const CodePageRow* row = codePage ? codePageRowForCodePage(codePage) : nullptr;
    if (codePage) {
        std::string name = row != nullptr && std::strncmp(row->encodingName, "unknown", 7) != 0
                               ? std::string(row->encodingName)
                               : "CP" + std::to_string(codePage);
        iconv_t cd = iconv_open("UTF-8", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            // One byte per call keeps errors local: a byte iconv rejects becomes U+FFFD, and the
            // reset call clears the converter's shift state before the next byte.
            for (char c : bytes) {
                char in[1] = {c};
                char buffer[8];
                char* ip = in;
                char* op = buffer;
                size_t il = 1;
                size_t ol = sizeof buffer;
                if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
                    appendUtf8(out, 0xFFFD);
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                } else {
                    out.append(buffer, static_cast<size_t>(op - buffer));
                }
            }
            iconv_close(cd);
            return out;
        }
    }
    // Reached for code page 0 or when iconv has no converter: each byte is appended as the code
    // point of the same value.
    for (char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

TextSize estimateText(std::string_view utf8, double size) {
    double em = 0;
    // Takes the payload bits from the lead byte by its length; a stray continuation byte counts as
    // one character of its own byte value, and a sequence cut short at the end uses only the bytes
    // present.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = b;
        std::size_t n = 1;
        if (b >= 0xF0) {
            n = 4;
            cp = b & 0x07;
        } else if (b >= 0xE0) {
            n = 3;
            cp = b & 0x0F;
        } else if (b >= 0xC0) {
            n = 2;
            cp = b & 0x1F;
        }
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        em += emWidth(cp);
        i += n;
    }
    // Ascent and descent are fixed fractions of the size. "Ab" at size 10 is 0.68 + 0.52 = 1.2 em,
    // so width 12, ascent 7.3 and descent 2.1.
    return TextSize{em * size, 0.73 * size, 0.21 * size};
}

}  // namespace vrb::draw
