// What one command of vrb works on: the command line's host, a workbench
// and the model of the main window's pages over it, with its scratch files
// in a folder of their own. Each command makes one session, sets the pages
// from its flags and presses their buttons; a script run drives the same
// pages through CliScriptActions, so a script means what it means on the
// desktop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli_host.h"
#include "pages/pages.h"
#include "workbench.h"

namespace vrb::cli {

// Temporary files of one session, in a folder of their own that goes away
// with it.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !dir_.empty(); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // The files of the pages' results.
    ScratchPaths pagePaths() const;

  private:
    std::filesystem::path dir_;
};

class Session {
  public:
    explicit Session(CliHost& host);

    CliHost& host() { return host_; }
    Workbench& bench() { return bench_; }
    bool scratchOk() const { return scratch_.ok(); }
    // A file of this session's scratch folder.
    std::string scratchPath(const char* name) const { return scratch_.path(name); }

    // The alphabet library: path when given, else vrb.dat beside the program.
    // A missing default library leaves the built-in alphabet; a library named
    // on the command line that cannot be read is an error.
    bool loadAlphabets(const std::string& path);
    // The stored options with "Name=Value" overrides; false (error set) for
    // an unknown name or a value of the wrong kind.
    // An options file that is a device or too large is skipped and said so
    // (optionsSkipped: the command then ends with status 1).
    bool loadOptions(const std::vector<std::string>& overrides, std::string& error);
    bool optionsSkipped() const { return optionsSkipped_; }
    // Writes the project file to path, stamped with this system's name;
    // says why not on stderr.
    bool saveProject(const std::string& path);

  private:
    CliHost& host_;
    Workbench bench_;
    ScratchFolder scratch_;
    bool optionsSkipped_ = false;

  public:
    // The pages over the workbench (declared after it: built from it).
    Pages pages;
};

// The script's actions on the command line: "echo" prints on stdout, "open"
// of a text file commits the defaults of a new project for it, the summary
// of each concordance goes to stderr, "exit" only ends the script's effect
// on the session.
class CliScriptActions : public PagesScriptActions {
  public:
    explicit CliScriptActions(Session& session)
        : PagesScriptActions(session.pages), session_(session) {}

    void openProjectFile(const std::string& path, const std::string& asWritten) override;
    void openTextFile(const std::string& path) override;
    // A folder or a device: says so and fails the run.
    void openIgnored(const std::string& path) override;
    bool stopRequested() const override { return stopRequested_; }
    void echo(const std::string& text) override;
    void exit() override { exitRequested_ = true; }
    void sleep(int seconds) override;

    bool exitRequested() const { return exitRequested_; }

  protected:
    void concordanceMade(const ConcordanceResult& result) override;
    void saveFailed(const std::string& path) override;
    void saveRefused(const std::string& path) override;

  private:
    Session& session_;
    bool exitRequested_ = false;
    bool stopRequested_ = false;
};

// The operating-system description stamped into project files.
std::string operatingSystemText();

// The folder of the running program (/proc/self/exe).
std::filesystem::path programFolder();

}  // namespace vrb::cli
