// Whether a font face can show a code page: the characters of the code
// page's upper half, bytes 128-255 (as the toolkit's converter decodes them) must all be in
// the character set of the font that the font system uses for that face.
// The toolkit's own test answers yes for every pair under GTK, where all text
// goes through Unicode, which would let the Font Choice dialog accept faces
// that draw empty boxes.
#pragma once

#include <wx/fontenc.h>
#include <wx/string.h>

namespace vrb::gui {

// False when the code page has no converter or the face lacks one of its
// characters. Where the font system cannot be asked, the toolkit's answer
// (wxFontMapper::IsEncodingAvailable) stands.
bool FaceCanShow(const wxString& face, wxFontEncoding encoding);

}  // namespace vrb::gui
