// The word-list run end to end on projects committed through the workbench:
// the three sources, the filter check, the reverse-spelling order through
// the project's scanner, and the filtered count itself.
#include "wordlist/word_list_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "core/wordlist_run/run_fixture.h"
#include "select/keyword_selection.h"
#include "wordlist/filtered_word_table.h"
#include "wordlist/word_key_reader.h"

namespace vrb::testing {
namespace {

class WordListRunTest : public RunFixture {
  protected:
    WordListRunSettings settings(WordListSource source) {
        WordListRunSettings s;
        s.source = source;
        s.referenceLetters = referenceLetters;
        s.layout = kOneColumn;
        return s;
    }
    // Runs into files and returns the plain form.
    std::string run(const WordListRunSettings& s) {
        result = BuildWordList(bench, s, plainPath(), htmlPath());
        return readWhole(plainPath());
    }
    std::string plainPath() const { return (dir / "wordlist.txt").string(); }
    std::string htmlPath() const { return (dir / "wordlist.htm").string(); }

    WordListRunResult result;
};

TEST_F(WordListRunTest, ThreeSourcesGiveTheirTablesAndHeadings) {
    commit(bibleDescription());
    ASSERT_EQ(referenceLetters, "BCLV");
    // Only "god" and "the" are keywords.
    Vocabulary& v = bench.project().vocabulary;
    for (std::size_t i = 0; i < v.size(); ++i)
        v.selected[i] = v.words[i] == "god" || v.words[i] == "the" ? 1 : 0;
    rebuildKeywordSelection(v);

    struct Case {
        WordListSource source;
        std::string filter;
        std::string plain;
        std::string heading;
    } cases[] = {
        {WordListSource::All, "",
         " 1 are\n 1 beginning\n 1 darkness\n 1 deep\n 2 god\n 1 heaven\n 1 in\n 1 made\n"
         " 1 names\n 1 saw\n 4 the\n 1 them\n 1 these\n 1 was\n",
         "Word List:  14 words"},
        {WordListSource::KeyWords, "", " 2 god\n 4 the\n", "Word List:  2/14 words (KeyWords)"},
        // Only the words of Genesis count; the comment and the hyphen's line
        // end take no part.
        {WordListSource::Filtered, "B:Gen",
         " 1 beginning\n 1 darkness\n 1 deep\n 1 god\n 1 heaven\n 1 in\n 1 made\n 3 the\n"
         " 1 was\n",
         "Word List:  9/14 words Filtered"},
        {WordListSource::Filtered, "B:Exod&V=1",
         " 1 are\n 1 god\n 1 names\n 1 saw\n 1 the\n"
         " 1 them\n 1 these\n",
         "Word List:  7/14 words Filtered"},
        // The empty expression passes everything: the vocabulary's count.
        {WordListSource::Filtered, "",
         " 1 are\n 1 beginning\n 1 darkness\n 1 deep\n 2 god\n 1 heaven\n 1 in\n 1 made\n"
         " 1 names\n 1 saw\n 4 the\n 1 them\n 1 these\n 1 was\n",
         "Word List:  14 words Filtered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        WordListRunSettings s = settings(c.source);
        s.filterText = c.filter;
        s.frequencies = true;
        EXPECT_EQ(run(s), c.plain);
        EXPECT_EQ(result.status, PageRunStatus::Done);
        EXPECT_EQ(result.heading, c.heading);
        const std::string html = readWhole(htmlPath());
        EXPECT_NE(html.find("</HEAD><BODY><PRE>\n" + c.plain + "</PRE></BODY></HTML>\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.busyDepth, 0);
    EXPECT_FALSE(bench.operationRunning());
    // The runs work on copies.
    EXPECT_EQ(v.selection.words, (std::vector<std::string>{"god", "the"}));
    EXPECT_EQ(v.words.front(), "are");
}

TEST_F(WordListRunTest, OrderLayoutAndOptionsReachTheWriter) {
    commit(bibleDescription());
    WordListRunSettings s = settings(WordListSource::All);
    s.order = kDecreasingFrequency;
    s.layout = kPacked;
    s.options.sepWordlist = "; ";
    s.options.wordlistWidth = "20";  // a break after the item that passes 20
    EXPECT_EQ(run(s),
              "4 the; 2 god; 1 are; \n1 beginning; 1 darkness; \n1 deep; 1 heaven; 1 in; \n"
              "1 made; 1 names; 1 saw; \n1 them; 1 these; 1 was; \n");
    // Through streams: the same body, the HTML head with the project's charset.
    std::ostringstream plain, html;
    result = BuildWordList(bench, s, &plain, &html);
    EXPECT_EQ(result.status, PageRunStatus::Done);
    EXPECT_EQ(plain.str(), readWhole(plainPath()));
    EXPECT_EQ(
        html.str().rfind("<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                         "charset=",
                         0),
        0u);
}

// The stored word width is a number from a file: a damaged one must not
// size the columns (2 GB of blanks), while the width the build found stays.
TEST_F(WordListRunTest, AHugeStoredWordWidthIsHeldToTheWords) {
    commit(bibleDescription());
    WordListRunSettings s = settings(WordListSource::All);
    for (int layout : {kColumnsLeftAligned, kColumnsRightAligned}) {
        s.layout = layout;
        const std::string built = run(s);
        bench.project().vocabulary.maxwordwidth = 2147483647;
        // At most the line width (80) of blanks per column.
        const std::string huge = run(s);
        EXPECT_LT(huge.size(), 16u * 90u) << layout;
        bench.project().vocabulary.maxwordwidth = 9;  // "beginning", as built
        EXPECT_EQ(run(s), built) << layout;
    }
}

TEST_F(WordListRunTest, BadFilterLeavesFilesTablesAndHeadingAlone) {
    commit(bibleDescription());
    write("wordlist.txt", "old plain");
    write("wordlist.htm", "old html");
    const int rowsBefore = bench.filters().select.rowCount;
    WordListRunSettings s = settings(WordListSource::Filtered);
    s.filterText = "b:Gen";  // lower-case letter
    EXPECT_EQ(run(s), "old plain");
    EXPECT_EQ(readWhole(htmlPath()), "old html");
    EXPECT_EQ(result.status, PageRunStatus::BadFilter);
    EXPECT_EQ(result.heading, "");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Bad Filter"});
    EXPECT_EQ(bench.filters().select.rowCount, rowsBefore);
    EXPECT_FALSE(bench.filters().filtered);
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(WordListRunTest, FilterThatPassesNothingWritesAnEmptyList) {
    commit(bibleDescription());
    WordListRunSettings s = settings(WordListSource::Filtered);
    s.filterText = "B:Psalms";
    s.layout = kColumnsLeftAligned;
    EXPECT_EQ(run(s), "");
    EXPECT_EQ(result.heading, "Word List:  0/14 words Filtered");
    EXPECT_EQ(result.entries, 0);
    const std::string html = readWhole(htmlPath());
    EXPECT_NE(html.find("</HEAD><BODY><PRE>\n</PRE></BODY></HTML>\n"), std::string::npos);
}

TEST_F(WordListRunTest, KeyWordsWithEveryWordSelectedUseTheSingleCount) {
    commit(bibleDescription());  // a build selects every word
    ASSERT_EQ(bench.project().vocabulary.selection.size(), 14u);
    run(settings(WordListSource::KeyWords));
    EXPECT_EQ(result.heading, "Word List:  14 words (KeyWords)");
}

TEST_F(WordListRunTest, BusyWorkbenchAndMissingProjectDoNothing) {
    WordListRunSettings s = settings(WordListSource::All);
    write("wordlist.txt", "old");
    EXPECT_EQ(run(s), "old");
    EXPECT_EQ(result.status, PageRunStatus::NoProject);
    commit(bibleDescription());
    {
        OperationGuard other(bench);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(run(s), "old");
        EXPECT_EQ(result.status, PageRunStatus::Busy);
    }
    run(s);
    EXPECT_EQ(result.status, PageRunStatus::Done);
}

TEST_F(WordListRunTest, UnwritableFileStillWritesTheOtherAndGivesTheHeading) {
    commit(bibleDescription());
    WordListRunSettings s = settings(WordListSource::All);
    result = BuildWordList(bench, s, plainPath(), (dir / "no_such_dir" / "w.htm").string());
    EXPECT_EQ(result.status, PageRunStatus::CannotWrite);
    EXPECT_EQ(result.heading, "Word List:  14 words");
    EXPECT_EQ(readWhole(plainPath()).substr(0, 7), " 1 are\n");
}

// An alphabet with the digraph CH as one letter between C and D.
class DigraphTest : public WordListRunTest {
  protected:
    void commitDigraph(const std::string& text) {
        ProjectDescription d = bench.newProjectDescription();
        d.files = {write("digraph.txt", text)};
        d.alphabet = "Digraph";
        d.capital = "ABCCHDEHORS";
        d.smaller = "abcchdehors";
        d.codings = "1111^111111";
        commit(d);
    }
};

TEST_F(DigraphTest, InvertOrdersByReverseSpellingOfTheProjectsLetters) {
    // Reversed letters: sac c-a-s, rach ch-a-r, bad d-a-b, eh h-e, oh h-o.
    // Reversing the bytes instead would put rach ("hcar") after bad.
    commitDigraph("rach sac bad eh oh rach eh\n");
    ASSERT_EQ(bench.project().vocabulary.words,
              (std::vector<std::string>{"bad", "eh", "oh", "rach", "sac"}));
    struct Case {
        int order;
        bool invert;
        std::string plain;
    } cases[] = {
        {kAscendingAlphabetic, true, "sac\nrach\nbad\neh\noh\n"},
        {kDescendingAlphabetic, true, "oh\neh\nbad\nrach\nsac\n"},
        // Ties of frequency stand in reverse-spelling order when inverted.
        {kDecreasingFrequency, true, "rach\neh\nsac\nbad\noh\n"},
        {kDecreasingFrequency, false, "eh\nrach\nbad\noh\nsac\n"},
        {kIncreasingLength, true, "eh\noh\nsac\nbad\nrach\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        WordListRunSettings s = settings(WordListSource::All);
        s.order = c.order;
        s.invert = c.invert;
        s.frequencies = false;
        EXPECT_EQ(run(s), c.plain);
        EXPECT_EQ(result.heading, "Word List:  5 words");
    }
}

TEST_F(DigraphTest, WordKeyReaderReadsTheFirstWordWithTheScanner) {
    commitDigraph("rach\n");
    WordKeyReader read = makeWordKeyReader(bench);
    std::string display, key, other;
    ASSERT_TRUE(read("Rach, sac", display, key));
    EXPECT_EQ(display, "rach");  // capitals merged: small forms
    // r a ch: three letters, CH one symbol (the fourth): K3 is 0090 0010 0040,
    // no class 3-5 letters (empty K2) and no case level (empty K4).
    const std::string tail =
        "00000000009000100040"
        "0000";
    ASSERT_GE(key.size(), tail.size());
    EXPECT_EQ(key.substr(key.size() - tail.size()), tail);
    std::string display2;
    ASSERT_TRUE(read("rach", display2, other));
    EXPECT_EQ(key, other);
    EXPECT_FALSE(read(" ;; ", display, key));
    EXPECT_EQ(display, "");
}

TEST_F(RunFixture, FilteredCountStopsWhereTheStopTablePasses) {
    commit(bibleDescription());
    // No selection test; the stop table passes once B reads "Exod".
    FilterTables& f = bench.filters();
    ResetFilters(f);
    f.filtered = true;
    f.stop.rowCount = 1;
    f.stop.patternOf(0, 'B') = "Exod";
    FilteredCountSettings s;
    s.referenceLetters = referenceLetters;
    FilteredCount count = countFilteredWords(bench, s);
    EXPECT_TRUE(count.scannerLoaded);
    EXPECT_TRUE(count.stopped);
    EXPECT_EQ(count.tokens, 11);
    EXPECT_EQ(count.table.words, (std::vector<std::string>{"beginning", "darkness", "deep", "god",
                                                           "heaven", "in", "made", "the", "was"}));
    EXPECT_EQ(count.table.frequencies, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 3, 1}));
    EXPECT_EQ(count.table.ranks, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // The Stop button's flag ends the count before the first word.
    f.stop.rowCount = 0;
    std::atomic<bool> stop{true};
    s.stop = &stop;
    count = countFilteredWords(bench, s);
    EXPECT_TRUE(count.stopped);
    EXPECT_TRUE(count.table.empty());
}

// Without a filter the count reads the same words as the vocabulary build,
// on a text with hyphens, comments, references and mixed case.
TEST_F(RunFixture, UnfilteredCountAgreesWithTheVocabulary) {
    const std::string text = readWhole(std::string(VRB_FIXTURES) + "/conc_bible.txt");
    ASSERT_FALSE(text.empty());
    for (bool merge : {true, false}) {
        SCOPED_TRACE(merge);
        ProjectDescription d = bibleDescription(text);
        d.mergecapitals = merge;
        commit(d);
        ASSERT_TRUE(prepareFilter("", bench.filters(), host));
        FilteredCountSettings s;
        s.referenceLetters = referenceLetters;
        const WordTable table = FilteredWordTable(bench, s);
        const Vocabulary& v = bench.project().vocabulary;
        ASSERT_GT(v.size(), 20u);
        EXPECT_EQ(table.words, v.words);
        EXPECT_EQ(table.frequencies, v.frequencies);
    }
}

}  // namespace
}  // namespace vrb::testing
