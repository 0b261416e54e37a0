// The workbench holds the long-lived state of one session with a project:
// the open project with its vocabulary, the alphabet library, the options,
// the keys table, the reference filter, the generated scanner and the one
// automaton. The desktop main window owns one; the command line makes one
// per command. Nothing here is global.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "alphabet/alphabet_set.h"
#include "file_replace.h"
#include "host.h"
#include "keys/keys_table.h"
#include "options/options.h"
#include "project/project.h"
#include "project/project_file.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"

namespace vrb {

struct TextIndex;

// What a commit takes from the project dialog (or the command line): every
// field the user can set. Independent of any window.
struct ProjectDescription {
    std::string title = kDefaultProjectTitle;
    std::vector<std::string> files;
    std::string projectPath;  // the project file path field; not in the record
    std::string os;           // the operating-system description

    std::string fontname = "Courier New";
    int fontencoding = 1252;
    int charset = 0;

    bool buildvocab = true;
    bool mergecapitals = true;

    std::string alphabet;
    std::string capital;
    std::string smaller;
    std::string codings;
    std::string hint;  // without the trailing space the record adds

    bool references = false;
    std::string refbegin = "<";
    std::string refend = ">";
    bool comments = false;
    std::string begincomment = "((";
    std::string endcomment = "))";
    std::string eol = "/";
    std::string join;
    std::string endhyphen;

    // The reference letter table as the letter dialog left it.
    std::array<std::string, 256> refvalue;
    std::array<std::string, 256> refmeaning;
};

// The outcome of a commit or an open, with the texts the front end shows.
struct ProjectActivation {
    bool ok = false;
    std::string summary;           // status field 3
    std::string keywordSummary;    // the keyword summary field
    std::string referenceLetters;  // the concordance page's "Reference" field
};

class Workbench {
  public:
    // host must outlive the workbench.
    explicit Workbench(Host& host);
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    Host& host() { return host_; }

    Project& project() { return project_; }
    const Project& project() const { return project_; }
    // True once a project was committed or opened.
    bool hasProject() const { return hasProject_; }

    AlphabetSet& alphabets() { return alphabets_; }
    // Loads the alphabet library (vrb.dat beside the program) in place of the
    // alphabets held; the set keeps the default "Roman" when the file is
    // missing or empty.
    bool loadAlphabetLibrary(const std::string& path);
    Options& options() { return options_; }
    // Whether the project's texts are read transcoded: the Transcode option,
    // or a project built with it.
    bool transcodes() const { return options_.transcode || project_.transcode; }
    KeysTable& keysTable() { return keysTable_; }
    FilterTables& filters() { return filters_; }
    Scanner& scanner() { return scanner_; }
    Automaton& automaton() { return automaton_; }

    // The alphabet a new project starts with: "English" when the library has
    // it, else its first entry; Roman when the library is empty.
    Alphabet defaultProjectAlphabet() const;
    // A description with the defaults of a new project.
    ProjectDescription newProjectDescription() const;
    // The description of the current project (for viewing or re-committing).
    ProjectDescription describeProject() const;

    // Checks a description as the project dialog does before Save and OK:
    // a title, at least one file, a valid alphabet. Shows the message of the
    // first failure and returns false.
    bool validateProject(const ProjectDescription& description);

    // Copies the description into the project and brings everything that
    // depends on it up to date: counts reset, scanner generated, vocabulary
    // built when buildvocab is set, others, the reference letters in use, and
    // status fields 1 (projectPath), 2 (title) and 3 (summary).
    ProjectActivation commitProject(const ProjectDescription& description);

    // Reads a project file into the project and, when it was read
    // completely, activates it: scanner generated, status fields 1-3. A file
    // read with "missing" messages is activated too, but is not clean.
    ProjectActivation openProject(const std::string& path);
    // False after opening a project file that was read with warnings, until
    // the next commit: such a project is never saved, so that the damage
    // does not become permanent.
    bool projectClean() const { return clean_; }

    // Writes the project file by replacement (see WriteProjectFile); false,
    // with the reason in error when given, when it could not be written or
    // the project is not clean. The file is locked for the write unless
    // lockProjectFile already holds it.
    bool saveProject(const std::string& path, const std::string& os, std::string* error = nullptr);

    // Locks the project file at path until unlockProjectFile (or the
    // workbench goes): a front end that reads, changes and writes back a
    // project takes the lock before reading, so that concurrent changes
    // serialize and none is lost. Waits for other holders.
    bool lockProjectFile(const std::string& path, std::string* error = nullptr);
    void unlockProjectFile() { lock_.unlock(); }

    // Why the last save wrote no index although a build made one ("" when it
    // did, or when there was none to write).
    const std::string& indexProblem() const { return indexProblem_; }
    // Whether a vocabulary build also makes the project's positional index
    // (on by default). The index is written beside the project file when the
    // project is next saved (P.vrb gets P.vrbi); a build without one removes
    // an index left there by an earlier build.
    void setWriteIndex(bool write) { writeIndex_ = write; }

    // Regenerates the scanner from the project's rules and loads it.
    bool generateScanner();

    // One long operation at a time: begin returns false while another runs.
    bool beginOperation();
    void endOperation();
    bool operationRunning() const { return running_; }

  private:
    ProjectActivation activate(bool truncated);

    Host& host_;
    Project project_;
    bool hasProject_ = false;
    bool clean_ = true;
    bool writeIndex_ = true;
    // The index of the last build, until the project is saved; indexDue_
    // says a build happened since the last save.
    std::unique_ptr<TextIndex> builtIndex_;
    bool indexDue_ = false;
    std::string indexProblem_;
    FileLock lock_;
    AlphabetSet alphabets_;
    Options options_;
    KeysTable keysTable_;
    FilterTables filters_;
    Scanner scanner_;
    Automaton automaton_;
    bool running_ = false;
};

// Holds the workbench's operation slot for one scope.
class OperationGuard {
  public:
    explicit OperationGuard(Workbench& bench) : bench_(bench), held_(bench.beginOperation()) {}
    ~OperationGuard() {
        if (held_) bench_.endOperation();
    }
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;
    bool held() const { return held_; }

  private:
    Workbench& bench_;
    bool held_;
};

}  // namespace vrb
