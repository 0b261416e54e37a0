/*
 * runScriptText parses an XML script and, for each direct child of the root element xrb, calls the
 * matching ScriptActions method; runScript reads a script file first and resolves relative paths
 * against its folder. FakeActions records every call, sleeps included, as one line, so each test
 * compares a run's whole call sequence. Open paths resolve against the script folder, and save
 * paths against the project folder the actions report. scriptDelaySeconds and scriptSaveTargets
 * are also tested directly.
 */
#include "script/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vrb {
namespace {

// Records every call as one line, sleeps included, so that a test can compare
// the whole conversation of a run.
class FakeActions : public ScriptActions {
  public:
    std::vector<std::string> calls;
    // The page starts at Concordance and follows selectPage, so the runner sees its own page
    // changes through currentPage.
    ScriptPage page = ScriptPage::Concordance;
    // The project folder in which save paths are built.
    std::string folder = "/projects/bible";

    void openProjectFile(const std::string& path, const std::string& asWritten) override {
        calls.push_back("openProject " + path + " (" + asWritten + ")");
    }
    void openTextFile(const std::string& path) override { calls.push_back("openText " + path); }
    void echo(const std::string& text) override { calls.push_back("echo " + text); }
    void selectPage(ScriptPage p) override {
        page = p;
        calls.push_back("page " + name(p));
    }
    ScriptPage currentPage() const override { return page; }
    void selectKeyWords() override { calls.push_back("keywords"); }
    void makeConcordance(ScriptConcordance kind) override {
        calls.push_back(kind == ScriptConcordance::Kwic ? "kwic" : "line");
    }
    void makeWordList() override { calls.push_back("wordlist"); }
    void makeStatistics() override { calls.push_back("statistics"); }
    std::string projectFolder() const override { return folder; }
    void saveResults(ScriptPage p, StatisticsSubPage sub, const std::string& path) override {
        calls.push_back("save " + name(p) + " " + std::to_string(static_cast<int>(sub)) + " " +
                        path);
    }
    void exit() override { calls.push_back("exit"); }
    void sleep(int seconds) override { calls.push_back("sleep " + std::to_string(seconds)); }

