// The alphabet editor's model: counters under the row boxes, the grid view
// and its write-back, the codes box's key filter, the checks of "OK" in
// order with their texts, and the sample explanation.
#include "pages/alphabet_editor_model.h"

#include <gtest/gtest.h>

#include "alphabet/alphabet_file.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

// Counts use the codings row: '^' joins a character to the one before it. So "CHA" with "1^1" is 2
// symbols in 3 characters, and the counter shows "2/3". When symbols and characters are equal,
// only one number is shown.
TEST(AlphabetEditorModel, CountersCountSymbolsAndCharacters) {
    struct Case {
        const char* what;
        std::string capital, smaller, codings;
        RowCounters expected;
    };
    const Case cases[] = {
        {"one character per symbol", "ABC", "abc", "111", {"3", "3", "3"}},
        {"a digraph counts once and shows the characters",
         "CHA",
         "cha",
         "1^1",
         {"2/3", "2/3", "2/3"}},
        {"a caret in a ^ continuation drops a character from that row only",
         "O^A",
         "o\"a",
         "1^1",
         {"2/3", "2/3", "2/3"}},
        {"empty rows", "", "", "", {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so no row text carries over.
        AlphabetEditorModel m;
        m.capital = c.capital;
        m.smaller = c.smaller;
        m.codings = c.codings;
        const RowCounters got = m.counters();
        EXPECT_EQ(got.capital, c.expected.capital) << c.what;
        EXPECT_EQ(got.small, c.expected.small) << c.what;
        EXPECT_EQ(got.codes, c.expected.codes) << c.what;
    }
}

TEST(AlphabetEditorModel, GridShowsPositionsAndWritesBack) {
    AlphabetEditorModel m;
    // basedOn copies the default alphabet's rows but keeps the model's own name "Custom".
    m.basedOn(defaultAlphabet());
    EXPECT_EQ(m.name, "Custom") << "Based on keeps the user's name";
    // One grid row per symbol, plus kSpareGridRows empty rows for typing new symbols.
    EXPECT_EQ(m.gridRows(), 26 + kSpareGridRows);
    // The position column is 1-based.
    EXPECT_EQ(m.cell(0, kGridPosition), "1");
    EXPECT_EQ(m.cell(25, kGridCapital), "Z");
    EXPECT_EQ(m.cell(25, kGridSmall), "z");
    EXPECT_EQ(m.cell(25, kGridCodes), "1");
    EXPECT_EQ(m.cell(26, kGridCapital), "") << "a spare row";

    // Writing one byte into a filled cell replaces that character in place.
    m.setCell(0, kGridCapital, "\xC0");  // replace
    EXPECT_EQ(m.capital.substr(0, 2),
              "\xC0"
              "B");
    // Row 30 lies past the 26 small letters. The value is appended at the end, not padded out to
    // row 30, so the size becomes 27.
    m.setCell(30, kGridSmall, "!");  // past the end: appended
    EXPECT_EQ(m.smaller.back(), '!');
    EXPECT_EQ(m.smaller.size(), 27u);
    // Emptying a cell deletes that character, so the codings row shrinks to 25 while the other
    // rows stay at 26.
    m.setCell(1, kGridCodes, "");  // emptied: removed
    EXPECT_EQ(m.codings.size(), 25u);
    // Writes to the position column, or to a row index equal to gridRows(), are ignored, so the
    // capital row keeps 26 characters.
    m.setCell(2, kGridPosition, "9");            // the position column is not data
    m.setCell(m.gridRows(), kGridCapital, "Q");  // outside the grid
    EXPECT_EQ(m.capital.size(), 26u);
}

TEST(AlphabetEditorModel, CodesBoxTakesOnlyClassesAndMarks) {
    // Digits 0 to 6 and the listed marks pass the key filter. 7 to 9, letters, space, '-', '+',
    // '*' and '"' do not.
    for (char c : std::string("0123456#()./<>:^~")) EXPECT_TRUE(isCodingsCharacter(c)) << c;
    for (char c : std::string("789aZ -+*\"")) EXPECT_FALSE(isCodingsCharacter(c)) << c;
}

// Each failing case passes every earlier check, so its message shows that the checks run in this
// order. A failure both returns the message and shows it once through the host, and it adds
// nothing to the set. A success adds the alphabet unchanged.
TEST(AlphabetEditorModel, OkRunsTheChecksInOrder) {
    struct Case {
        const char* what;
        Alphabet alphabet;
        std::string message;  // empty: accepted
    };
    const std::string az = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    // "CHA\xC2" against "1^12": the lengths are compared character for character, and 4 codes
    // match 4 characters even though CH is one symbol.
    const Case cases[] = {
        {"no name", {"", "A", "a", "1", ""}, "The alphabet needs a name"},
        {"empty capital row", {"X", "", "a", "1", ""}, "capital box is empty"},
        {"empty codes row", {"X", "A", "a", "", ""}, "codings box is empty"},
        {"26 capitals against 25 codes",
         {"X", az, lower, std::string(25, '1'), ""},
         "the lengths of the capital box and codings box differ"},
        {"continuation mark at the start",
         {"X", "AB", "ab", "^1", ""},
         "The codes cannot begin with a continuation mark (^ or ~)"},
        {"duplicate", {"X", "AA", "bc", "11", ""}, "a duplicate symbol (A) has been found"},
        {"digraph and variant", {"Welshish", "CHA\xC2", "cha\xE2", "1^12", ""}, ""},
        {"name with & and <", {"a&b<c", az, lower, std::string(26, '1'), ""}, ""},
    };
    for (const Case& c : cases) {
        testing::RecordingHost host;
        // A fresh host and set for each case, so the message and size checks see only that case.
        AlphabetSet set;
        const EditorCheck check = acceptEditorAlphabet(c.alphabet, set, host);
        EXPECT_EQ(check.ok, c.message.empty()) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty()) << c.what;
            ASSERT_EQ(set.size(), 1u) << c.what;
            EXPECT_EQ(set.at(0), c.alphabet) << c.what;
        } else {
            EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_TRUE(set.empty()) << c.what << ": nothing added";
        }
    }
}

