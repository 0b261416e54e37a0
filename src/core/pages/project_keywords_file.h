// The keyword selection kept beside a project file by the command line, so
// that choosing keywords never rewrites the project file (which stores the
// selection as its word list, and would lose the rest of the vocabulary).
// The file is a keywords file: one word a line in vocabulary order, as the
// dialog's "Export" writes it, named after the project: "books.vrb" keeps
// its selection in "books.keywords.txt".
#pragma once

#include <string>

#include "workbench.h"

namespace vrb {

// "<folder>/<stem>.keywords.txt" for "<folder>/<stem>.vrb".
std::string projectKeywordsPath(const std::string& projectPath);

enum class ProjectKeywordsLoad {
    kAbsent,   // no such file: the selection stays as the project file stored it
    kApplied,  // the selection is now exactly the file's words
    kFailed,   // the file exists but could not be read (reported); nothing changed
};

// After the project was opened: when its keywords file exists, the keywords
// become the vocabulary words that the file names (read with the project's
// scanner, as the dialog's "Replace" import reads it) and the selection
// lists are rebuilt.
ProjectKeywordsLoad loadProjectKeywords(Workbench& bench, const std::string& projectPath);

// Writes the current keywords (every word whose flag is greater than 0, in
// vocabulary order) to the project's keywords file. False when it could not
// be written.
bool saveProjectKeywords(const Workbench& bench, const std::string& projectPath);

}  // namespace vrb