    // The trailing return covers values outside the three enumerators.
    static std::string name(ScriptPage p) {
        switch (p) {
            case ScriptPage::Concordance:
                return "Concordance";
            case ScriptPage::WordList:
                return "WordList";
            case ScriptPage::Statistics:
                return "Statistics";
        }
        return "?";
    }
};

using Calls = std::vector<std::string>;

Calls run(const std::string& text, ScriptResult* result = nullptr) {
    FakeActions actions;
    // Scripts run from text resolve relative paths against "/scripts".
    ScriptResult r = runScriptText(text, "/scripts", actions);
    if (result) *result = r;
    return actions.calls;
}

TEST(ScriptRunner, EveryCommandInDocumentOrder) {
    ScriptResult result;
    const Calls calls =
        run("<?xml version=\"1.0\"?>\n"
            "<xrb>\n"
            "  <open>bible.vrb</open>\n"
            "  <open>/texts/Notes.TXT</open>\n"
            "  <open>old.ASC</open>\n"
            "  <open>letter.doc</open>\n"
            "  <echo>Hello, w\xC3\xB6rld</echo>\n"
            "  <kwic/>\n"
            "  <line scope=\"key\"/>\n"
            "  <wordlist/>\n"
            "  <save prefix=\"a\" suffix=\"1\"/>\n"
            "  <statistics/>\n"
            "  <save/>\n"
            "  <exit/>\n"
            "  <echo>after exit</echo>\n"
            "</xrb>\n",
            &result);
    EXPECT_EQ(result.status, ScriptStatus::Ran);
    // All 13 root children count as commands, including letter.doc, which makes no call, and the
    // echo after exit.
    EXPECT_EQ(result.commands, 13);
    // ".vrb" opens a project and keeps the path as written; .TXT and .ASC open as text, with
    // relative paths joined to the script folder. Each concordance or list command first selects
    // its page. Save without content writes prefix, page name, number and suffix plus ".txt" in
    // the project folder, with three files for Statistics.
    const Calls expected = {
        "openProject /scripts/bible.vrb (bible.vrb)", "openText /texts/Notes.TXT",
        "openText /scripts/old.ASC",
        // letter.doc: nothing
        "echo Hello, w\xC3\xB6rld", "page Concordance",
        "keywords",  // scope defaults to "keywords"
        "kwic",
        "page Concordance",  // another scope keeps the page's key choice
        "line", "page WordList", "wordlist", "save WordList 0 /projects/bible/awordlist1.txt",
        "page Statistics", "statistics", "save Statistics 0 /projects/bible/statistics1.txt",
        "save Statistics 1 /projects/bible/statistics2.txt",
        "save Statistics 2 /projects/bible/statistics3.txt", "exit",
        "echo after exit",  // the rest of the script still runs
    };
    EXPECT_EQ(calls, expected);
}

// The first delay sleeps the old delay of 0, which makes no sleep call; both echoes then sleep 2.
TEST(ScriptRunner, DelayAppliesBeforeEveryLaterCommand) {
    // The delay command itself sleeps the old delay before taking the new one.
    EXPECT_EQ(run("<xrb><delay>2</delay><echo>a</echo><echo>b</echo></xrb>"),
              (Calls{"sleep 2", "echo a", "sleep 2", "echo b"}));
    // Trace: delay 3 sleeps the old 1, the unknown element sleeps nothing, echo a sleeps 3, delay
    // 0 sleeps 3, and echo b then sleeps nothing.
    EXPECT_EQ(run("<xrb><delay>1</delay><delay> 3 </delay><unknown/><echo>a</echo>"
                  "<delay>0</delay><echo>b</echo></xrb>"),
              (Calls{"sleep 1", "sleep 3", "echo a", "sleep 3", "echo b"}));
}

TEST(ScriptRunner, InvalidDelayKeepsTheOldOne) {
    // Each rejected delay still sleeps the current 1 second and then leaves it in place; with the
    // echo, that makes five sleeps.
    EXPECT_EQ(run("<xrb><delay>1</delay><delay>soon</delay><delay>-2</delay>"
                  "<delay>1.5</delay><delay></delay><echo>x</echo></xrb>"),
              (Calls{"sleep 1", "sleep 1", "sleep 1", "sleep 1", "sleep 1", "echo x"}));
}

TEST(ScriptRunner, DelaySecondsTable) {
    struct Case {
        const char* content;
        int seconds;
    } cases[] = {
        {"0", 0},
        {"7", 7},
        {" 12\n", 12},
        {"86400", 86400},
        {"86401", -1},        // more than a day is taken as a typing error
        {"99999999999", -1},  // would overflow
        {"", -1},
        {"+3", -1},
        {"-3", -1},
        {"2.0", -1},
        {"3s", -1},
        {"two", -1},
    };
    // Only plain digits, optionally surrounded by whitespace, from 0 to 86400 are accepted;
    // anything else gives -1.
    for (const Case& c : cases) EXPECT_EQ(scriptDelaySeconds(c.content), c.seconds) << c.content;
}

TEST(ScriptRunner, UnknownElementsTextAndCommentsAreSkipped) {
    ScriptResult result;
    // Element names match case-sensitively; text, comments and unknown elements neither run nor
    // count.
    EXPECT_EQ(run("<xrb>stray text<!-- note --><Echo>no</Echo><ECHO>no</ECHO>"
                  "<wait>5</wait><echo>yes</echo></xrb>",
                  &result),
              (Calls{"echo yes"}));
    EXPECT_EQ(result.commands, 1);
}

TEST(ScriptRunner, NestedElementsAreNotCommands) {
    // Only children of the root are commands.
    EXPECT_EQ(run("<xrb><group><echo>inner</echo></group><echo>outer</echo></xrb>"),
              (Calls{"echo outer"}));
}

TEST(ScriptRunner, WrongRootOrNotXmlDoesNothing) {
    ScriptResult result;
    // A well-formed document with another root runs nothing.
    EXPECT_TRUE(run("<vrb><echo>x</echo></vrb>", &result).empty());
    EXPECT_EQ(result.status, ScriptStatus::WrongRoot);

    // Mismatched tags make the document not XML and fill in an error text; no command runs, not
    // even the complete first echo.
    EXPECT_TRUE(run("<xrb><echo>x</echo><echo>y</xrb>", &result).empty());
    EXPECT_EQ(result.status, ScriptStatus::NotXml);
    EXPECT_FALSE(result.error.empty());

    EXPECT_TRUE(run("", &result).empty());
    EXPECT_EQ(result.status, ScriptStatus::NotXml);

    EXPECT_TRUE(run("just text", &result).empty());
    EXPECT_EQ(result.status, ScriptStatus::NotXml);
}

TEST(ScriptRunner, MissingFileDoesNothing) {
    FakeActions actions;
    // An empty path, a missing file and a directory all report NotFound without any call.
    EXPECT_EQ(runScript("", actions).status, ScriptStatus::NotFound);
    EXPECT_EQ(runScript("/no/such/script.xrb", actions).status, ScriptStatus::NotFound);
    EXPECT_EQ(runScript(::testing::TempDir(), actions).status, ScriptStatus::NotFound);
    EXPECT_TRUE(actions.calls.empty());
}

TEST(ScriptRunner, FileRunResolvesAgainstTheScriptFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "script_runner_test";
    fs::create_directories(dir);
    const fs::path script = dir / "job.xrb";
    // The script lives in a temp folder, so the relative open resolves against that folder while
    // the absolute one is kept as is.
    std::ofstream(script) << "<xrb><open>sub/p.vrb</open><open>/abs/t.txt</open></xrb>";
    FakeActions actions;
    EXPECT_EQ(runScript(script.string(), actions).status, ScriptStatus::Ran);
    EXPECT_EQ(actions.calls, (Calls{"openProject " + (dir / "sub/p.vrb").string() + " (sub/p.vrb)",
                                    "openText /abs/t.txt"}));
}

TEST(ScriptRunner, SaveTargetsByPage) {
    // Renders each target as its sub-page number and path.
    auto paths = [](const std::vector<ScriptSaveTarget>& targets) {
        Calls out;
        for (const auto& t : targets)
            out.push_back(std::to_string(static_cast<int>(t.subPage)) + " " + t.path);
        return out;
    };
    // Concordance gets one file; with empty prefix and suffix it is concordance.txt in the project
    // folder.
    EXPECT_EQ(paths(scriptSaveTargets(ScriptPage::Concordance, "/p", "", "")),
              (Calls{"0 /p/concordance.txt"}));
    // Statistics writes three files; the number 1..3 follows the page name and precedes the
    // suffix.
    EXPECT_EQ(
        paths(scriptSaveTargets(ScriptPage::Statistics, "/p", "a", "1")),
        (Calls{"0 /p/astatistics11.txt", "1 /p/astatistics21.txt", "2 /p/astatistics31.txt"}));
    // No project file: the current folder.
    EXPECT_EQ(paths(scriptSaveTargets(ScriptPage::WordList, "", "x", "")),
              (Calls{"0 xwordlist.txt"}));
    // A content names the file; its extension chooses the format.
    EXPECT_EQ(paths(scriptSaveTargets(ScriptPage::Concordance, "/p", "a", "b", "out/love.htm")),
              (Calls{"0 /p/out/love.htm"}));
    // A named file drops prefix and suffix; for Statistics the number goes before the extension,
    // so s.rtf becomes s1.rtf to s3.rtf.
    EXPECT_EQ(paths(scriptSaveTargets(ScriptPage::Statistics, "/p", "", "", "/tmp/s.rtf")),
              (Calls{"0 /tmp/s1.rtf", "1 /tmp/s2.rtf", "2 /tmp/s3.rtf"}));
}

TEST(ScriptRunner, SaveWithContentAndOpenPathsAreTrimmed) {
    // Whitespace and line breaks around both contents are trimmed; the save goes to the current
    // page, Concordance, in the project folder.
    EXPECT_EQ(run("<xrb><save>\n  done.txt\n</save><open>\n  p.VRB  \n</open></xrb>"),
              (Calls{"save Concordance 0 /projects/bible/done.txt",
                     "openProject /scripts/p.VRB (p.VRB)"}));
}

}  // namespace
}  // namespace vrb
