/*
 * Keeps a project's keyword selection in a file named after the project file. Loading reads the
 * file with the project's scanner in "Replace" mode and puts the old flags back if the read fails.
 * Saving writes each word whose flag is above 0 through a whole-file replacement.
 */
#include "pages/project_keywords_file.h"

#include "file_replace.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "select/keyword_selection.h"
#include "select/stop_list.h"

namespace vrb {

namespace fs = std::filesystem;

std::string projectKeywordsPath(const std::string& projectPath) {
    fs::path path(projectPath);
    // Only the last extension is swapped: "books.vrb" gives "books.keywords.txt", and a name
    // without an extension gets the suffix appended.
    path.replace_extension(".keywords.txt");
    return path.string();
}

ProjectKeywordsLoad loadProjectKeywords(Workbench& bench, const std::string& projectPath) {
    const std::string path = projectKeywordsPath(projectPath);
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as absent instead of
    // throwing.
    if (!fs::is_regular_file(path, ec)) return ProjectKeywordsLoad::kAbsent;
    Vocabulary& v = bench.project().vocabulary;
    // The flags are copied before editing begins, so a failed import can restore them exactly.
    const std::vector<int32_t> before = v.selected;
    beginKeywordEditing(v);
    const WordFileResult r =
        importKeywords(v, path, ImportMode::kReplace, bench.scanner(),
                       bench.project().rules.mergecapitals, bench.automaton(), bench.host());
    if (!r.read) {
        v.selected = before;
        return ProjectKeywordsLoad::kFailed;
    }
    commitKeywordEditing(v);
    return ProjectKeywordsLoad::kApplied;
}

bool saveProjectKeywords(const Workbench& bench, const std::string& projectPath) {
    const Vocabulary& v = bench.project().vocabulary;
    std::string text;
    // Only indices present in both arrays are visited.
    const std::size_t n = std::min(v.words.size(), v.selected.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (v.selected[i] > 0) {
            text += v.words[i];
            text += '\n';
        }
    }
    // Written beside the file by replacement: a failure keeps the old list.
    return replaceFile(projectKeywordsPath(projectPath), text);
}

}  // namespace vrb
