/*
 * Tests how each results page saves its output: the target path's extension picks HTML, plain text
 * or RTF, and the call returns a SaveStatus. Each test gets a scratch folder that SetUp creates
 * and TearDown deletes. A RecordingHost collects every message shown to the user, so the tests can
 * check which refusals are reported and which are silent. The files read back are compared byte
 * for byte.
 */
#include "output/save_results.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/recording_host.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;

const std::string kKwic = std::string(VRB_FIXTURES) + "/output_kwic_results.htm";
const std::string kText = std::string(VRB_FIXTURES) + "/output_text_with_empty_line.txt";

// Binary mode keeps the bytes exactly as written, so the "\n" checks below see no text-mode
// line-end translation.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveResults : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("vrb_save_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Builds a path inside the scratch folder. The file itself is never created here.
    std::string at(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    testing::RecordingHost host;
    // Starts at its defaults in each test, because the fixture is rebuilt per test. Only the
    // concordance test sets landscape.
    RtfSettings rtf;
};

TEST_F(SaveResults, ExtensionOfAPath) {
    // Only the final path component counts, and the case is kept. The dot in "a.b" gives no
    // extension to "x", and "x.tar.gz" yields only "gz".
    EXPECT_EQ(fileExtension("/a.b/x.HTM"), "HTM");
    EXPECT_EQ(fileExtension("/a.b/x"), "");
    EXPECT_EQ(fileExtension("x.tar.gz"), "gz");
}

// Concordance saves match extensions case-sensitively: "HTM" and "doc" are refused with a message.
// "pdf" returns NotSaved with no message, and a missing source returns NoResults with no message,
// so the message count stays at 2.
TEST_F(SaveResults, ConcordancePageComparesExtensionsExactly) {
    EXPECT_EQ(saveConcordanceResults(kKwic, at("x.HTM"), rtf, host),
              SaveStatus::ExtensionNotAllowed);
    EXPECT_EQ(saveConcordanceResults(kKwic, at("x.doc"), rtf, host),
              SaveStatus::ExtensionNotAllowed);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"File extension not allowed",
                                                       "File extension not allowed"}));
    EXPECT_EQ(saveConcordanceResults(kKwic, at("x.pdf"), rtf, host), SaveStatus::NotSaved);
    EXPECT_EQ(saveConcordanceResults(at("missing.htm"), at("x.txt"), rtf, host),
              SaveStatus::NoResults);
    EXPECT_EQ(host.messages.size(), 2u);
    // None of the refused or unsaved calls leaves a file behind.
    EXPECT_FALSE(fs::exists(at("x.HTM")) || fs::exists(at("x.pdf")) || fs::exists(at("x.txt")));

    ASSERT_EQ(saveConcordanceResults(kKwic, at("x.htm"), rtf, host), SaveStatus::Saved);
    std::string copy = fileText(at("x.htm"));
    // The HTML copy drops empty lines but keeps each entry's own line end.
    EXPECT_EQ(copy.find("\n\n"), std::string::npos);  // empty lines left out
    EXPECT_NE(copy.find("<B>love</B><BR></BR>\n"), std::string::npos);
    ASSERT_EQ(saveConcordanceResults(kKwic, at("x.txt"), rtf, host), SaveStatus::Saved);
    // The text copy starts with the heading row "love<BR></BR>" turned into "love" plus a line
    // end.
    EXPECT_EQ(fileText(at("x.txt")).substr(0, 5), "love\n");
    // The page orientation reaches the RTF header, where \landscape is followed directly by
    // \margl0.
    rtf.page.orientation = kLandscape;
    ASSERT_EQ(saveConcordanceResults(kKwic, at("x.rtf"), rtf, host), SaveStatus::Saved);
    EXPECT_NE(fileText(at("x.rtf")).find("\\landscape\\margl0"), std::string::npos);
    // Every busy begin was matched by an end, including on the refused and failed paths.
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(SaveResults, WordListPage) {
    // Any case of the extension is accepted here.
    ASSERT_EQ(saveWordListResults(kText, at("w.HTM"), rtf, host), SaveStatus::Saved);
    // The HTML form wraps the raw text in PRE unchanged, including the empty line and the text
    // after it.
    EXPECT_EQ(fileText(at("w.HTM")),
              "<HTML><HEAD></HEAD><BODY><PRE>\nfirst line {a} \\ caf\xE9 ~\n\nnot converted\n"
              "</PRE></BODY></HTML>\n");
    // Text stops at the first empty line and adds one line end.
    ASSERT_EQ(saveWordListResults(kText, at("w.Txt"), rtf, host), SaveStatus::Saved);
    // The text ends at the empty line: "first line …\n" plus one more "\n", so "not converted" is
    // dropped.
    EXPECT_EQ(fileText(at("w.Txt")), "first line {a} \\ caf\xE9 ~\n\n");
    ASSERT_EQ(saveWordListResults(kText, at("w.rtf"), rtf, host), SaveStatus::Saved);
    // RTF escapes braces and backslashes, writes byte 0xE9 as \'E9, and ends each line with "\par
    // ".
    EXPECT_NE(fileText(at("w.rtf")).find("first line \\{a\\} \\\\ caf\\'E9 ~\\par \n}\n"),
              std::string::npos);
    EXPECT_TRUE(host.messages.empty());
    // "pdf" is refused with a message on this page, while the concordance page returns NotSaved
    // silently.
    EXPECT_EQ(saveWordListResults(kText, at("w.pdf"), rtf, host), SaveStatus::ExtensionNotAllowed);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"File extension not allowed"}));
    // A missing source gives NoResults. A target inside a folder that does not exist gives
    // WriteFailed.
    EXPECT_EQ(saveWordListResults(at("none.txt"), at("w2.txt"), rtf, host), SaveStatus::NoResults);
    EXPECT_EQ(saveWordListResults(kText, at("missing/w.txt"), rtf, host), SaveStatus::WriteFailed);
}

