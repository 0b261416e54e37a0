// The command line's counterpart of the desktop main window: one workbench
// with the pages' settings (Concordance, Word List, Statistics and the
// selection row), the results the pages would show, and the scratch files
// they are written to. Each command makes one desk, sets the pages from its
// flags and presses the buttons; the script runner drives the same desk
// through ScriptActions, so a script means what it means on the desktop.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_host.h"
#include "concordance/concordance_run.h"
#include "script/script_runner.h"
#include "statistics/letter_frequencies.h"
#include "statistics/statistics.h"
#include "wordlist/word_list.h"
#include "wordlist/word_table.h"
#include "workbench.h"

namespace vrb::cli {

// The selection row of the main window.
struct SelectionRow {
    int wordOrder = kAscendingAlphabetic;  // 0 to 5
    bool invert = false;
    bool filtered = false;
    std::string filterText;
};

struct ConcordancePage {
    std::string keyText;
    std::string keyChoice = "Keys";
    std::string modifier = "prefix";
    bool exact = false;
    bool keyWords = false;      // the KeyWords radio button
    bool useKeysTable = false;  // "Use Keys table"
    bool indexMode = false;     // "Index" instead of "Concordance"
    KwicSortOrder sortOrder = KwicSortOrder::AsItOccurs;
    std::string citationTemplate;  // the "Reference" field
};

struct WordListPage {
    bool keyWords = false;  // "KeyWords" instead of "All"
    int layout = kColumnsLeftAligned;
    bool frequencies = true;
};

struct StatisticsPage {
    bool keyWords = false;
};

// Temporary files of one desk, in a folder of their own that goes away with it.
class ScratchFiles {
  public:
    ScratchFiles();
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;
    bool ok() const { return !dir_.empty(); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

class Desk : public ScriptActions {
  public:
    explicit Desk(CliHost& host);

    Workbench& bench() { return bench_; }
    CliHost& host() { return host_; }
    ScratchFiles& scratch() { return scratch_; }

    SelectionRow selection;
    ConcordancePage concordancePage;
    WordListPage wordListPage;
    StatisticsPage statisticsPage;

    // The alphabet library: path when given, else vrb.dat beside the program.
    // A missing default library leaves the built-in alphabet; a library named
    // on the command line that cannot be read is an error.
    bool loadAlphabets(const std::string& path);
    // The stored options with "Name=Value" overrides; false (error set) for
    // an unknown name or a value of the wrong kind.
    bool loadOptions(const std::vector<std::string>& overrides, std::string& error);

    // Reads a project file; false when it could not be read completely.
    bool openProject(const std::string& path);
    // Commits a description (vocabulary built when it says so). projectPath
    // is the project file path the desk then shows (status field 1).
    bool commit(const ProjectDescription& description);
    // Writes the project file to path (the project's file from then on).
    bool saveProject(const std::string& path);
    // The project file path (status field 1); "" when not saved.
    const std::string& projectPath() const { return projectPath_; }
    // The folder relative text file names are read against.
    std::string projectDirectory() const;

    // The Concordance page's Kwic or Line button. The results document goes
    // to resultsPath().
    ConcordanceResult runConcordance(ConcordanceKind kind);
    std::string resultsPath() const { return scratch_.path("results.htm"); }
    // The Word List page's button: the plain form to wordListTextPath().
    bool runWordList();
    std::string wordListTextPath() const { return scratch_.path("wordlist.txt"); }
    std::string wordListHeadingText() const { return wordListHeading_; }
    // The Statistics page's button.
    bool runStatistics();
    const StatisticsTexts& statistics() const { return statistics_; }
    const LetterGrids& letterGrids() const { return letterGrids_; }

    // ---- ScriptActions ----
    void openProjectFile(const std::string& path, const std::string& asWritten) override;
    void openTextFile(const std::string& path) override;
    void echo(const std::string& text) override;
    void selectPage(ScriptPage page) override { page_ = page; }
    ScriptPage currentPage() const override { return page_; }
    void selectKeyWords() override { concordancePage.keyWords = true; }
    void makeConcordance(ScriptConcordance kind) override;
    void makeWordList() override { runWordList(); }
    void makeStatistics() override { runStatistics(); }
    std::string projectFolder() const override;
    void saveResults(ScriptPage page, StatisticsSubPage subPage, const std::string& path) override;
    void exit() override { exitRequested_ = true; }
    void sleep(int seconds) override;

    bool exitRequested() const { return exitRequested_; }
    // Something a command needed failed (beyond the host's messages).
    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }

  private:
    void resetPages();

    CliHost& host_;
    Workbench bench_;
    ScratchFiles scratch_;
    ConcordanceRunner runner_;
    std::atomic<bool> stop_{false};
    std::string projectPath_;
    std::string referenceLetters_;
    ScriptPage page_ = ScriptPage::Concordance;
    std::string wordListHeading_;
    bool wordListMade_ = false;
    StatisticsTexts statistics_;
    LetterGrids letterGrids_;
    bool exitRequested_ = false;
    bool failed_ = false;
};

// The operating-system description stamped into project files.
std::string operatingSystemText();

// The folder of the running program (/proc/self/exe).
std::filesystem::path programFolder();

}  // namespace vrb::cli
