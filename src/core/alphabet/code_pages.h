// The code pages a project font can use, and the Windows character-set
// numbers that project files store for them. The font dialog lists the rows
// in this order; the project reader maps a stored charset back to a code
// page; generated HTML documents name their charset from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vrb {

struct CodePageRow {
    const char* shortName;     // "CP1251", "ISO8859_1", ...
    int encodingId;            // the toolkit's historic font encoding number
    const char* encodingEnum;  // the toolkit's enum name, "wxFONTENCODING_CP1251"
    int codePage;              // the Windows code page number (0: none)
    int charset;               // Windows character set stored in project files
    const char* encodingName;  // the font mapper's name, "windows-1251"
    const char* description;   // the font mapper's description
};

// The code page used when a project names none (Windows Western, 1252).
inline constexpr int kDefaultCodePage = 1252;
// Charset name of HTML documents whose charset has no row of its own.
inline constexpr const char* kDefaultCharsetName = "WINDOWS-1252";

// All 34 rows in dialog order.
std::span<const CodePageRow> codePageRows();

// The first row whose charset equals the given non-zero number, or nullptr.
// Charset 0 (ANSI) is shared by many rows and so names none of them.
const CodePageRow* codePageRowForCharset(int charset);

// The first row with the given Windows code page number, or nullptr.
const CodePageRow* codePageRowForCodePage(int codePage);

// The code page a stored charset stands for: kDefaultCodePage for 0 and for
// numbers without a row.
int codePageForCharset(int charset);

// The charset name written into generated HTML documents: the encoding name
// of the first row with that charset (charset 0 is the row of code page
// 1252), else kDefaultCharsetName.
std::string charsetName(int charset);

// Appends the UTF-8 bytes of a code point (up to U+10FFFF) to out.
void appendUtf8(std::string& out, uint32_t codePoint);

}  // namespace vrb
