#include "app/scratch_files.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace vrb::gui {

ScratchFiles::ScratchFiles() {
    // A uniquely named temporary file reserves each base name; the ".htm"
    // sibling is the scratch name. The reservations are removed only after
    // all five names exist, so no two roles can be given the same name.
    const wxString prefix = wxFileName::GetTempDir() + wxFILE_SEP_PATH + "vrb";
    std::array<wxString, kRoleCount> reserved;
    for (int i = 0; i < kRoleCount; ++i) {
        reserved[i] = wxFileName::CreateTempFileName(prefix);
        if (reserved[i].empty()) continue;  // the toolkit has reported why
        wxFileName name(reserved[i]);
        name.SetExt("htm");
        paths_[i] = name.GetFullPath();
    }
    for (const wxString& path : reserved) {
        if (!path.empty()) wxRemoveFile(path);
    }
}

vrb::ScratchPaths ScratchFiles::PagePaths() const {
    auto bytes = [this](Role role) {
        const wxCharBuffer b = paths_[role].fn_str();
        return b.data() != nullptr ? std::string(b.data()) : std::string();
    };
    vrb::ScratchPaths p;
    p.concordanceResults = bytes(kConcordanceResults);
    p.concordanceWork = bytes(kConcordanceWork);
    p.wordListText = bytes(kWordlistPlain);
    p.wordListHtml = bytes(kWordlistHtml);
    p.statisticsPrint = bytes(kStatisticsPrint);
    return p;
}

ScratchFiles::~ScratchFiles() {
    wxLogNull quiet;  // a scratch file that was never written is no error
    for (const wxString& path : paths_) {
        if (!path.empty() && wxFileExists(path)) wxRemoveFile(path);
    }
}

}  // namespace vrb::gui
