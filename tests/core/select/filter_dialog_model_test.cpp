// The reference filter's "Filter" button and dialog model: letters, the
// grids filled from the tables, "New", the check and the store at OK.
#include "pages/filter_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_host.h"

namespace vrb {
namespace {

using Cells = std::vector<std::vector<std::string>>;
using Messages = std::vector<std::string>;

// filterButtonLetters returns each clause's letter in clause order, duplicates kept, and also
// applies the text: of A:x and A:y only y is left in select row 0. filterDialogLetters keeps the
// first occurrence of each letter and drops those that are not reference letters, so "a#Z#%" gives
// "#Z%".
TEST(FilterButton, LettersMessagesAndApplication) {
    testing::RecordingHost host;
    FilterTables tables;
    EXPECT_EQ(filterButtonLetters("A:x&B=1-3&A:y", tables, host), "ABA");
    EXPECT_EQ(filterDialogLetters("ABA"), "AB");
    EXPECT_EQ(filterDialogLetters("a#Z#%"), "#Z%");
    EXPECT_EQ(tables.select.rowCount, 1);
    EXPECT_EQ(tables.select.patternOf(0, 'A'), "y");

    // Empty text yields no letters and, unlike invalid text, no message.
    EXPECT_EQ(filterButtonLetters("", tables, host), "") << "no clauses: no dialog";
    EXPECT_TRUE(host.messages.empty());
    // Row count 3 is a marker that must survive the refused text below.
    tables.select.rowCount = 3;
    EXPECT_EQ(filterButtonLetters("A:x&B", tables, host), "");
    EXPECT_EQ(host.messages, Messages{"Bad Filter.."});
    EXPECT_EQ(tables.select.rowCount, 3) << "an invalid text applies nothing";

    // load reports invalid text with a message one dot shorter than the button's, and returns
    // false.
    FilterDialogModel dialog("A");
    EXPECT_FALSE(dialog.load("a:x", tables, host));
    EXPECT_EQ(host.messages, (Messages{"Bad Filter..", "Bad Filter."}));
    EXPECT_EQ(dialog.grid(FilterGridKind::kSelect).rows(), 4) << "sized, unfilled";
    EXPECT_EQ(dialog.grid(FilterGridKind::kSelect).cells[1][1], "");

    // setFiltered writes the same flag to the caller's variable and to the tables.
    bool selectionFiltered = false;
    setFiltered(true, selectionFiltered, tables);
    EXPECT_TRUE(selectionFiltered);
    EXPECT_TRUE(tables.filtered);
    // None of a, b and c is a reference letter, so the dialog counts as empty.
    EXPECT_TRUE(FilterDialogModel("abc").empty());
}

TEST(FilterDialogModel, FillsFromTheExpressionAndStoresAnEmptyStopTable) {
    testing::RecordingHost host;
    FilterTables tables;
    FilterDialogModel dialog("AL");
    ASSERT_TRUE(dialog.load("A:Ham*&L!=5", tables, host));
    // Row 0 is the style row, with each letter's kind name after a blank first cell; each later
    // row starts with its enabled flag "1" and holds one value per letter, in the dialog's letter
    // order, A then L.
    EXPECT_EQ(dialog.grid(FilterGridKind::kSelect).cells,
              (Cells{{"", "Pattern", "NotFormula"}, {"1", "Ham*", "5"}}));
    EXPECT_EQ(dialog.grid(FilterGridKind::kStop).cells, (Cells{{"", "", ""}}));
    EXPECT_EQ(dialog.check(), std::nullopt);

    // The stop grid has no data rows, so store sets the stop row count to 0.
    tables.stop.rowCount = 2;  // whatever stood there, OK stores the grid
    // store turns kind names in the style row back into kind codes, and a "0" in column 0 into a
    // disabled row.
    dialog.grid(FilterGridKind::kSelect).cells[0][1] = "Ignore";
    dialog.grid(FilterGridKind::kSelect).cells[1][0] = "0";
    dialog.store(tables);
    EXPECT_EQ(tables.stop.rowCount, 0);
    EXPECT_EQ(tables.select.rowCount, 1);
    EXPECT_EQ(tables.select.kindOf('A'), kFilterIgnore);
    EXPECT_EQ(tables.select.kindOf('L'), kFilterNotFormula);
    EXPECT_FALSE(tables.select.rowEnabled[0]);
    EXPECT_TRUE(host.messages.empty());
}

TEST(FilterDialogModel, NewRowsResetTheStyleRowAndStopAtNine) {
    testing::RecordingHost host;
    FilterTables tables;
    FilterDialogModel dialog("LA");
    ASSERT_TRUE(dialog.load("L=1-3&A:x", tables, host));
    FilterGrid& select = dialog.grid(FilterGridKind::kSelect);
    select.cells[0][2] = "Formula";
    // newRow undoes the hand edit of A's kind to Formula and appends a row of "1" and "*" cells.
    ASSERT_TRUE(dialog.newRow(FilterGridKind::kSelect));
    EXPECT_EQ(select.cells,
              (Cells{{"", "Formula", "Pattern"}, {"1", "1-3", "x"}, {"1", "*", "*"}}));
    // On the empty stop grid the new row carries the initial stop values, "0" for L and "zzzz" for
    // A, under Formula and Pattern.
    ASSERT_TRUE(dialog.newRow(FilterGridKind::kStop));
    EXPECT_EQ(dialog.grid(FilterGridKind::kStop).cells,
              (Cells{{"", "Formula", "Pattern"}, {"1", "0", "zzzz"}}));

    // Two data rows exist, so six more reach eight; after that newRow returns false.
    int added = 0;
    while (dialog.newRow(FilterGridKind::kSelect)) ++added;
    EXPECT_EQ(added, 6);
    EXPECT_EQ(select.rows(), 9) << "at most eight filter rows";

    dialog.store(tables);
    EXPECT_EQ(tables.select.rowCount, 8);
    EXPECT_EQ(tables.stop.rowCount, 1);
    EXPECT_EQ(tables.stop.kindOf('L'), kFilterFormula);
    EXPECT_EQ(tables.stop.patternOf(0, 'A'), "zzzz");
    EXPECT_TRUE(tables.stop.rowEnabled[0]);
}

TEST(FilterDialogModel, CheckRefusesEmptyAndDoubleStarCellsSelectGridFirst) {
    testing::RecordingHost host;
    FilterTables tables;
    FilterDialogModel dialog("AB");
    ASSERT_TRUE(dialog.load("A:x&B:y", tables, host));
    dialog.newRow(FilterGridKind::kStop);
    FilterGrid& select = dialog.grid(FilterGridKind::kSelect);
    FilterGrid& stop = dialog.grid(FilterGridKind::kStop);

    // check returns the first bad cell as grid, row and column, with 0 for the select grid and 1
    // for the stop grid; a double star is refused.
    stop.cells[1][1] = "a**";
    EXPECT_EQ(dialog.check(), (FilterCell{1, 1, 1}));
    select.cells[1][2] = "";
    EXPECT_EQ(dialog.check(), (FilterCell{0, 1, 2})) << "the select grid is checked first";
    select.cells[1][2] = "*?*";  // single stars are fine
    stop.cells[1][1] = "*";
    EXPECT_EQ(dialog.check(), std::nullopt);
    select.cells[0][1] = "";  // the Style row is not checked
    EXPECT_EQ(dialog.check(), std::nullopt);
}

}  // namespace
}  // namespace vrb