// The statistics page uses lowercase HTML tags, while the word-list page uses uppercase.
TEST_F(SaveResults, StatisticsPage) {
    const std::string text = "Analysis based on the KeyWords\nYule's k = 1.00000000";
    ASSERT_EQ(saveStatisticsText(text, at("s.htm"), rtf, host), SaveStatus::Saved);
    EXPECT_EQ(fileText(at("s.htm")),
              "<html><head></head><body><pre>\n" + text + "\n</pre></body></html>\n");
    ASSERT_EQ(saveStatisticsText(text, at("s.TXT"), rtf, host), SaveStatus::Saved);
    EXPECT_EQ(fileText(at("s.TXT")), text + "\n");
    ASSERT_EQ(saveStatisticsText(text, at("s.rtf"), rtf, host), SaveStatus::Saved);
    EXPECT_NE(fileText(at("s.rtf")).find("KeyWords\\par \nYule's k = 1.00000000\\par \n}"),
              std::string::npos);
    // Unknown extensions do nothing on this page, without a message.
    EXPECT_EQ(saveStatisticsText(text, at("s.doc"), rtf, host), SaveStatus::NotSaved);
    EXPECT_FALSE(fs::exists(at("s.doc")));

    // Counts are indexed by byte value. Only 'A' is non-zero, so 'a' and ',' show 0.
    std::array<int64_t, 256> counts{};
    counts['A'] = 3;
    LetterGrids grids = FillLetterGrids("A", "a", ",", counts);
    ASSERT_EQ(saveLetterFrequencies(grids, at("l.txt"), rtf, host), SaveStatus::Saved);
    // The text form pairs each capital with its small form on one row, then lists the non-letters
    // under their own heading.
    EXPECT_EQ(fileText(at("l.txt")), "LETTERS\nA\t3\ta\t0\nNON-LETTERS\n,\t0\n");
    ASSERT_EQ(saveLetterFrequencies(grids, at("l.htm"), rtf, host), SaveStatus::Saved);
    // The HTML file is exactly what LetterFrequencyHtml makes with the RTF settings' charset.
    EXPECT_EQ(fileText(at("l.htm")), LetterFrequencyHtml(grids, rtf.charset));
    ASSERT_EQ(saveLetterFrequencies(grids, at("l.rtf"), rtf, host), SaveStatus::Saved);
    EXPECT_NE(fileText(at("l.rtf")).find("A\t3\ta\t0\\par \n"), std::string::npos);
    // An unknown extension is not saved, and this whole test produces no message.
    EXPECT_EQ(saveLetterFrequencies(grids, at("l.xls"), rtf, host), SaveStatus::NotSaved);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace vrb
