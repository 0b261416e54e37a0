/*
 * Tests that turn a 256-entry table of byte counts into letter grids and then render those grids.
 * FillLetterGrids pairs each character of the capital row with the character at the same position
 * in the small row, and gives each character of the third string a row of its own.
 * LetterFrequencyHtml and letterFrequencyText render the grids, and symbolCodeText formats the
 * code of one symbol.
 */
#include "statistics/letter_frequencies.h"

#include <gtest/gtest.h>

namespace vrb {
namespace {

// The table is indexed by byte value. Bytes not set here stay 0, which is how 'B' gets a count of
// "0" below.
std::array<int64_t, 256> counts() {
    std::array<int64_t, 256> d{};
    d['A'] = 1;
    d['a'] = 2;
    d['b'] = 3;
    d['.'] = 7;
    // This byte is above 127, so finding count 4 for "\xE9" below shows that string bytes index
    // the table as unsigned values.
    d[0xE9] = 4;
    return d;
}

TEST(LetterFrequencies, GridsHoldEveryLetterAndEveryOtherCharacter) {
    LetterGrids g = FillLetterGrids("AB", "ab", ".\xE9", counts());
    ASSERT_EQ(g.letters.size(), 2u);
    EXPECT_EQ(g.letters[0].capital, "A");
    EXPECT_EQ(g.letters[0].capitalCount, "1");
    EXPECT_EQ(g.letters[0].small, "a");
    EXPECT_EQ(g.letters[0].smallCount, "2");
    // A letter that never occurred keeps its row with 0.
    EXPECT_EQ(g.letters[1].capitalCount, "0");
    EXPECT_EQ(g.letters[1].smallCount, "3");
    ASSERT_EQ(g.others.size(), 2u);
    // Non-letter rows keep the order of the third string: '.' is row 0 and 0xE9 is row 1.
    EXPECT_EQ(g.others[1].symbol, "\xE9");
    EXPECT_EQ(g.others[1].count, "4");
    // A small row shorter than the capital row leaves the small cells empty.
    LetterGrids uneven = FillLetterGrids("AB", "a", "", counts());
    EXPECT_EQ(uneven.letters[1].small, "");
    // With an empty capital row there are no letter rows, whatever the small row holds.
    EXPECT_TRUE(FillLetterGrids("", "", "", counts()).letters.empty());
}

TEST(LetterFrequencies, HtmlDocument) {
    LetterGrids g = FillLetterGrids("AB", "ab", ".", counts());
    // Charset 238 gives "windows-1250". Each letter row is capital, count, small, count, and each
    // non-letter row is symbol and count.
    EXPECT_EQ(LetterFrequencyHtml(g, 238),
              "<HTML><HEAD>\n"
              "<TITLE>vrb letter frequencies</TITLE>\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">\n"
              "</HEAD><BODY>\n"
              "<table border cellspacing=0 cellpadding=5>\n"
              "<tr><th colspan=4 align=centre>LETTERS</th></tr>\n"
              "<tr><th>Capital</th><th>Frequency</th><th>Small</th><th>Frequency</th></tr>\n"
              "<tr><td>A</td><td>1</td><td>a</td><td>2</td></tr>\n"
              "<tr><td>B</td><td>0</td><td>b</td><td>3</td></tr>\n"
              "</table>\n"
              "<BR/>\n"
              "<table border cellspacing=0 cellpadding=5>\n"
              "<tr><th colspan=2 align=centre>NON-LETTERS</th></tr>\n"
              "<tr><th>Symbol</th><th>Frequency</th></tr>\n"
              "<tr><td>.</td><td>7</td>\n"
              "</table>\n"
              "</body></html>\n");
    // Charset 0 names code page 1252.
    EXPECT_NE(LetterFrequencyHtml(LetterGrids{}, 0).find("charset=windows-1252\">"),
              std::string::npos);
    // The text form keeps the same order as the HTML, with one tab-separated line per row under
    // the LETTERS and NON-LETTERS heads.
    EXPECT_EQ(letterFrequencyText(g), "LETTERS\nA\t1\ta\t2\nB\t0\tb\t3\nNON-LETTERS\n.\t7\n");
}

TEST(LetterFrequencies, SymbolCodes) {
    // The output is the decimal code, two spaces, then lowercase hex. "\xE9x" gives "233  e9", so
    // only the first byte counts, read unsigned.
    EXPECT_EQ(symbolCodeText("A"), "65  41");
    EXPECT_EQ(symbolCodeText("\xE9x"), "233  e9");
    EXPECT_EQ(symbolCodeText(""), "");
}

}  // namespace
}  // namespace vrb
