/*
 * Tests of Workbench's project commit, validation, save and open, each run against a RecordingHost
 * that records status texts, messages and busy depth. A fixture gives each test a temporary folder
 * and writes text files into it. Each test builds a ProjectDescription from newProjectDescription
 * or describeProject, commits it, then inspects the Project, the ProjectActivation summaries and
 * the host's records. The save and open tests write a project file, damage its text, and check
 * that opening either fails and keeps the current project, or succeeds but refuses to save until
 * the project is committed again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/recording_host.h"
#include "workbench.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;

class CommitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so no two tests of one
        // run share a folder.
        dir_ = fs::temp_directory_path() /
               ("vrb_commit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // remove_all deletes the folder together with every file that write put into it.
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path as a string, ready to be placed in ProjectDescription::files.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned; binary mode keeps each "\n" as one byte.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    fs::path dir_;
    testing::RecordingHost host_;
};

TEST_F(CommitTest, BuildsTheVocabularyAndReportsTheSummaries) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    EXPECT_EQ(d.alphabet, "Roman");  // the library holds only the default
    d.title = "Tiny";
    d.files = {write("a.txt", "The cat <B Gen> saw the dog.\nA cat!\n")};
    d.projectPath = (dir_ / "tiny.vrb").string();
    d.references = true;
    d.refvalue['Q'] = "x";
    // An empty end-of-line text is committed as a single blank (see the check on rules.eol).
    d.eol = "";

    ProjectActivation a = bench.commitProject(d);
    ASSERT_TRUE(a.ok);
    const Project& p = bench.project();
    EXPECT_EQ(p.rules.eol, " ");
    // Seven words: The, cat, saw, the, dog, A, cat; "B Gen" sits inside a reference and is not
    // counted. Folding case leaves five distinct words: a, cat, dog, saw, the.
    EXPECT_EQ(p.vocabulary.wordcount, 7);
    EXPECT_EQ(a.summary, "1 file, 2 lines, 7 words, 5 word vocabulary");
    // The keyword summary gives the count and then names only three of the five words.
    EXPECT_EQ(a.keywordSummary, "5 words: a,cat,dog,");
    // L always, B from the text, Q from the letter table.
    EXPECT_EQ(a.referenceLetters, "BLQ");
    // Bytes that occur but never begin a word: blank, '.', '!', '<', '>' ...
    EXPECT_NE(p.rules.others.find('!'), std::string::npos);
    // 'c' begins a word, so it must not be among the other bytes.
    EXPECT_EQ(p.rules.others.find('c'), std::string::npos);
    ASSERT_GE(host_.statusTexts.size(), 3u);
    // The third report from the end carries the project path under 1, and the last carries the
    // summary under 3.
    EXPECT_EQ(host_.statusTexts[host_.statusTexts.size() - 3], std::make_pair(1, d.projectPath));
    EXPECT_EQ(host_.statusTexts.back(), std::make_pair(3, a.summary));
    // Zero means every busy state entered during the commit was also left.
    EXPECT_EQ(host_.busyDepth, 0);
}

TEST_F(CommitTest, WithoutBuildTheVocabularyIsEmptyAndOnlyLettersWithValuesAreUsed) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    d.files = {write("a.txt", "words here\n")};
    // With buildvocab cleared, the summary shrinks to the file count and no words are collected.
    d.buildvocab = false;
    d.refvalue['C'] = "1";
    ProjectActivation a = bench.commitProject(d);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.keywordSummary, "No words selected");
    EXPECT_EQ(a.summary, "1 file");
    // C is used because it has a value, and L is always added; the letters come out in sorted
    // order, as "BLQ" above.
    EXPECT_EQ(a.referenceLetters, "CL");
    EXPECT_TRUE(bench.project().vocabulary.words.empty());
    // The scanner is there for later readers all the same.
    EXPECT_FALSE(bench.scanner().program.empty());
}

TEST_F(CommitTest, AlphabetBoxMessages) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    d.files = {"x.txt"};
    // Validation passes even though "x.txt" was never written.
    EXPECT_TRUE(bench.validateProject(d));
    // The dialog's box checks come before the alphabet's own validation.
    const struct {
        const char *capital, *smaller, *codings, *message;
    } boxes[] = {
        {"", "ab", "11", "No capital alphabet provided"},
        {"AB", "", "11", "No small alphabet provided"},
        {"AB", "ab", "", "No codes provided"},
        {"AB", "a", "11",
         "Length of capital alphabet, small alphabet, and codes must be made equal"},
        {"A B", "a b", "1 1", "Spaces are not allowed in the capital alphabet"},
        {"AB", "a ", "11", "Spaces are not allowed in the small alphabet"},
        {"AB", "ab", "1 ", "Spaces are not allowed in the codes"},
    };
    // Each row changes only the three alphabet boxes, so every other field stays valid and only
    // the box check can fail.
    for (const auto& box : boxes) {
        d.capital = box.capital;
        d.smaller = box.smaller;
        d.codings = box.codings;
        // Clearing before each row lets the test demand exactly one message for that row.
        host_.messages.clear();
        EXPECT_FALSE(bench.validateProject(d)) << box.message;
        ASSERT_EQ(host_.messages.size(), 1u) << box.message;
        EXPECT_EQ(host_.messages[0], box.message);
    }
}

TEST_F(CommitTest, TitleAndFileMessages) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    d.title = "";
    // The first call fails on the empty title; the second fails on the empty file list, and the
    // messages pile up in that order.
    EXPECT_FALSE(bench.validateProject(d));
    d.title = "T";
    EXPECT_FALSE(bench.validateProject(d));
    EXPECT_EQ(host_.messages, (std::vector<std::string>{"Please supply a title for this project",
                                                        "No files in the project"}));
}

TEST_F(CommitTest, ADamagedProjectFileLeavesTheOpenProjectAsItWas) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    d.title = "Kept";
    d.files = {write("a.txt", "alpha beta\n")};
    ASSERT_TRUE(bench.commitProject(d).ok);
    std::string path = (dir_ / "p.vrb").string();
    ASSERT_TRUE(bench.saveProject(path, "Linux"));
    // Cut the file in the middle of its vocabulary and change the title.
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Everything from "<vocabulary>" onward is dropped, so the file ends partway through the
    // project.
    text = text.substr(0, text.find("<vocabulary>"));
    size_t t = text.find("<title>Kept</title>");
    ASSERT_NE(t, std::string::npos);
    // 19 is the length of "<title>Kept</title>": 7 for "<title>", 4 for "Kept" and 8 for
    // "</title>".
    text.replace(t, 19, "<title>Other</title>");
    std::string damaged = write("damaged.vrb", text);

    EXPECT_FALSE(bench.openProject(damaged).ok);
    EXPECT_NE(host_.messages.back().find("Bad datafile at line"), std::string::npos);
    // Neither the new title nor the truncated vocabulary reaches the open project.
    EXPECT_EQ(bench.project().title, "Kept");
    EXPECT_EQ(bench.project().vocabulary.words, (std::vector<std::string>{"alpha", "beta"}));
}

// A project read with "missing" messages is shown, but never saved back:
// the damage would become permanent. A commit makes it whole again.
TEST_F(CommitTest, AProjectReadWithWarningsIsNotSavedUntilCommitted) {
    Workbench bench(host_);
    ProjectDescription d = bench.newProjectDescription();
    d.files = {write("a.txt", "alpha beta\n")};
    ASSERT_TRUE(bench.commitProject(d).ok);
    const std::string path = (dir_ / "p.vrb").string();
    ASSERT_TRUE(bench.saveProject(path, "Linux"));
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find("<referoption>");
    // Erases the whole line holding "<referoption>" together with its newline: the length runs
    // from the tag through the '\n'.
    text.erase(at, text.find('\n', at) + 1 - at);
    const std::string damaged = write("damaged.vrb", text);

    // A fresh Workbench, so the damaged file is the only project it has read.
    Workbench other(host_);
    EXPECT_TRUE(other.openProject(damaged).ok);
    EXPECT_FALSE(other.projectClean());
    std::string error;
    EXPECT_FALSE(other.saveProject(damaged, "Linux", &error));
    EXPECT_EQ(error, "the project was read from a damaged file and is not saved");
    {
        std::ifstream in(damaged, std::ios::binary);
        // The refused save left the damaged file byte for byte as it was.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
    // describeProject feeds the project read from the file straight back into a commit, which
    // clears the damaged state.
    ASSERT_TRUE(other.commitProject(other.describeProject()).ok);
    EXPECT_TRUE(other.projectClean());
    EXPECT_TRUE(other.saveProject(damaged, "Linux"));
}

TEST_F(CommitTest, SavedProjectOpensWithTheSameVocabularyAndScanner) {
    std::string path = (dir_ / "p.vrb").string();
    std::string program;
    {
        Workbench bench(host_);
        ProjectDescription d = bench.newProjectDescription();
        d.files = {write("a.txt", "one two two three three three\n")};
        ASSERT_TRUE(bench.commitProject(d).ok);
        ASSERT_TRUE(bench.saveProject(path, "Linux"));
        // The scanner program is copied before bench goes out of scope, so it can be compared
        // after the reopen.
        program = bench.scanner().program;
    }
    Workbench other(host_);
    ProjectActivation a = other.openProject(path);
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(other.hasProject());
    EXPECT_EQ(a.summary, "1 file, 1 line, 6 words, 3 word vocabulary");
    EXPECT_EQ(a.keywordSummary, "3 words: one,three,two,");
    // Frequencies follow the sorted words one, three, two: 1, 3 and 2.
    EXPECT_EQ(other.project().vocabulary.frequencies, (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(other.scanner().program, program);
}

// A user who only renames a project (Build Vocabulary cleared) and saves it
// keeps the stored word list and letter frequencies.
TEST_F(CommitTest, ASaveAfterACommitWithoutABuildKeepsTheStoredWords) {
    std::string path = (dir_ / "p.vrb").string();
    {
        Workbench bench(host_);
        ProjectDescription d = bench.newProjectDescription();
        d.files = {write("a.txt", "one two two three three three\n")};
        ASSERT_TRUE(bench.commitProject(d).ok);
        ASSERT_TRUE(bench.saveProject(path, "Linux"));
    }
    Workbench bench(host_);
    ASSERT_TRUE(bench.openProject(path).ok);
    ProjectDescription d = bench.describeProject();
    d.title = "Renamed";
    // The commit renames the project but does not rebuild the vocabulary.
    d.buildvocab = false;
    ProjectActivation a = bench.commitProject(d);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.keywordSummary, "No words selected");
    ASSERT_TRUE(bench.saveProject(path, "Linux"));

    Workbench reopened(host_);
    ASSERT_TRUE(reopened.openProject(path).ok);
    const Vocabulary& v = reopened.project().vocabulary;
    EXPECT_EQ(reopened.project().title, "Renamed");
    EXPECT_EQ(v.selection.words, (std::vector<std::string>{"one", "three", "two"}));
    EXPECT_EQ(v.frequencies, (std::vector<int32_t>{1, 3, 2}));
    // 't' occurs once in each of the two "two" and the three "three", 5 times in all, and that
    // count survives the save made without a build.
    EXPECT_EQ(v.distribution['t'], 5);
}

TEST_F(CommitTest, TheLibraryGivesEnglishAsTheDefaultAlphabet) {
    Workbench bench(host_);
    // VRB_RESOURCES is a compile-time path to the bundled resource folder.
    ASSERT_TRUE(bench.loadAlphabetLibrary(VRB_RESOURCES "/vrb.dat"));
    EXPECT_EQ(bench.newProjectDescription().alphabet, "English");
    // A failed load leaves no library, and the default falls back to "Roman".
    EXPECT_FALSE(bench.loadAlphabetLibrary((dir_ / "missing.dat").string()));
    EXPECT_EQ(bench.newProjectDescription().alphabet, "Roman");
}

TEST_F(CommitTest, OneOperationAtATime) {
    Workbench bench(host_);
    // While the guard holds the only operation slot, commitProject fails and no project is set up.
    OperationGuard first(bench);
    ASSERT_TRUE(first.held());
    ProjectDescription d = bench.newProjectDescription();
    d.files = {write("a.txt", "x\n")};
    EXPECT_FALSE(bench.commitProject(d).ok);
    EXPECT_FALSE(bench.hasProject());
}

}  // namespace
}  // namespace vrb
