// The five scratch documents of a session, each a full path ending in
// ".htm" in a folder of the session's own (mode 0700) under the system's
// temporary folder. The names are made at
// construction (the files themselves do not exist yet); whatever files the
// session wrote under them are deleted at destruction, with the folder.
#pragma once

#include <wx/string.h>

#include <array>

#include "pages/pages.h"

namespace vrb::gui {

class ScratchFiles {
  public:
    enum Role {
        kConcordanceResults = 0,  // the concordance results document
        kWordlistHtml = 1,        // the word list's HTML form
        kWordlistPlain = 2,       // the word list's plain form
        kStatisticsPrint = 3,     // HTML made for printing the Statistics sub-pages
        kConcordanceWork = 4,     // the concordance work file
        kRoleCount = 5
    };

    ScratchFiles();
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    const wxString& Path(Role role) const { return paths_[role]; }
    // The session's own folder that holds them (empty if it could not be made).
    const wxString& Folder() const { return folder_; }
    // The same names as the pages model takes them (file-name bytes).
    vrb::ScratchPaths PagePaths() const;

  private:
    wxString folder_;
    std::array<wxString, kRoleCount> paths_;
};

}  // namespace vrb::gui