TEST(AlphabetEditorModel, AnAlphabetTooLargeForTheAutomatonIsRefused) {
    // Every symbol a long multi-character form: the generated program
    // outgrows the automaton's 50,000 cells.
    Alphabet big{"Big", "", "", "", ""};
    // 500 symbols, each 28 letters plus a 2-character tail. The codings "1" followed by 29 '~'
    // make each symbol one 30-character form, so each row holds 15,000 characters.
    for (int i = 0; i < 500; ++i) {
        std::string capital;
        std::string small;
        for (int j = 0; j < 28; ++j) {
            capital += static_cast<char>('A' + (i + j) % 26);
            small += static_cast<char>('a' + (i * 7 + j) % 26);
        }
        // Two distinct trailing characters make every form unique.
        const std::string tail{static_cast<char>(33 + i % 90), static_cast<char>(48 + i / 90)};
        big.capital += capital + tail;
        big.smaller += small + tail;
        big.codings += "1" + std::string(29, '~');
    }
    testing::RecordingHost host;
    AlphabetSet set;
    // All the earlier checks pass, so only the size check refuses this alphabet.
    const EditorCheck check = acceptEditorAlphabet(big, set, host);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message, "Alphabet is too large");
    EXPECT_TRUE(set.empty());
}

// A Welsh-style digraph sorts as one letter after its lead letter's run:
// "ch" is a letter of its own between C and D, so "chwarae" follows "cyw".
TEST(AlphabetEditorModel, SampleExplanationCutsAndSortsWords) {
    // The '^' at index 3 joins C and H, giving A, C, CH, D, … with CH as symbol 3. C sorts before
    // CH and CH before D, so cyw, chwarae, dew.
    const Alphabet welshish{"W", "ACCHDEHRWY", "acchdehrwy", "111^111111", ""};
    const std::string text = explainSample(welshish, "chwarae cyw dew");
    EXPECT_NE(text.find("  ch     symbol 3 (CH ch), class 1, group 4, small\n"), std::string::npos)
        << text;
    // A space is shown as \x20 and is classed as no letter.
    EXPECT_NE(text.find("  \\x20   no letter (type 0)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("In alphabetical order: cyw chwarae dew\n"), std::string::npos) << text;

    // The same rows read from the library file give the same order.
    AlphabetSet set;
    testing::RecordingHost host;
    ASSERT_EQ(loadAlphabetFile(VRB_RESOURCES "/vrb.dat", false, set, host).status,
              AlphabetFileStatus::Loaded);
    const Alphabet* welsh = set.find("Welsh");
    ASSERT_NE(welsh, nullptr);
    // The library's Welsh alphabet treats LL the same way CH is treated above, so "lon" sorts
    // before "llan".
    const std::string fromLibrary = explainSample(*welsh, "llan lon chwarae cyw");
    EXPECT_NE(fromLibrary.find("In alphabetical order: cyw chwarae lon llan\n"), std::string::npos)
        << fromLibrary;

    // When the alphabet fails its checks, the explanation is just the check's message with a line
    // end.
    const Alphabet broken{"B", "AB", "ab", "1", ""};
    EXPECT_EQ(explainSample(broken, "ab"),
              "the lengths of the capital box and codings box differ\n");
}

}  // namespace
}  // namespace vrb
