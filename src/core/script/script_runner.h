// The script runner: carries out a script file (".xrb", XML root "xrb") of
// commands on a front end, one child element of the root at a time, in
// document order, as if the user pressed the corresponding buttons.
//
// The runner owns the rules (which elements are commands, the delay before
// every command, what "open" does by extension, which files "save" writes);
// the front end owns the pages and does the work through ScriptActions. The
// desktop main window and the command line both implement it, so a script
// means the same in both.
#pragma once

#include <string>
#include <vector>

namespace vrb {

// The pages of the main window's notebook, in notebook order.
enum class ScriptPage { Concordance, WordList, Statistics };

// The sub-pages of the Statistics page, in notebook order.
enum class StatisticsSubPage { WordProfile, ProjectStatistics, LetterFrequencies };

enum class ScriptConcordance { Kwic, Line };

// What a script asks of the front end. Every call comes from the thread that
// runs the script, in script order. Failures inside a call are the front
// end's to report (with the messages of the commands it carries out); the
// run goes on with the next command.
class ScriptActions {
  public:
    virtual ~ScriptActions() = default;

    // "open" of a ".vrb" file: reads the project file. path is resolved
    // against the script's folder; asWritten is the path as the script has
    // it (the desktop puts that into the window title).
    virtual void openProjectFile(const std::string& path, const std::string& asWritten) = 0;
    // "open" of a ".txt", ".ans" or ".asc" file: starts a new project from it.
    virtual void openTextFile(const std::string& path) = 0;
    // "open" of a file of any other kind, which opens nothing.
    virtual void openIgnored(const std::string&) {}
    // True when the front end ends the script here (a run without a person
    // to watch it stops at a project that could not be opened, rather than
    // go on with the one before).
    virtual bool stopRequested() const { return false; }
    // "echo": shows the text (the desktop in a message box that waits).
    virtual void echo(const std::string& text) = 0;
    // Makes page the one shown.
    virtual void selectPage(ScriptPage page) = 0;
    // The page now shown.
    virtual ScriptPage currentPage() const = 0;
    // Selects the Concordance page's "KeyWords" key choice.
    virtual void selectKeyWords() = 0;
    // Presses the Concordance page's "Kwic" or "Line" button.
    virtual void makeConcordance(ScriptConcordance kind) = 0;
    // Presses the Word List page's "Word List" button.
    virtual void makeWordList() = 0;
    // Presses the Statistics page's "Statistics" button.
    virtual void makeStatistics() = 0;
    // The folder of the project file path (status field 1); "" when there is
    // none, which names the current folder.
    virtual std::string projectFolder() const = 0;
    // Saves the results of page (for the Statistics page, of subPage, which
    // the front end selects first) to path; the extension chooses the format
    // as File > Save does.
    virtual void saveResults(ScriptPage page, StatisticsSubPage subPage,
                             const std::string& path) = 0;
    // "exit": closes the main window (the rest of the script still runs).
    virtual void exit() = 0;
    // Blocks for a number of whole seconds (at least 1).
    virtual void sleep(int seconds) = 0;
};

enum class ScriptStatus {
    Ran,        // the root was "xrb"; its commands were carried out
    NotFound,   // the path is empty or names no existing file: nothing done
    NotXml,     // the file is not well-formed XML: nothing done (error says why)
    WrongRoot,  // the root element is not "xrb": nothing done
};

struct ScriptResult {
    ScriptStatus status = ScriptStatus::NotFound;
    std::string error;  // the XML parser's description and offset, for NotXml
    int commands = 0;   // commands carried out (skipped elements not counted)
};

// Runs the script at path on actions. Command names are compared exactly
// (lower case); other elements, text and comments between them are skipped
// without a word. Before each command the runner sleeps the current delay
// (0 at the start); "delay" sleeps the old delay, then takes its content as
// the new delay when it is a whole number of seconds (blanks around it
// allowed; anything else keeps the old delay).
ScriptResult runScript(const std::string& path, ScriptActions& actions);

// The same over a script held in memory; relative paths in it are resolved
// against folder.
ScriptResult runScriptText(const std::string& text, const std::string& folder,
                           ScriptActions& actions);

// One file that "save" writes.
struct ScriptSaveTarget {
    StatisticsSubPage subPage = StatisticsSubPage::WordProfile;  // Statistics page only
    std::string path;
};

// The files "save" writes for page: in folder, prefix + "concordance" +
// suffix + ".txt" for the Concordance page, "wordlist" for the Word List
// page, and "statistics1" to "statistics3" (Word Profile, Project
// Statistics, Letter Frequencies) for the Statistics page. A non-empty
// content names the file itself instead (resolved against folder; for the
// Statistics page "1", "2" and "3" are put before its extension), and its
// extension chooses the format.
std::vector<ScriptSaveTarget> scriptSaveTargets(ScriptPage page, const std::string& folder,
                                                const std::string& prefix,
                                                const std::string& suffix,
                                                const std::string& content = std::string());

// The delay a "delay" content gives: its whole number of seconds, or -1 when
// the content is not a valid one (empty, signed, fractional, other text, or
// more than a day).
int scriptDelaySeconds(const std::string& content);

}  // namespace vrb
