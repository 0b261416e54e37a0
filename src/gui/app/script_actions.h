// The desktop side of the script runner: the main window carries out what a
// script file (".xrb") asks, one command at a time on the GUI thread. The
// runner itself (which elements are commands, the delays, the file names of
// "save") is the core's (script/script_runner.h); this class only works the
// main window as the user would.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

#include "pages/pages.h"
#include "script/script_runner.h"

namespace vrb::gui {

class MyFrame;

// Blocks the GUI thread for a number of whole seconds (the window is not
// repainted meanwhile). Tests put a recorder in its place.
using ScriptSleeper = std::function<void(int seconds)>;

// The sleeper the program uses: wxSleep.
void SleepSeconds(int seconds);

class GuiScriptActions : public vrb::PagesScriptActions {
  public:
    // main must outlive these actions; so must everything sleeper refers to.
    explicit GuiScriptActions(MyFrame& main, ScriptSleeper sleeper = SleepSeconds);

    void openProjectFile(const std::string& path, const std::string& asWritten) override;
    void openTextFile(const std::string& path) override;
    void echo(const std::string& text) override;
    void selectPage(vrb::ScriptPage page) override;
    vrb::ScriptPage currentPage() const override;
    void selectKeyWords() override;
    void makeConcordance(vrb::ScriptConcordance kind) override;
    void makeWordList() override;
    void makeStatistics() override;
    std::string projectFolder() const override;
    void saveResults(vrb::ScriptPage page, vrb::StatisticsSubPage subPage,
                     const std::string& path) override;
    // Closes the main window once the script has run: the commands after
    // "exit" still run on it (a run that lets events through must not see
    // the window go).
    void exit() override { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    void sleep(int seconds) override;

  protected:
    // A save aimed at one of the project's own files is refused and said.
    void saveRefused(const std::string& path) override;

  private:
    MyFrame& main_;
    ScriptSleeper sleeper_;
    bool exitRequested_ = false;
};

// Runs the script file at path on the main window. A missing file, or a
// root other than "xrb", does nothing; a file that is not well-formed XML
// logs the parser's report as an error and does nothing else.
vrb::ScriptResult RunScriptFile(MyFrame& main, const wxString& path,
                                ScriptSleeper sleeper = SleepSeconds);

// Tools > "Run Script..." (command 6063): asks for a script file through the
// prompts ("Choose a script file", opening, changing the current folder),
// then runs it; nothing when the choice is cancelled.
void ChooseAndRunScript(MyFrame& main, ScriptSleeper sleeper = SleepSeconds);

}  // namespace vrb::gui
