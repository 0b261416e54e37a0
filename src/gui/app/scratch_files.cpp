#include "app/scratch_files.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#ifdef __UNIX__
#include <stdlib.h>
#include <unistd.h>

#include <string>
#endif

namespace vrb::gui {

namespace {

// The folder the five names are made in. The system's temporary folder is
// shared with every user of the machine: a name reserved there and then
// deleted could be taken by someone else (a link to one of the user's
// files, say) before the session writes it. So the names live in a folder
// of the session's own, made with mode 0700 under the temporary folder;
// nobody else can add an entry to it.
wxString MakeScratchFolder() {
    const wxString temp = wxFileName::GetTempDir();
#ifdef __UNIX__
    const wxCharBuffer pattern = (temp + wxFILE_SEP_PATH + "vrb-XXXXXX").fn_str();
    if (pattern.data() != nullptr) {
        std::string buffer(pattern.data());
        if (mkdtemp(buffer.data()) != nullptr) return wxString(buffer.c_str(), *wxConvFileName);
    }
    wxLogError("Cannot make a scratch folder in %s", temp);
    return wxString();
#else
    return temp;
#endif
}

}  // namespace

ScratchFiles::ScratchFiles() : folder_(MakeScratchFolder()) {
    if (folder_.empty()) return;  // the names stay empty; reported above
    // A uniquely named temporary file reserves each base name; the ".htm"
    // sibling is the scratch name. The reservations are removed only after
    // all five names exist, so no two roles can be given the same name.
    const wxString prefix = folder_ + wxFILE_SEP_PATH + "vrb";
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
#ifdef __UNIX__
    // The folder is ours alone; a file some other code left in it goes too.
    if (!folder_.empty()) wxFileName::Rmdir(folder_, wxPATH_RMDIR_RECURSIVE);
#endif
}

}  // namespace vrb::gui
