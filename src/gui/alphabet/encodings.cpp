/*
 * Turns the core's single-byte text into wxString and back through a per-encoding table of the 256
 * byte characters and its reverse map. Each table is built on first use and then kept for the
 * program's life, guarded by a mutex. kEnums ties the encodingEnum strings of the code page rows
 * to toolkit encodings, and the row and code page helpers build on WxEncodingOf. ToWx, FromWx and
 * CanConvert all go through TableOf, so the first use of an encoding pays for up to 255 converter
 * calls and later uses only index the table.
 */
#include "alphabet/encodings.h"

#include <wx/strconv.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vrb::gui {

namespace {

// Pairs the exact spelling a row stores in encodingEnum with the toolkit value; WxEncodingOf
// matches it with strcmp, so case and spelling must agree.
struct EnumName {
    const char* name;
    wxFontEncoding encoding;
};

// Searched in order by WxEncodingOf. A code page row whose name is missing here maps to
// wxFONTENCODING_SYSTEM, so a new row needs its name added here as well.
constexpr EnumName kEnums[] = {
    {"wxFONTENCODING_CP1250", wxFONTENCODING_CP1250},
    {"wxFONTENCODING_CP1251", wxFONTENCODING_CP1251},
    {"wxFONTENCODING_CP1252", wxFONTENCODING_CP1252},
    {"wxFONTENCODING_CP1253", wxFONTENCODING_CP1253},
    {"wxFONTENCODING_CP1254", wxFONTENCODING_CP1254},
    {"wxFONTENCODING_CP1255", wxFONTENCODING_CP1255},
    {"wxFONTENCODING_CP1256", wxFONTENCODING_CP1256},
    {"wxFONTENCODING_CP1257", wxFONTENCODING_CP1257},
    {"wxFONTENCODING_ISO8859_1", wxFONTENCODING_ISO8859_1},
    {"wxFONTENCODING_ISO8859_2", wxFONTENCODING_ISO8859_2},
    {"wxFONTENCODING_ISO8859_3", wxFONTENCODING_ISO8859_3},
    {"wxFONTENCODING_ISO8859_4", wxFONTENCODING_ISO8859_4},
    {"wxFONTENCODING_ISO8859_5", wxFONTENCODING_ISO8859_5},
    {"wxFONTENCODING_ISO8859_6", wxFONTENCODING_ISO8859_6},
    {"wxFONTENCODING_ISO8859_7", wxFONTENCODING_ISO8859_7},
    {"wxFONTENCODING_ISO8859_8", wxFONTENCODING_ISO8859_8},
    {"wxFONTENCODING_ISO8859_9", wxFONTENCODING_ISO8859_9},
    {"wxFONTENCODING_ISO8859_10", wxFONTENCODING_ISO8859_10},
    {"wxFONTENCODING_ISO8859_11", wxFONTENCODING_ISO8859_11},
    {"wxFONTENCODING_ISO8859_12", wxFONTENCODING_ISO8859_12},
    {"wxFONTENCODING_ISO8859_13", wxFONTENCODING_ISO8859_13},
    {"wxFONTENCODING_ISO8859_14", wxFONTENCODING_ISO8859_14},
    {"wxFONTENCODING_ISO8859_15", wxFONTENCODING_ISO8859_15},
    {"wxFONTENCODING_KOI8", wxFONTENCODING_KOI8},
    {"wxFONTENCODING_KOI8_U", wxFONTENCODING_KOI8_U},
    {"wxFONTENCODING_ALTERNATIVE", wxFONTENCODING_ALTERNATIVE},
    {"wxFONTENCODING_BULGARIAN", wxFONTENCODING_BULGARIAN},
    {"wxFONTENCODING_CP437", wxFONTENCODING_CP437},
    {"wxFONTENCODING_CP850", wxFONTENCODING_CP850},
    {"wxFONTENCODING_CP852", wxFONTENCODING_CP852},
    {"wxFONTENCODING_CP855", wxFONTENCODING_CP855},
    {"wxFONTENCODING_CP866", wxFONTENCODING_CP866},
    {"wxFONTENCODING_CP874", wxFONTENCODING_CP874},
    {"wxFONTENCODING_MACKEYBOARD", wxFONTENCODING_MACKEYBOARD},
};

// One byte-to-character table per encoding, made once from the toolkit's
// converter, byte by byte so that one undefined byte cannot empty a string.
struct ByteTable {
    // Indexed by the byte as unsigned char. TableOf fills every slot, so lookups need no bounds or
    // presence check.
    std::array<wchar_t, 256> chars{};
    // Reverse of chars. When two bytes end up as the same character, the entry holds the lower
    // byte.
    std::unordered_map<wchar_t, char> bytes;
    // wxCSConv::IsOk for the encoding; when false, chars is the identity map, byte b to character
    // b.
    bool converts = false;
};

// The returned reference stays valid: each table sits behind a unique_ptr in a map whose entries
// are never erased, so its address never moves. The mutex is held across both lookup and
// construction.
const ByteTable& TableOf(wxFontEncoding encoding) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<ByteTable>> tables;
    std::lock_guard<std::mutex> hold(lock);
    // operator[] inserts an empty slot on first request, which the null test below then fills.
    auto& slot = tables[static_cast<int>(encoding)];
    if (!slot) {
        slot = std::make_unique<ByteTable>();
        wxCSConv conv(encoding);
        slot->converts = conv.IsOk();
        // Counts down so that a lower byte is written last into bytes. If bytes 0x90 and 0xC0 both
        // yield the same character, the 0xC0 entry is overwritten by 0x90, and FromWx gives 0x90.
        for (int b = 255; b >= 0; --b) {
            wchar_t c = static_cast<wchar_t>(b);
            // Byte 0 is never passed to the converter and keeps character 0.
            if (slot->converts && b != 0) {
                const char in[2] = {static_cast<char>(b), 0};
                wchar_t out[4] = {};
                // Only a result of exactly one non-zero wide character is taken; a failed, empty
                // or longer result leaves the fallback c == b.
                if (conv.ToWChar(out, 4, in, 1) == 1 && out[0] != 0) c = out[0];
            }
            slot->chars[static_cast<size_t>(b)] = c;
            slot->bytes[c] = static_cast<char>(b);  // lower bytes win on ties
        }
    }
    return *slot;
}

}  // namespace

