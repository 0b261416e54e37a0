// Command and control ids of the alphabet editor, its Open and Save
// windows, and the KeyPad.
#pragma once

#include <wx/defs.h>

namespace vrb::gui {

enum AlphabetEditorId : int {
    kIdAlphabetFileOpen = wxID_OPEN,  // 5000, File > Open in the editor
    kIdAlphabetFileSave = wxID_SAVE,  // 5003, File > Save in the editor
    kIdKeyPadWindow = 6035,           // the main window's KeyPad command
    kIdKeyPadClose = 6036,            // the KeyPad's "Close"
    kIdEditorGrid = 6044,             // MyGrid's cell events
    kIdEditorGridEditor = 6045,       // the grid's cell editor
    kIdEditorFont = 6076,             // "Font"
    kIdBasedOn = 6127,                // "Based on:"
    kIdEditorOk = 6128,
    kIdEditorCancel = 6129,
    kIdAlphabetBrowse = 6130,  // "Browse" in Open and Save Alphabet
    kIdCapitalBox = 6142,
    kIdSmallBox = 6143,
    kIdCodesBox = 6144,
    kIdSymbolButton = 6149,  // every character button
};

}  // namespace vrb::gui
