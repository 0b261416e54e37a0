// What the Word List and Statistics pages clear: the page's reset and the
// refresh that comes with a new display font, each on the results of a run.
#include <gtest/gtest.h>

#include "core/wordlist_run/run_fixture.h"
#include "pages/pages.h"

namespace vrb::testing {
namespace {

// Pages is built over the fixture's bench, with its five scratch files placed in the fixture's
// folder. The tests check which of those files each reset deletes.
class PagesResultsResetTest : public RunFixture {
  protected:
    PagesResultsResetTest()
        : pages(bench, ScratchPaths{(dir / "c.htm").string(), (dir / "w.htm").string(),
                                    (dir / "list.htm").string(), (dir / "list-html.htm").string(),
                                    (dir / "print.htm").string()}) {}

    // Runs both pages on the Bible project.
    void runBoth() {
        // The asserts make sure results exist, so a later empty check shows that something was
        // cleared rather than never produced.
        commit(bibleDescription());
        ASSERT_EQ(pages.runWordList().status, PageRunStatus::Done);
        ASSERT_EQ(pages.runStatistics().status, PageRunStatus::Done);
        ASSERT_TRUE(std::filesystem::exists(pages.scratch().wordListText));
        ASSERT_FALSE(pages.letterGrids().letters.empty());
    }

    Pages pages;
};

TEST_F(PagesResultsResetTest, StartsWithTheInitialHeadings) {
    // Before any run the statistics heading is a single space, not an empty string.
    EXPECT_EQ(pages.wordListHeading(), "Word List:");
    EXPECT_EQ(pages.statistics().profileHeading, "Word Frequency Profile");
    EXPECT_EQ(pages.statistics().statisticsHeading, " ");
    EXPECT_FALSE(pages.hasWordList());
}

TEST_F(PagesResultsResetTest, WordListResetRemovesTheListAndItsHeadingButKeepsTheSettings) {
    // The layout settings are changed before the run so the reset can be shown to keep them.
    pages.wordListPage.layout = kPacked;
    pages.wordListPage.frequencies = false;
    runBoth();
    EXPECT_EQ(pages.wordListHeading(), "Word List:  14 words");

    // Clearing the display hides the list but keeps the heading and the HTML scratch file.
    pages.clearWordListDisplay();
    EXPECT_FALSE(pages.hasWordList());
    EXPECT_EQ(pages.wordListHeading(), "Word List:  14 words");
    EXPECT_TRUE(std::filesystem::exists(pages.scratch().wordListHtml)) << "kept for printing";

    // A reset restores the bare heading and deletes both word-list scratch files.
    pages.resetWordListPage();
    EXPECT_EQ(pages.wordListHeading(), "Word List:");
    EXPECT_FALSE(std::filesystem::exists(pages.scratch().wordListText));
    EXPECT_FALSE(std::filesystem::exists(pages.scratch().wordListHtml));
    EXPECT_EQ(pages.wordListPage.layout, kPacked);
    EXPECT_FALSE(pages.wordListPage.frequencies);
    // The statistics are another page's.
    EXPECT_FALSE(pages.statistics().profileText.empty());
}

TEST_F(PagesResultsResetTest, StatisticsClearKeepsTheStatisticsHeadingResetDoesNot) {
    pages.statisticsPage.keyWords = false;
    runBoth();
    const std::string heading = "Statistics of 14 words based on the whole vocabulary";
    EXPECT_EQ(pages.statistics().statisticsHeading, heading);

    // Clearing empties the texts and letter grids and resets the profile heading, but leaves the
    // statistics heading as the run set it.
    pages.clearStatisticsDisplays();
    const StatisticsTexts& t = pages.statistics();
    EXPECT_EQ(t.profileHeading, "Word Frequency Profile");
    EXPECT_EQ(t.statisticsHeading, heading);
    EXPECT_TRUE(t.profileText.empty());
    EXPECT_TRUE(t.statisticsText.empty());
    EXPECT_TRUE(pages.letterGrids().letters.empty());
    EXPECT_TRUE(pages.letterGrids().others.empty());

    // The run is repeated so that the reset acts on fresh results, not on already-cleared ones.
    runBoth();
    pages.resetStatisticsPage();
    // The reset puts the heading back to the single space seen before any run.
    EXPECT_EQ(pages.statistics().statisticsHeading, " ");
    EXPECT_EQ(pages.statistics().profileHeading, "Word Frequency Profile");
    EXPECT_TRUE(pages.statistics().statisticsText.empty());
    EXPECT_TRUE(pages.letterGrids().letters.empty());
    // The word list is another page's.
    EXPECT_TRUE(pages.hasWordList());
}

}  // namespace
}  // namespace vrb::testing
