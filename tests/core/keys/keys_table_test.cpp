#include "keys/keys_table.h"
#include "pages/keys_table_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vrb {
namespace {

using Rows = std::vector<KeysTableRow>;

TEST(KeysTable, AddSkipsEmptyAndDuplicates) {
    KeysTable table;
    EXPECT_TRUE(table.addKeysTableRow("Keys", "prefix", "love"));
    EXPECT_FALSE(table.addKeysTableRow("Keys", "prefix", "love"));  // same run twice
    EXPECT_FALSE(table.addKeysTableRow("Keys", "prefix", ""));
    EXPECT_TRUE(table.addKeysTableRow("Keys", "word", "love"));
    EXPECT_TRUE(table.addKeysTableRow("anyKey", "prefix", "love"));
    EXPECT_EQ(
        table.rows(),
        (Rows{{"Keys", "prefix", "love"}, {"Keys", "word", "love"}, {"anyKey", "prefix", "love"}}));
    EXPECT_EQ(keysTableCountText(table.size()), "3");
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(keysTableCountText(0), "0");
    EXPECT_EQ(keysTableCountText(0, true), " ");
    EXPECT_EQ(keysTableCountText(12, true), "12");
}

TEST(KeysTableImport, LinesSetCurrentValues) {
    KeysTable table;
    const std::string text =
        "keys:word:love\n"
        "Phrase:anywhere:o*e\r\n"
        "Series:word:war\n"        // adds nothing, but sets word and "war"
        "anykey\n"                 // the current Modifier and key text: (anyKey, word, war)
        "\n"                       // empty lines are passed over
        "KEYS:Suffix:ing:extra\r"  // fields beyond the third are ignored
        "phrase::to be\n"          // an empty Modifier field leaves "suffix"
        "keys:bogus:\n"            // empty last field: key text stays "to be"
        "junk line without colons\n"
        ":::\n"
        "\x01\xff:keys\n"
        "keys:word:love";  // duplicate, no line end
    EXPECT_EQ(importKeysTable(text, table), 6);
    EXPECT_EQ(table.rows(), (Rows{{"Keys", "word", "love"},
                                  {"Phrase", "anywhere", "o*e"},
                                  {"anyKey", "word", "war"},
                                  {"Keys", "suffix", "ing"},
                                  {"Phrase", "suffix", "to be"},
                                  {"Keys", "suffix", "to be"}}));
}

TEST(KeysTableImport, StartValuesAndEmptyKeyText) {
    KeysTable table;
    // Current key text starts empty: no row until a key text is given. A
    // BOM that is not at the start of the text spoils its line's first field.
    EXPECT_EQ(importKeysTable("keys\nanykey:word\n\xEF\xBB\xBFkeys:suffix:x\nanykey\n", table), 1);
    EXPECT_EQ(table.rows(), (Rows{{"anyKey", "suffix", "x"}}));

    KeysTable fresh;
    EXPECT_EQ(importKeysTable("\xEF\xBB\xBFkeys::lo", fresh), 1);  // BOM at the start skipped
    EXPECT_EQ(fresh.rows(), (Rows{{"Keys", "prefix", "lo"}}));
}

TEST(KeysTableExport, HeadersAndPageKey) {
    KeysTable table;
    table.addKeysTableRow("Keys", "prefix", "lov");
    table.addKeysTableRow("Keys", "prefix", "hat");
    table.addKeysTableRow("anyKey", "word", "war peace");
    EXPECT_EQ(exportKeysTable(table, {}), "Keys:prefix\nlov\nhat\nanyKey:word\nwar peace\n");

    // The page's key is in the table: nothing more.
    EXPECT_EQ(exportKeysTable(table, {"Keys", "prefix", "hat"}),
              "Keys:prefix\nlov\nhat\nanyKey:word\nwar peace\n");
    // Not in the table: a header with a trailing ":" and the key text.
    EXPECT_EQ(exportKeysTable(table, {"Keys", "word", "hat"}),
              "Keys:prefix\nlov\nhat\nanyKey:word\nwar peace\nKeys:word:\nhat\n");
    // Phrase is looked up as "Keys" but written as the combo box says; no
    // Modifier selected counts as "prefix".
    EXPECT_EQ(exportKeysTable(table, {"Phrase", "", "lov"}),
              "Keys:prefix\nlov\nhat\nanyKey:word\nwar peace\n");
    EXPECT_EQ(exportKeysTable(KeysTable{}, {"Phrase", "", "to be"}), "Phrase:prefix:\nto be\n");

    // A header comes back after a different one in between.
    KeysTable mixed;
    mixed.addKeysTableRow("Keys", "word", "a");
    mixed.addKeysTableRow("Phrase", "word", "b c");
    mixed.addKeysTableRow("Keys", "word", "d");
    EXPECT_EQ(exportKeysTable(mixed, {}), "Keys:word\na\nPhrase:word\nb c\nKeys:word\nd\n");
}

class KeysTableFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("vrb_keys_table_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

TEST_F(KeysTableFiles, ExportThenImportKeepsTheKeys) {
    KeysTable table;
    table.addKeysTableRow("Keys", "prefix", "lov");
    table.addKeysTableRow("Keys", "prefix", "hat");
    table.addKeysTableRow("anyKey", "word", "war peace");
    const auto path = dir_ / "KeysTable.txt";
    ASSERT_TRUE(exportKeysTableFile(path, table, {"Keys", "suffix", "ing"}));
    EXPECT_EQ(read(path), "Keys:prefix\nlov\nhat\nanyKey:word\nwar peace\nKeys:suffix:\ning\n");

    // The export's layout is not the import's: its header lines add rows
    // with the current key text, its key lines are junk to the import.
    KeysTable back;
    int added = -1;
    ASSERT_TRUE(importKeysTableFile(path, back, &added));
    EXPECT_EQ(added, 0);  // the key text is still "" at every header line
    EXPECT_TRUE(back.empty());

    // A file in the import layout comes back row for row, junk lines skipped.
    const auto importable = dir_ / "import.txt";
    {
        std::ofstream out(importable, std::ios::binary);
        out << "keys:prefix:lov\r\n# a comment line\r\nkeys:prefix:hat\r\n\r\nanykey:word:war "
               "peace\r\nallKeys:word:x\r\n";
    }
    KeysTable again;
    ASSERT_TRUE(importKeysTableFile(importable, again, &added));
    EXPECT_EQ(added, 3);
    EXPECT_EQ(again.rows(), table.rows());

    // Missing files: import gives no rows, export cannot create the file.
    KeysTable none;
    EXPECT_FALSE(importKeysTableFile(dir_ / "missing.txt", none, &added));
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(exportKeysTableFile(dir_ / "no" / "such" / "dir.txt", table, {}));
}

TEST(KeysTableDialog, GridMarkAndOk) {
    // An empty table: seven spare rows, row 0 marked; OK leaves it empty.
    KeysTable table;
    Rows grid = keysTableGridRows(table);
    ASSERT_EQ(grid.size(), 7u);
    EXPECT_EQ(grid[6], (KeysTableRow{"Keys", "prefix", ""}));
    EXPECT_EQ(markedKeysTableRow(grid, ""), 0);
    EXPECT_EQ(applyKeysTableGrid(grid, 0, table), (KeysTableRow{"Keys", "prefix", ""}));
    EXPECT_TRUE(table.empty());

    table.addKeysTableRow("Keys", "prefix", "lov");
    table.addKeysTableRow("Phrase", "word", "to be");
    grid = keysTableGridRows(table);
    ASSERT_EQ(grid.size(), 9u);
    EXPECT_EQ(markedKeysTableRow(grid, "to be"), 1);
    EXPECT_EQ(markedKeysTableRow(grid, "absent"), 0);

    // Edits: a duplicate and a new row in the spares; an emptied row goes.
    grid[0].keys = "";
    grid[3] = {"Phrase", "word", "to be"};
    grid[5] = {"Series", "anywhere", "a b"};
    EXPECT_EQ(applyKeysTableGrid(grid, 5, table), (KeysTableRow{"Series", "anywhere", "a b"}));
    EXPECT_EQ(table.rows(), (Rows{{"Phrase", "word", "to be"},
                                  {"Phrase", "word", "to be"},
                                  {"Series", "anywhere", "a b"}}));
    // A marked row without key text gives the default result.
    EXPECT_EQ(applyKeysTableGrid(grid, 0, table), (KeysTableRow{"Keys", "prefix", ""}));
    EXPECT_EQ(applyKeysTableGrid(grid, 99, table), (KeysTableRow{"Keys", "prefix", ""}));
}

}  // namespace
}  // namespace vrb

