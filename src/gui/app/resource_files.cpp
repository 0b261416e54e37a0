/*
 * Finds resource paths from the running executable's folder through the core's resourceFolder, and
 * loads PNG artwork from its art subfolder. A missing or unreadable image gives a stock
 * missing-image bitmap or an empty icon.
 */
#include "app/resource_files.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "resource_folder.h"

namespace vrb::gui {

wxString ProgramFolder() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString ResourceFolder() {
    const wxString programs = ProgramFolder();
    // The program folder goes to the core as file-name bytes and comes back through the same
    // file-name conversion.
    return wxString(vrb::resourceFolder(programs.fn_str().data()).c_str(), *wxConvFileName);
}

wxString ProgramFile(const wxString& name) {
    return ResourceFolder() + wxFILE_SEP_PATH + name;
}

namespace {

wxString ArtPath(const wxString& name) {
    return ResourceFolder() + wxFILE_SEP_PATH + "art" + wxFILE_SEP_PATH + name + ".png";
}

}  // namespace

wxBitmap ArtBitmap(const wxString& name) {
    const wxString path = ArtPath(name);
    if (wxFileExists(path)) {
        wxLogNull quiet;  // a damaged file falls back below instead of a dialog
        wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
        if (bitmap.IsOk()) return bitmap;
    }
    return wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(24, 24));
}

wxIcon ArtIcon(const wxString& name) {
    wxIcon icon;
    const wxString path = ArtPath(name);
    if (wxFileExists(path)) {
        wxLogNull quiet;
        wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
        // A failed read leaves the icon default-constructed, the empty icon the header describes.
        if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
    }
    return icon;
}

}  // namespace vrb::gui
