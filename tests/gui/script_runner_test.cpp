// The script runner in a real main window: a script of delays, messages, an
// open of a saved project and an element that is no command; a root other
// than "xrb"; the pages, "save" and "exit"; and Tools > "Run Script...".
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include <fstream>
#include <utility>
#include <vector>

#include "app/front_panel.h"
#include "app/gui_ids.h"
#include "app/prompts.h"
#include "app/script_actions.h"
#include "statistics/statistics_panel.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"
#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::ScriptedPrompts;
using testing::SendCommand;

class ScriptRunnerTest : public MainWindowTest {
  protected:
    MyFrame* OpenWithPrompts() {
        MyFrame* f = Open();
        auto prompts = std::make_unique<ScriptedPrompts>();
        prompts_ = prompts.get();
        f->Host().SetPrompts(std::move(prompts));
        f->LoadAlphabetLibrary();
        return f;
    }

    // A project of one small text, committed and saved by a core workbench
    // as the project dialog would: dir_/projects/kept.vrb.
    std::filesystem::path SaveProject() {
        const auto folder = dir_ / "projects";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "sonnet.txt") << "Shall I compare thee to a summer's day\n"
                                                "Thou art more lovely and more temperate\n";
        vrb::testing::RecordingHost host;
        vrb::Workbench bench(host);
        vrb::ProjectDescription d = bench.newProjectDescription();
        d.title = "Kept";
        d.files = {(folder / "sonnet.txt").string()};
        d.projectPath = (folder / "kept.vrb").string();
        EXPECT_TRUE(bench.commitProject(d).ok);
        EXPECT_TRUE(bench.saveProject(d.projectPath, "Linux"));
        return folder / "kept.vrb";
    }

    wxString WriteScript(const std::string& text) {
        const auto path = dir_ / "run.xrb";
        std::ofstream(path) << text;
        return wxString(path.string());
    }

    // Records each sleep with the number of messages shown before it.
    ScriptSleeper Recorder() {
        return [this](int seconds) { sleeps_.emplace_back(seconds, prompts_->messages.size()); };
    }

    ScriptedPrompts* prompts_ = nullptr;  // owned by the frame's host
    std::vector<std::pair<int, size_t>> sleeps_;
};

TEST_F(ScriptRunnerTest, DelaysMessagesAndOpenRunInOrderAndOtherElementsAreSkipped) {
    MyFrame* f = OpenWithPrompts();
    const auto project = SaveProject();
    const wxString script = WriteScript(
        "<?xml version=\"1.0\"?>\n<xrb>\n"
        "  <delay>2</delay>\n"
        "  <echo>Hello</echo>\n"
        "  <open>projects/kept.vrb</open>\n"
        "  <bogus>not a command</bogus>\n"
        "  <echo>done</echo>\n"
        "</xrb>\n");

    const vrb::ScriptResult result = RunScriptFile(*f, script, Recorder());

    EXPECT_EQ(result.status, vrb::ScriptStatus::Ran);
    EXPECT_EQ(result.commands, 4);
    const std::vector<wxString> messages = {"Hello", "done"};
    EXPECT_EQ(prompts_->messages, messages);
    // The first delay sleeps the old delay of 0 (no sleep); then two seconds
    // before each later command, and none for the skipped element.
    const std::vector<std::pair<int, size_t>> sleeps = {{2, 0}, {2, 1}, {2, 1}};
    EXPECT_EQ(sleeps_, sleeps);
    // The title carries the path as the script wrote it; the project was
    // read from the file beside the script.
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110) - [projects/kept.vrb]");
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(1), wxString(project.string()));
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(2), "Kept");
    EXPECT_TRUE(f->Workbench().hasProject());
    EXPECT_TRUE(f->ProjectCommandsEnabled());
    EXPECT_FALSE(f->Workbench().project().vocabulary.words.empty());
    EXPECT_TRUE(prompts_->shownTitles.empty()) << "a project file opens without the dialog";
}

TEST_F(ScriptRunnerTest, AnotherRootDoesNothing) {
    MyFrame* f = OpenWithPrompts();
    SaveProject();
    const wxString script = WriteScript(
        "<vrb><delay>1</delay><echo>no</echo><open>projects/kept.vrb</open><exit/></vrb>");

    const vrb::ScriptResult result = RunScriptFile(*f, script, Recorder());

    EXPECT_EQ(result.status, vrb::ScriptStatus::WrongRoot);
    EXPECT_TRUE(prompts_->messages.empty());
    EXPECT_TRUE(sleeps_.empty());
    EXPECT_FALSE(f->Workbench().hasProject());
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110)");
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(f));
}

TEST_F(ScriptRunnerTest, OpenOfATextShowsTheNewProjectDialog) {
    MyFrame* f = OpenWithPrompts();
    SaveProject();
    const vrb::ScriptResult result =
        RunScriptFile(*f, WriteScript("<xrb><open>projects/sonnet.txt</open></xrb>"), Recorder());
    EXPECT_EQ(result.commands, 1);
    const std::vector<wxString> titles = {"New Vrb Project"};
    EXPECT_EQ(prompts_->shownTitles, titles);
    // Cancelled (no scripted step): nothing committed.
    EXPECT_FALSE(f->Workbench().hasProject());
}

