// The statistics run end to end on projects committed through the
// workbench: the three sources, "Bad Filter", an empty source and the "n/a"
// percentages of a project without a vocabulary.
#include "statistics/statistics_run.h"

#include <gtest/gtest.h>

#include "core/wordlist_run/run_fixture.h"
#include "select/keyword_selection.h"

namespace vrb::testing {
namespace {

// Runs BuildStatistics on the fixture's workbench.
class StatisticsRunTest : public RunFixture {
  protected:
    StatisticsRunResult run(StatisticsSource source, const std::string& filter = "") {
        StatisticsRunSettings s;
        s.source = source;
        s.filterText = filter;
        // The field is read on every call, so changing it between runs takes effect.
        s.referenceLetters = referenceLetters;
        return BuildStatistics(bench, s);
    }
};

// This is the same two-row header that starts every profile.
constexpr const char* kProfileHeader =
    "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n"
    "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n";

TEST_F(StatisticsRunTest, FilteredSourceCountsOnlyTheSelectedBook) {
    commit(bibleDescription());
    const StatisticsRunResult r = run(StatisticsSource::Filtered, "B:Gen");
    ASSERT_EQ(r.status, PageRunStatus::Done);
    // n = 9, N = 11 (the x3), V = 14, W = 18, S2 = 8 + 9 = 17.
    EXPECT_EQ(r.texts.statisticsText,
              "Analysis based on the Selection\n"
              "Total vocabulary = 14 types\n"
              "Project wordcount = 18 tokens\n"
              "KeyWords selected = 9 types (64.2857142857% of the whole vocabulary)\n"
              "KeyWords wordcount = 11 tokens (61.1111111111% of the total word count)\n"
              "Types/tokens = 0.81818182\n"
              "Types/sqrt(tokens) = 2.71360203\n"
              "Yule's k = 495.86776860");
    EXPECT_EQ(r.texts.statisticsHeading, "Statistics of 9/14 words based on the Filter");
    EXPECT_EQ(r.texts.profileHeading, "Word Frequency Profile of 9/14 words based on the Filter");
    // Eight words occur once and one word three times. The cumulative values 8 and 8 give 8 / 14 =
    // 57.14% and 8 / 11 = 72.73%.
    EXPECT_EQ(
        r.texts.profileText,
        std::string(kProfileHeader) +
            "        1            8             8             8      57.14286      72.72727\n"
            "        3            1             9            11      64.28571     100.00000\n");
    // types is the source's word count n, not V.
    EXPECT_EQ(r.types, 9);
    EXPECT_TRUE(host.messages.empty());
    // The run leaves the host's busy depth back at 0.
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(StatisticsRunTest, AllAndKeyWordsSources) {
    commit(bibleDescription());
    // Only "god" and "the" are marked. rebuildKeywordSelection then makes them the KeyWords
    // source.
    Vocabulary& v = bench.project().vocabulary;
    for (std::size_t i = 0; i < v.size(); ++i)
        v.selected[i] = v.words[i] == "god" || v.words[i] == "the" ? 1 : 0;
    rebuildKeywordSelection(v);

    StatisticsRunResult all = run(StatisticsSource::All);
    ASSERT_EQ(all.status, PageRunStatus::Done);
    EXPECT_EQ(all.texts.statisticsHeading, "Statistics of 14 words based on the whole vocabulary");
    EXPECT_EQ(all.texts.statisticsText.substr(0, 39), "Analysis based on the whole vocabulary\n");
    // Spectrum 1 x12, 2, 4: S2 = 12 + 4 + 16 = 32, N = 18.
    EXPECT_NE(all.texts.statisticsText.find("Types/tokens = 0.77777778\n"), std::string::npos);
    EXPECT_NE(all.texts.statisticsText.find("Yule's k = 432.09876543"), std::string::npos);
    // The letter grids come from the build's table: 'T' twice ("The", "These").
    ASSERT_EQ(all.letters.letters.size(), 26u);
    // Rows follow the capital row, so index 19 is 'T'.
    EXPECT_EQ(all.letters.letters[19].capital, "T");
    EXPECT_EQ(all.letters.letters[19].capitalCount, "2");
    EXPECT_NE(all.letterHtml.find("<TITLE>vrb letter frequencies</TITLE>"), std::string::npos);

    StatisticsRunResult keys = run(StatisticsSource::KeyWords);
    EXPECT_EQ(keys.texts.statisticsHeading, "Statistics of 2/14 words based on the KeyWords");
    EXPECT_EQ(keys.texts.profileHeading,
              "Word Frequency Profile of 2/14 words based on the KeyWords");
    // The two keywords make 6 of the 18 tokens.
    EXPECT_NE(keys.texts.statisticsText.find(
                  "KeyWords wordcount = 6 tokens (33.3333333333% of the total word count)\n"),
              std::string::npos);
    // Nothing of the project changed.
    EXPECT_EQ(v.selection.size(), 2u);
}

TEST_F(StatisticsRunTest, BadFilterAndEmptySource) {
    commit(bibleDescription());
    // "B:" names no book, so the run stops with BadFilter. One message goes to the host and no
    // text is written.
    StatisticsRunResult bad = run(StatisticsSource::Filtered, "B:");
    EXPECT_EQ(bad.status, PageRunStatus::BadFilter);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Bad Filter"});
    EXPECT_TRUE(bad.texts.statisticsText.empty());

    // A valid filter that matches nothing still runs. With V = 14 the percentages are 0 rather
    // than n/a, and there are no ratio or Yule lines.
    StatisticsRunResult none = run(StatisticsSource::Filtered, "B:Psalms");
    ASSERT_EQ(none.status, PageRunStatus::Done);
    EXPECT_EQ(none.texts.statisticsText,
              "Analysis based on the Selection\n"
              "Total vocabulary = 14 types\n"
              "Project wordcount = 18 tokens\n"
              "KeyWords selected = 0 types (0.0000000000% of the whole vocabulary)\n"
              "KeyWords wordcount = 0 tokens (0.0000000000% of the total word count)\n");
    EXPECT_EQ(none.texts.profileText, kProfileHeader);
}

// A project committed without building its vocabulary has V = W = 0; the
// filtered count still reads its words, and the percentages show "n/a".
TEST_F(StatisticsRunTest, PercentagesOfAnEmptyVocabularyAreNotAvailable) {
    ProjectDescription d = bibleDescription();
    d.buildvocab = false;
    // The files are committed but not read into a vocabulary, so V and W stay 0.
    commit(d);
    ASSERT_EQ(bench.project().vocabulary.size(), 0u);
    // Without a build no reference letter of the text is known; the user
    // names them in the "Reference" field.
    EXPECT_EQ(referenceLetters, "L");
    // run copies this field into each run's settings.
    referenceLetters = "BCV";
    StatisticsRunResult r = run(StatisticsSource::Filtered, "B:Gen");
    ASSERT_EQ(r.status, PageRunStatus::Done);
    // The counts match the built project's, but dividing by V = W = 0 gives n/a, and the headings
    // show "9/0".
    EXPECT_EQ(r.texts.statisticsText,
              "Analysis based on the Selection\n"
              "Total vocabulary = 0 types\n"
              "Project wordcount = 0 tokens\n"
              "KeyWords selected = 9 types (n/a of the whole vocabulary)\n"
              "KeyWords wordcount = 11 tokens (n/a of the total word count)\n"
              "Types/tokens = 0.81818182\n"
              "Types/sqrt(tokens) = 2.71360203\n"
              "Yule's k = 495.86776860");
    EXPECT_EQ(
        r.texts.profileText,
        std::string(kProfileHeader) +
            "        1            8             8             8           n/a      72.72727\n"
            "        3            1             9            11           n/a     100.00000\n");
    EXPECT_EQ(r.texts.statisticsHeading, "Statistics of 9/0 words based on the Filter");

    // With no vocabulary nothing is marked, so the KeyWords source is empty.
    StatisticsRunResult keys = run(StatisticsSource::KeyWords);
    EXPECT_NE(keys.texts.statisticsText.find(
                  "KeyWords selected = 0 types (n/a of the whole vocabulary)\n"
                  "KeyWords wordcount = 0 tokens (n/a of the total word count)\n"),
              std::string::npos);
    // With "All" and W = 0 no ratio lines are written.
    StatisticsRunResult all = run(StatisticsSource::All);
    // With no source tokens the ratio and Yule lines are left out.
    EXPECT_EQ(all.texts.statisticsText,
              "Analysis based on the whole vocabulary\nTotal vocabulary = 0 types\n"
              "Project wordcount = 0 tokens\n");
}

TEST_F(StatisticsRunTest, StatisticsDocumentWrapsTheText) {
    const std::string path = (dir / "stats.htm").string();
    // The file holds the same wrapping that statisticsTextHtml makes.
    ASSERT_TRUE(writeStatisticsDocument("a\nb", path));
    EXPECT_EQ(readWhole(path), "<html><head></head><body><pre>\na\nb\n</pre></body></html>\n");
    // A folder that does not exist makes the write return false.
    EXPECT_FALSE(writeStatisticsDocument("x", (dir / "missing" / "s.htm").string()));
}

}  // namespace
}  // namespace vrb::testing
