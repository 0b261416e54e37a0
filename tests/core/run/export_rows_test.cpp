// Concordance runs as rows for other programs: the rows of entries spilled
// to the work file in runs are the rows of the same entries held in memory,
// one per entry written, and the results document is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/concordance/concordance_test_support.h"

namespace vrb::testing {
namespace {

class ExportRowsTest : public ConcordanceTest {
  protected:
    std::string exportRows() {
        std::ostringstream out;
        request.exportTo = &out;
        request.exportFormat = ExportFormat::Csv;
        run();
        request.exportTo = nullptr;
        return out.str();
    }
};

TEST_F(ExportRowsTest, SpilledRunsGiveTheRowsOfEntriesInMemory) {
    project.files = {fixture("conc_bible.txt")};
    request.keyText = "love the of god and let";
    struct Case {
        ConcordanceKind kind;
        bool indexMode, repeated;
        KwicSortOrder order;
    };
    const Case cases[] = {
        {ConcordanceKind::Kwic, false, false, KwicSortOrder::AsItOccurs},
        {ConcordanceKind::Kwic, false, false, KwicSortOrder::LeftContext},
        {ConcordanceKind::Kwic, false, false, KwicSortOrder::RightContext},
        {ConcordanceKind::Line, false, false, KwicSortOrder::AsItOccurs},
        {ConcordanceKind::Line, false, true, KwicSortOrder::AsItOccurs},
        {ConcordanceKind::Kwic, true, false, KwicSortOrder::AsItOccurs},
        {ConcordanceKind::Line, true, true, KwicSortOrder::AsItOccurs},
    };
    writeFile(request.resultsPath, "earlier results");
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.kind)) + " index " +
                                 std::to_string(c.indexMode) + " repeated " +
                                 std::to_string(c.repeated) + " order " +
                                 std::to_string(static_cast<int>(c.order));
        request.kind = c.kind;
        request.indexMode = c.indexMode;
        request.options.repeated = c.repeated;
        request.sortOrder = c.order;
        request.spillEntries = std::size_t{1} << 17;
        request.indexSpillEntries = std::size_t{1} << 20;
        const std::string inMemory = exportRows();
        ASSERT_EQ(result.status, ConcordanceRunStatus::Done) << what;
        // A header and one CRLF-ended row per entry written.
        const auto lines = std::count(inMemory.begin(), inMemory.end(), '\n');
        EXPECT_EQ(lines, 1 + result.entryCount) << what;
        EXPECT_GT(result.entryCount, 10) << what;
        for (std::size_t spill : {1, 2, 7}) {
            request.spillEntries = spill;
            request.indexSpillEntries = spill;
            EXPECT_EQ(exportRows(), inMemory) << what << " spill " << spill;
        }
        EXPECT_EQ(readFile(request.resultsPath), "earlier results") << what;
    }
}

}  // namespace
}  // namespace vrb::testing