namespace vrb {
namespace {

TEST(KeysTableDialogModel, MarkOkAndThePageTakesTheResult) {
    KeysTable table;
    table.addKeysTableRow("Keys", "prefix", "lov");
    table.addKeysTableRow("Phrase", "word", "to be");
    KeysTableDialogModel dialog(table, "to be");
    EXPECT_EQ(dialog.marked(), 1);
    dialog.mark(20);  // outside the grid: the mark stays
    EXPECT_EQ(dialog.marked(), 1);
    dialog.rows[2] = {"anyKey", "sideways", "war peace"};
    dialog.mark(2);

    ConcordancePage page;
    page.modifier = "suffix";
    page.keyText = "to be";
    applyKeysTableResult(dialog.ok(table), page);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(page.keyChoice, "anyKey");
    EXPECT_EQ(page.modifier, "suffix") << "an unknown Modifier changes no button";
    EXPECT_EQ(page.keyText, "war peace");

    // A marked empty row gives the empty key.
    KeysTableDialogModel again(table, "");
    EXPECT_EQ(again.marked(), 3) << "the first row whose key text equals the key box";
    applyKeysTableResult(again.ok(table), page);
    EXPECT_EQ(page.keyText, "");
    EXPECT_EQ(page.keyChoice, "Keys");
    EXPECT_EQ(page.modifier, "prefix");

    page.keyText = "x";
    page.keyWords = true;
    const PageKey key = pageKeyOf(page);
    EXPECT_EQ(key.modifier, "") << "KeyWords: no Modifier button is selected";
    EXPECT_EQ(key.keyText, "x");
}

}  // namespace
}  // namespace vrb