TEST_F(ScriptRunnerTest, InABatchRunTheTextsProjectIsAcceptedAndEchoGoesToStdout) {
    MyFrame* f = Open();
    f->LoadAlphabetLibrary();
    auto prompts = std::make_unique<BatchPrompts>();
    BatchPrompts* batch = prompts.get();
    f->Host().SetPrompts(std::move(prompts));
    SaveProject();
    std::filesystem::remove(dir_ / "projects" / "kept.vrb");
    // A project never saved has no folder: its saves go to the current one.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const vrb::ScriptResult result = RunScriptFile(
        *f,
        WriteScript("<xrb><open>projects/sonnet.txt</open><echo>built</echo>"
                    "<kwic/><save/></xrb>"),
        [](int) {});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(before);
    EXPECT_EQ(result.commands, 4);
    // The dialog's proposal is taken: a project of the text, not saved.
    ASSERT_TRUE(f->Workbench().hasProject());
    EXPECT_EQ(f->Workbench().project().files.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "projects" / "sonnet.vrb"));
    EXPECT_NE(err.find("Do you want to save the project? No"), std::string::npos) << err;
    EXPECT_EQ(out, "built\n");
    EXPECT_EQ(batch->Messages(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "concordance.txt"));
}

TEST_F(ScriptRunnerTest, ASaveNeverWritesOverATextOfTheProject) {
    MyFrame* f = OpenWithPrompts();
    const auto folder = dir_ / "clobber";
    std::filesystem::create_directories(folder);
    const std::string text = "love is patient\nlove is kind\n";
    std::ofstream(folder / "concordance.txt") << text;
    vrb::testing::RecordingHost host;
    vrb::Workbench bench(host);
    vrb::ProjectDescription d = bench.newProjectDescription();
    d.files = {(folder / "concordance.txt").string()};
    d.projectPath = (folder / "p.vrb").string();
    ASSERT_TRUE(bench.commitProject(d).ok);
    ASSERT_TRUE(bench.saveProject(d.projectPath, "Linux"));
    RunScriptFile(*f, WriteScript("<xrb><open>clobber/p.vrb</open><kwic/><save/></xrb>"),
                  Recorder());
    ASSERT_EQ(prompts_->messages.size(), 1u);
    EXPECT_TRUE(prompts_->messages[0].EndsWith(
        "concordance.txt is one of the project's files; it is not written over"))
        << prompts_->messages[0];
    std::ifstream in(folder / "concordance.txt");
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, text);
}

TEST_F(ScriptRunnerTest, PagesAreSelectedSaveWritesTheirResultsAndExitLetsTheRestRun) {
    MyFrame* f = OpenWithPrompts();
    const auto project = SaveProject();
    wxNotebook* pages = f->Front()->Notebook();
    const wxString script = WriteScript(
        "<xrb><open>projects/kept.vrb</open>"
        "<statistics/><save prefix=\"a\" suffix=\"1\"/>"
        "<wordlist/>"
        "<exit/>"
        "<kwic/><echo>after exit</echo></xrb>");

    const vrb::ScriptResult result = RunScriptFile(*f, script, Recorder());

    EXPECT_EQ(result.commands, 7);
    EXPECT_EQ(pages->GetSelection(), FrontPanel::kConcordancePage);
    // A new project selects every word: the keyword concordance has them all.
    EXPECT_EQ(f->Pages().concordanceStatus(), " 15 keys, 16 citations");
    // "save" on the Statistics page wrote its three sub-pages beside the project.
    for (const char* name : {"astatistics11.txt", "astatistics21.txt", "astatistics31.txt"}) {
        EXPECT_GT(std::filesystem::file_size(project.parent_path() / name), 0u) << name;
    }
    EXPECT_EQ(f->Front()->Statistics()->CurrentSubPage(), vrb::StatisticsSubPage::LetterFrequencies);
    // "exit" closed the window as File > Exit does; it goes at the next idle
    // time, after the commands that followed it.
    const std::vector<wxString> messages = {"after exit"};
    EXPECT_EQ(prompts_->messages, messages);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(f));

    // Each page command selects its page before it works.
    testing::Pump();  // the closed window goes
    frame_ = nullptr;
    MyFrame* g = OpenWithPrompts();
    const wxString pageScript = WriteScript("<xrb><wordlist/></xrb>");
    RunScriptFile(*g, pageScript, Recorder());
    EXPECT_EQ(g->Front()->Notebook()->GetSelection(), FrontPanel::kWordlistPage);
    EXPECT_FALSE(g->Pages().hasWordList()) << "no project is open: the button does nothing";
    RunScriptFile(*g, WriteScript("<xrb><statistics/></xrb>"), Recorder());
    EXPECT_EQ(g->Front()->Notebook()->GetSelection(), FrontPanel::kStatisticsPage);
    RunScriptFile(*g, WriteScript("<xrb><line scope=\"all\"/></xrb>"), Recorder());
    EXPECT_EQ(g->Front()->Notebook()->GetSelection(), FrontPanel::kConcordancePage);
    EXPECT_EQ(g->Pages().concordanceStatus(), " ");
}

TEST_F(ScriptRunnerTest, RunScriptCommandAsksForTheScriptThenRunsIt) {
    MyFrame* f = OpenWithPrompts();
    prompts_->files.push_back(WriteScript("<xrb><echo>from the menu</echo></xrb>"));
    SendCommand(f, wxEVT_MENU, kIdRunScript);
    const std::vector<wxString> requests = {
        "Choose a script file|||VRB Alphabet files (*.xrb)|*.xrb|open"};
    EXPECT_EQ(prompts_->fileRequests, requests);
    const std::vector<wxString> messages = {"from the menu"};
    EXPECT_EQ(prompts_->messages, messages);

    // Cancelled: nothing runs.
    SendCommand(f, wxEVT_MENU, kIdRunScript);
    EXPECT_EQ(prompts_->fileRequests.size(), 2u);
    EXPECT_EQ(prompts_->messages, messages);
}

}  // namespace
}  // namespace vrb::gui