// A linear scan of kEnums; an unlisted name gives wxFONTENCODING_SYSTEM.
wxFontEncoding WxEncodingOf(const vrb::CodePageRow& row) {
    for (const EnumName& e : kEnums) {
        if (std::strcmp(e.name, row.encodingEnum) == 0) return e.encoding;
    }
    return wxFONTENCODING_SYSTEM;
}

// Returns the first row in codePageRows order whose encodingEnum maps to encoding, so rows sharing
// an encoding resolve to the earliest.
const vrb::CodePageRow* RowOfWxEncoding(wxFontEncoding encoding) {
    for (const vrb::CodePageRow& row : vrb::codePageRows()) {
        if (WxEncodingOf(row) == encoding) return &row;
    }
    return nullptr;
}

// A code page with no row gives Windows-1252 rather than wxFONTENCODING_SYSTEM.
wxFontEncoding WxEncodingForCodePage(int codePage) {
    const vrb::CodePageRow* row = vrb::codePageRowForCodePage(codePage);
    return row != nullptr ? WxEncodingOf(*row) : wxFONTENCODING_CP1252;
}

int CodePageOfWxEncoding(wxFontEncoding encoding) {
    const vrb::CodePageRow* row = RowOfWxEncoding(encoding);
    // Encodings with no row fall back to vrb::kDefaultCodePage.
    return row != nullptr ? row->codePage : vrb::kDefaultCodePage;
}

wxString ToWx(const std::string& bytes, wxFontEncoding encoding) {
    const ByteTable& table = TableOf(encoding);
    std::wstring text;
    text.reserve(bytes.size());
    // The cast to unsigned char makes bytes above 127 index slots 128 to 255 instead of a negative
    // position; the output has exactly one character per byte.
    for (char b : bytes) text.push_back(table.chars[static_cast<unsigned char>(b)]);
    return wxString(text);
}

std::string FromWx(const wxString& text, wxFontEncoding encoding) {
    const ByteTable& table = TableOf(encoding);
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        // Each code point is looked up whole; any character absent from bytes becomes '?', one
        // byte per character.
        auto it = table.bytes.find(static_cast<wchar_t>(c.GetValue()));
        bytes.push_back(it != table.bytes.end() ? it->second : '?');
    }
    return bytes;
}

bool CanConvert(wxFontEncoding encoding) {
    // Asking builds the table if it is not yet built.
    return TableOf(encoding).converts;
}

}  // namespace vrb::gui
