// The Concordance page's reset and the rows in which the page shows a
// results document.
#include "pages/pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/conversions.h"
#include "support/recording_host.h"
#include "support/scratch_dir.h"
#include "workbench.h"

namespace vrb {
namespace {

using testing::ScratchDir;

// Gathers each row's markup in order, so whole row lists can be compared.
std::vector<std::string> RowsOf(const ResultRows& rows) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.emplace_back(rows.markup(i));
    return out;
}

// The head the tests write before each body. The test then appends closing tags and a stray
// "after<BR>" line past </HTML>.
constexpr const char* kHead =
    "<HTML>\n<HEAD>\n<TITLE>vrb kwic results</TITLE>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n"
    "</HEAD>\n<BODY><P><TT>\n";

// Rows end at each <BR>, and the matching </BR> is dropped. No case's rows include "after", so
// text past the closing tags makes no row.
TEST(ResultRows, RowsEndAtEachBreakAndHeadAndTailLinesCarryNoRow) {
    struct Case {
        const char* body;
        std::vector<std::string> rows;
        const char* comment;
    } cases[] = {
        {"", {}, "head and tail only (a first file that is missing)"},
        {"love<BR></BR>\nA&nbsp;1&nbsp;&nbsp;I&nbsp;<B>love</B><BR></BR>\nA&nbsp;2&nbsp;end",
         {"love", "A&nbsp;1&nbsp;&nbsp;I&nbsp;<B>love</B>", "A&nbsp;2&nbsp;end"},
         "a heading, an entry, a last entry without a break"},
        {"a<BR></BR>\n<BR></BR>\nb<BR></BR>\n",
         {"a", "", "b"},
         "a break of its own is an empty row; nothing after the last break"},
        {"ref1,\n<BR></BR>\n<BR></BR>\nnext<BR></BR>\n",
         {"ref1,", "", "next"},
         "an index line without its break is ended by the next line's break"},
        {"x<BR>y<BR></BR>\n", {"x", "y"}, "two breaks on one line are two rows"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = (dir / "results.htm").string();
        std::ofstream(path, std::ios::binary)
            << kHead << c.body << "\n</TT></P></BODY>\n</HTML>\nafter<BR>\n";
        ResultRows rows;
        // A file whose body is empty still reads as true and gives no rows.
        ASSERT_TRUE(rows.read(path)) << c.comment;
        EXPECT_EQ(RowsOf(rows), c.rows) << c.comment;
    }
}

TEST(ResultRows, TextOfRowsIsWhatTheTextConversionMakesOfThem) {
    ScratchDir dir;
    const std::string path = (dir / "results.htm").string();
    // Entities and CRLF line ends are both present, so the text conversion must handle each of
    // them.
    const std::string body =
        "one&nbsp;<B>key</B>&nbsp;&#60;x&#62;<BR></BR>\r\n<BR></BR>\r\nlast&#38;<BR></BR>\r\n";
    std::ofstream(path, std::ios::binary) << kHead << body << "\n</TT></P></BODY>\n</HTML>\n";
    ResultRows rows;
    ASSERT_TRUE(rows.read(path));
    ASSERT_EQ(rows.size(), 3u);
    // text(first, last) covers the rows from first to last inclusive. It turns &nbsp; into a
    // space, drops tags, decodes the numeric entities and ends each row with a line end. Row 1 is
    // empty, so text(1, 2) starts with "\n".
    EXPECT_EQ(rows.text(0, 0), "one key <x>\n");
    EXPECT_EQ(rows.text(1, 2), "\nlast&\n");
    // The whole document, as saving it as text writes it (less the final
    // line end that the conversion adds after the last break).
    std::ostringstream converted;
    std::ifstream in(path, std::ios::binary);
    htmlToText(in, converted);
    // The conversion adds one more line end after the last break, hence the "\n" added here.
    EXPECT_EQ(rows.text(0, rows.size() - 1) + "\n", converted.str());

    // A failed read also empties rows that an earlier read had filled.
    EXPECT_FALSE(rows.read((dir / "missing.htm").string()));
    EXPECT_TRUE(rows.empty());
}

TEST(ConcordancePageReset, SelectsPrefixAndConcordanceAndKeepsKeyAndTemplate) {
    testing::RecordingHost host;
    Workbench bench(host);
    // Empty scratch paths are enough here, since this reset touches no files.
    Pages pages(bench, ScratchPaths{});
    ConcordancePage& c = pages.concordancePage;
    c.keyText = "love";
    c.citationTemplate = "BCV";
    // Each of these setters changes state that the reset must undo.
    pages.setExact(true);
    pages.selectKeyWords();
    pages.setUseKeysTable(true);
    c.keyChoice = "Phrase";
    c.indexMode = true;
    c.sortOrder = KwicSortOrder::RightContext;

    // The reset goes back to the prefix modifier, concordance mode and the order as words occur.
    // The key text and the citation template stay.
    pages.resetConcordancePage();

    EXPECT_EQ(c.modifier, "prefix");
    EXPECT_FALSE(c.keyWords);
    EXPECT_FALSE(c.savedExact);
    EXPECT_FALSE(c.exact);
    EXPECT_FALSE(c.useKeysTable);
    EXPECT_EQ(c.keyChoice, "Keys");
    EXPECT_FALSE(c.indexMode);
    EXPECT_EQ(c.sortOrder, KwicSortOrder::AsItOccurs);
    EXPECT_EQ(pages.concordanceStatus(), " ");
    EXPECT_EQ(c.keyText, "love");
    EXPECT_EQ(c.citationTemplate, "BCV");
    // After the reset the key box, exact, and both keys-table controls are enabled, and the lock
    // is hidden.
    const ConcordanceControls controls = pages.concordanceControls();
    EXPECT_TRUE(controls.keyBox);
    EXPECT_TRUE(controls.exact);
    EXPECT_TRUE(controls.editKeysTable);
    EXPECT_TRUE(controls.useKeysTable);
    EXPECT_FALSE(controls.lockShown);
    // The label follows indexMode, which the reset turned off.
    EXPECT_EQ(pages.modeLabel(), "Concordance:");
}

}  // namespace
}  // namespace vrb
