// Files that ship beside the program: artwork, the help book, the legal text
// and the alphabet library. They are found in the folder of the running
// executable, so a build folder and an installed copy behave alike.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

namespace vrb::gui {

// Folder of the running executable, without a trailing separator.
wxString ProgramFolder();

// The folder of the resources, without a trailing separator.
wxString ResourceFolder();

// Full path of a file in the resource folder ("copyrigh.txt", "vrb.dat").
wxString ProgramFile(const wxString& name);

// Bitmap resource by name ("new", "vrb409splash"), read from art/<name>.png.
// When the file is missing or unreadable, a stock image of the same size
// class stands in so that the toolbar still has its tools.
wxBitmap ArtBitmap(const wxString& name);

// The frame icon "vrb4"; an empty (invalid) icon when the artwork is missing.
wxIcon ArtIcon(const wxString& name);

}  // namespace vrb::gui
