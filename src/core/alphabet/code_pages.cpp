/*
 * Holds the fixed table of the code pages a project font can use and answers lookups on it by
 * Windows charset or by code page, falling back to code page 1252. Every lookup is a linear scan
 * that returns the first matching row, so row order decides which row wins when two rows share a
 * value. The returned pointers point into static storage and stay valid for the whole run. The
 * file also appends a code point to a string as UTF-8 bytes.
 */
#include "alphabet/code_pages.h"

#include <array>

namespace vrb {

namespace {

// Names and descriptions are those of the toolkit's font mapper; encodings it
// has no name for read "unknown-N" / "Unknown encoding (N)", which is why the
// dialog appends the short name to such descriptions. Rows without a Windows
// code page of their own carry 0, except ALTERNATIVE, which is the same table
// as DOS code page 866.
constexpr std::array<CodePageRow, 34> kRows{{
    {"CP1250", 31, "wxFONTENCODING_CP1250", 1250, 238, "windows-1250",
     "Windows Central European (CP 1250)"},
    {"CP1251", 32, "wxFONTENCODING_CP1251", 1251, 204, "windows-1251",
     "Windows Cyrillic (CP 1251)"},
    {"CP1252", 33, "wxFONTENCODING_CP1252", 1252, 0, "windows-1252",
     "Windows Western European (CP 1252)"},
    {"CP1253", 34, "wxFONTENCODING_CP1253", 1253, 161, "windows-1253", "Windows Greek (CP 1253)"},
    {"CP1254", 35, "wxFONTENCODING_CP1254", 1254, 162, "windows-1254", "Windows Turkish (CP 1254)"},
    {"CP1255", 36, "wxFONTENCODING_CP1255", 1255, 177, "windows-1255", "Windows Hebrew (CP 1255)"},
    {"CP1256", 37, "wxFONTENCODING_CP1256", 1256, 178, "windows-1256", "Windows Arabic (CP 1256)"},
    {"CP1257", 38, "wxFONTENCODING_CP1257", 1257, 186, "windows-1257", "Windows Baltic (CP 1257)"},
    {"ISO8859_1", 1, "wxFONTENCODING_ISO8859_1", 28591, 0, "iso-8859-1",
     "Western European (ISO-8859-1)"},
    {"ISO8859_2", 2, "wxFONTENCODING_ISO8859_2", 28592, 0, "iso-8859-2",
     "Central European (ISO-8859-2)"},
    {"ISO8859_3", 3, "wxFONTENCODING_ISO8859_3", 28593, 0, "iso-8859-3", "Esperanto (ISO-8859-3)"},
    {"ISO8859_4", 4, "wxFONTENCODING_ISO8859_4", 28594, 0, "iso-8859-4",
     "Baltic (old) (ISO-8859-4)"},
    {"ISO8859_5", 5, "wxFONTENCODING_ISO8859_5", 28595, 0, "iso-8859-5", "Cyrillic (ISO-8859-5)"},
    {"ISO8859_6", 6, "wxFONTENCODING_ISO8859_6", 28596, 0, "iso-8859-6", "Arabic (ISO-8859-6)"},
    {"ISO8859_7", 7, "wxFONTENCODING_ISO8859_7", 28597, 0, "iso-8859-7", "Greek (ISO-8859-7)"},
    {"ISO8859_8", 8, "wxFONTENCODING_ISO8859_8", 28598, 0, "iso-8859-8", "Hebrew (ISO-8859-8)"},
    {"ISO8859_9", 9, "wxFONTENCODING_ISO8859_9", 28599, 0, "iso-8859-9", "Turkish (ISO-8859-9)"},
    {"ISO8859_10", 10, "wxFONTENCODING_ISO8859_10", 28600, 0, "iso-8859-10",
     "Nordic (ISO-8859-10)"},
    {"ISO8859_11", 11, "wxFONTENCODING_ISO8859_11", 28601, 0, "iso-8859-11", "Thai (ISO-8859-11)"},
    {"ISO8859_12", 12, "wxFONTENCODING_ISO8859_12", 28602, 0, "iso-8859-12",
     "Indian (ISO-8859-12)"},
    {"ISO8859_13", 13, "wxFONTENCODING_ISO8859_13", 28603, 0, "iso-8859-13",
     "Baltic (ISO-8859-13)"},
    {"ISO8859_14", 14, "wxFONTENCODING_ISO8859_14", 28604, 0, "iso-8859-14",
     "Celtic (ISO-8859-14)"},
    {"ISO8859_15", 15, "wxFONTENCODING_ISO8859_15", 28605, 0, "iso-8859-15",
     "Western European with Euro (ISO-8859-15)"},
    {"KOI8", 17, "wxFONTENCODING_KOI8", 20866, 0, "koi8-r", "KOI8-R"},
    {"KOI8-U", 18, "wxFONTENCODING_KOI8_U", 21866, 0, "koi8-u", "KOI8-U"},
    {"ALTERNATIVE", 19, "wxFONTENCODING_ALTERNATIVE", 866, 0, "unknown-19",
     "Unknown encoding (19)"},
    {"BULGARIAN", 20, "wxFONTENCODING_BULGARIAN", 0, 0, "unknown-20", "Unknown encoding (20)"},
    {"CP437", 21, "wxFONTENCODING_CP437", 437, 255, "windows-437", "Windows/DOS OEM (CP 437)"},
    {"CP850", 22, "wxFONTENCODING_CP850", 850, 0, "unknown-22", "Unknown encoding (22)"},
    {"CP852", 23, "wxFONTENCODING_CP852", 852, 0, "unknown-23", "Unknown encoding (23)"},
    {"CP855", 24, "wxFONTENCODING_CP855", 855, 0, "unknown-24", "Unknown encoding (24)"},
    {"CP866", 25, "wxFONTENCODING_CP866", 866, 0, "unknown-25", "Unknown encoding (25)"},
    {"CP874", 26, "wxFONTENCODING_CP874", 874, 222, "windows-874", "Windows Thai (CP 874)"},
    {"MACKEYBOARD", 86, "wxFONTENCODING_MACKEYBOARD", 0, 0, "unknown-86", "Unknown encoding (86)"},
}};

}  // namespace

// The span views the static array directly, so callers see all 34 rows in table order and can keep
// the span for as long as they like.
std::span<const CodePageRow> codePageRows() {
    return kRows;
}

const CodePageRow* codePageRowForCharset(int charset) {
    // Charset 0 is carried by many rows (CP1252 and every ISO and DOS row), so it is treated as no
    // answer rather than as the first of them.
    if (charset == 0) return nullptr;
    // First match wins: charset 204 finds CP1251 and gives 1251, and charset 255 finds only CP437.
    for (const CodePageRow& row : kRows) {
        if (row.charset == charset) return &row;
    }
    return nullptr;
}

const CodePageRow* codePageRowForCodePage(int codePage) {
    // Code page 0 marks rows with no Windows code page (BULGARIAN, MACKEYBOARD), so it must not
    // select either of them.
    if (codePage == 0) return nullptr;
    // Two rows carry 866; the scan meets ALTERNATIVE before CP866, so code page 866 always gives
    // the ALTERNATIVE row.
    for (const CodePageRow& row : kRows) {
        if (row.codePage == codePage) return &row;
    }
    return nullptr;
}

// Charset 0 and unknown numbers both give a null row, so for example codePageForCharset(0) and
// codePageForCharset(999) both return 1252.
int codePageForCharset(int charset) {
    const CodePageRow* row = codePageRowForCharset(charset);
    return row ? row->codePage : kDefaultCodePage;
}

std::string charsetName(int charset) {
    // Charset 0 is routed through the 1252 row, which gives "windows-1252"; a non-zero charset
    // with no row falls back to kDefaultCharsetName.
    const CodePageRow* row =
        charset == 0 ? codePageRowForCodePage(kDefaultCodePage) : codePageRowForCharset(charset);
    return row ? row->encodingName : kDefaultCharsetName;
}

// Bytes are chosen only by the size of the value, with no check on the upper limit or on
// surrogates; the caller keeps code points within the range the header names.
void appendUtf8(std::string& out, uint32_t codePoint) {
    const uint32_t cp = codePoint;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 16 bits: U+20AC gives 0xE2, 0x82, 0xAC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Four bytes carry 21 bits: 3 in the lead byte and 6 in each continuation byte.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace vrb
