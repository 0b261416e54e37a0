// The window edge of the single-byte model: the core keeps text as bytes of
// the project's code page; these helpers turn such bytes into wxString and
// back with the project's font encoding, and tie the rows of the core's code
// page table to the toolkit's font encodings.
#pragma once

#include <wx/fontenc.h>
#include <wx/string.h>

#include <string>

#include "alphabet/code_pages.h"

namespace vrb::gui {

// The toolkit encoding of a table row (wxFONTENCODING_SYSTEM when the row
// names an encoding this toolkit lacks).
wxFontEncoding WxEncodingOf(const vrb::CodePageRow& row);
// The first table row of a toolkit encoding, or nullptr.
const vrb::CodePageRow* RowOfWxEncoding(wxFontEncoding encoding);
// The toolkit encoding of a Windows code page as the core stores it
// (ScanningRules::fontencoding); Windows-1252 for 0 and unknown numbers.
wxFontEncoding WxEncodingForCodePage(int codePage);
// The Windows code page the core stores for a toolkit encoding (0 for rows
// without a code page of their own, 1252 for encodings outside the table).
int CodePageOfWxEncoding(wxFontEncoding encoding);

// Bytes of the code page to text. Every byte maps to one character: bytes
// the code page leaves undefined (or a code page without a converter) fall
// back to the Latin-1 character of the same number, so nothing is dropped.
wxString ToWx(const std::string& bytes, wxFontEncoding encoding);
// Text back to bytes of the code page; characters the code page cannot hold
// become '?'.
std::string FromWx(const wxString& text, wxFontEncoding encoding);
// True when the toolkit has a converter for the encoding, so that its upper
// half can be shown as the code page means it.
bool CanConvert(wxFontEncoding encoding);

}  // namespace vrb::gui
