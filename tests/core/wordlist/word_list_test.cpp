/*
 * Tests for the word-list writer. `WriteWordList` turns a `WordTable` and `WordListSettings` into
 * a plain body and an HTML page that wraps the same body. The tests cover the four layouts, line
 * breaking at the width, empty and oversized input, the parsing of the width option, the heading
 * text and writing to files. The helpers `write` and `lines` turn the streamed output into strings
 * and lines so the layout can be compared character by character.
 */
#include "wordlist/word_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scan/word_order.h"
#include "wordlist/word_table.h"

namespace vrb {
namespace {

// Writes the table with the settings; returns the plain form and fills html.
std::string write(WordTable table, const WordListSettings& s, std::string* html = nullptr) {
    // Both streams are always passed, so the HTML form is built even when the caller does not ask
    // for it.
    std::ostringstream plain, h;
    WriteWordList(table, s, &plain, &h);
    if (html) *html = h.str();
    return plain.str();
}

// `getline` drops the empty piece after a final newline, so "a\n" gives one line and empty text
// gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

TEST(WordList, ColumnsLeftAlignedBreaksAfterTheItemThatPassesTheWidth) {
    // Frequencies up to 12 give F = 2, longest word 7 gives C = 10: items of
    // 13 characters, and the line breaks after the seventh (91 > 80).
    std::vector<std::string> words = {"a",      "bb",      "ccc", "dddd", "eeeee",
                                      "ffffff", "ggggggg", "hh",  "i"};
    std::vector<int32_t> freqs = {1, 5, 12, 1, 1, 1, 1, 5, 1};
    WordListSettings s;
    s.longestWord = 7;
    std::string plain = write(WordTable(words, freqs), s);
    auto ls = lines(plain);
    ASSERT_EQ(ls.size(), 2u);
    // Every item takes 3 + C = 13 characters: the frequency right-aligned in F = 2, a blank, then
    // the word padded to C.
    EXPECT_EQ(ls[0].size(), 7u * 13u);
    EXPECT_EQ(ls[0].substr(0, 39), " 1 a          5 bb        12 ccc       ");
    // The last line keeps the padding of its items, so it is 2 × 13 characters long.
    EXPECT_EQ(ls[1], " 5 hh         1 i         ");
    EXPECT_EQ(plain.back(), '\n');  // the final break
}

TEST(WordList, LayoutsWithAndWithoutFrequencies) {
    const WordTable table({"to", "be", "or"}, {120, 3, 7});
    struct Case {
        int layout;
        bool frequencies;
        const char* expected;  // comment: what the row catches
    } cases[] = {
        // the word padded to C = 5 (longest word 2), no frequencies
        {kColumnsLeftAligned, false, "to   be   or   \n"},
        // frequency width 2, not F: the three-digit frequency pushes its item wider
        {kColumnsRightAligned, true, "   120 to    3 be    7 or\n"},
        {kColumnsRightAligned, false, "   to   be   or\n"},
        // the separator after every item, the last one included
        {kPacked, true, "120 to, 3 be, 7 or, \n"},
        {kPacked, false, "to, be, or, \n"},
        // no break check and no empty line at the end
        {kOneColumn, true, "120 to\n 3 be\n 7 or\n"},
        {kOneColumn, false, "to\nbe\nor\n"},
    };
    for (const Case& c : cases) {
        WordListSettings s;
        s.layout = c.layout;
        s.frequencies = c.frequencies;
        s.longestWord = 2;
        // The layout name is printed on failure, so the failing row can be identified.
        EXPECT_EQ(write(table, s), c.expected) << kWordListLayoutNames[c.layout];
    }
}

TEST(WordList, PackedEndsEveryLineWithTheSeparator) {
    std::vector<std::string> words(12, "abcdefghij");
    WordListSettings s;
    s.layout = kPacked;
    s.frequencies = false;
    s.width = 30;
    auto ls = lines(write(WordTable(words, std::vector<int32_t>(12, 1)), s));
    ASSERT_EQ(ls.size(), 4u);  // 3 items of 12 characters pass 30
    for (const auto& l : ls) {
        // Each item is the 10-letter word plus ", ", which is 12 characters, so three items reach
        // 36 > 30 and the line breaks there.
        EXPECT_EQ(l, "abcdefghij, abcdefghij, abcdefghij, ");
    }
}

TEST(WordList, HtmlFormWrapsTheSameBody) {
    WordListSettings s;
    s.layout = kOneColumn;
    s.charsetName = "windows-1250";
    std::string html;
    std::string plain = write(WordTable({"a<b"}, {4}), s, &html);
    // A one-digit frequency still fills a field of 2, so a blank comes first.
    EXPECT_EQ(plain, " 4 a<b\n");
    EXPECT_EQ(html,
              "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
              "charset=windows-1250\">\n</HEAD><BODY><PRE>\n 4 a<b\n</PRE></BODY></HTML>\n");
}

// Every layout gives an empty plain form and an HTML page with only its head and an empty PRE
// block, with the charset name inserted as given.
TEST(WordList, EmptySourceWritesNoItems) {
    for (int layout = 0; layout < kWordListLayoutCount; ++layout) {
        WordListSettings s;
        s.layout = layout;
        s.charsetName = "x";
        std::string html;
        EXPECT_EQ(write(WordTable(), s, &html), "");
        EXPECT_EQ(html,
                  "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                  "charset=x\">\n</HEAD><BODY><PRE>\n</PRE></BODY></HTML>\n");
    }
}

TEST(WordList, HugeWordsAndFrequenciesAreWrittenWhole) {
    const std::string huge(25000, 'w');
    for (int layout = 0; layout < kWordListLayoutCount; ++layout) {
        WordListSettings s;
        s.layout = layout;
        s.longestWord = 25000;
        // `INT32_MAX` has 10 digits, which makes F = 10 for every row of the table, including "x"
        // with frequency 1.
        std::string plain = write(WordTable({huge, "x"}, {INT32_MAX, 1}), s);
        EXPECT_NE(plain.find(huge), std::string::npos) << layout;
        EXPECT_NE(plain.find("2147483647"), std::string::npos) << layout;
    }
    WordListSettings s;  // left aligned: 10 + 1 + 25003 characters per item
    s.longestWord = 25000;
    auto ls = lines(write(WordTable({huge, "x"}, {INT32_MAX, 1}), s));
    // Each item is wider than 80, so the line breaks after every item and two items give two
    // lines.
    ASSERT_EQ(ls.size(), 2u);
    // The word is padded to C = longestWord + 3 = 25003, the same rule that gives C = 10 for 7 and
    // C = 5 for 2.
    EXPECT_EQ(ls[1].size(), 10u + 1u + 25003u);
}

TEST(WordList, WidthOption) {
    struct {
        const char* text;
        int width;
    } cases[] = {
        {"120", 120}, {" 40", 40}, {"+7", 7},
        {"60px", 60}, {"0", 80},   {"-5", 80},
        {"abc", 80},  {"", 80},    {"99999999999999999999", INT32_MAX},
    };
    // The width is read from leading digits after optional blanks or '+', stopping at the first
    // other character. Values below 1, text that is not a number and empty text fall back to 80,
    // and overflow is held at `INT32_MAX`.
    for (const auto& c : cases) EXPECT_EQ(wordListWidth(c.text), c.width) << c.text;
    // A width below 1 given directly behaves as 80 too.
    WordListSettings s;
    s.width = 0;
    s.frequencies = false;
    s.longestWord = 7;  // items of 10: the break comes after the ninth (90 > 80)
    auto ls =
        lines(write(WordTable(std::vector<std::string>(10, "w"), std::vector<int32_t>(10, 1)), s));
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].size(), 90u);
}

TEST(WordList, Headings) {
    // The All source prints only the total. The other sources print "count/total" unless the two
    // are equal. KeyWords is tagged in parentheses and Filtered is tagged without them.
    EXPECT_EQ(wordListHeading(WordListSource::All, 5, 10, 3), "Word List:  10 words");
    EXPECT_EQ(wordListHeading(WordListSource::KeyWords, 3, 10, 3),
              "Word List:  3/10 words (KeyWords)");
    EXPECT_EQ(wordListHeading(WordListSource::KeyWords, 10, 10, 10),
              "Word List:  10 words (KeyWords)");
    EXPECT_EQ(wordListHeading(WordListSource::Filtered, 4, 10, 0),
              "Word List:  4/10 words Filtered");
    EXPECT_EQ(wordListHeading(WordListSource::Filtered, 10, 10, 0),
              "Word List:  10 words Filtered");
    EXPECT_EQ(wordListHeading(WordListSource::KeyWords, 0, 10, 0),
              "Word List:  0/10 words (KeyWords)");
}

TEST(WordList, FilesAreWrittenAndAMissingFolderFailsOnlyItsForm) {
    namespace fs = std::filesystem;
    // The process id keeps directories of concurrent test runs apart.
    fs::path dir = fs::temp_directory_path() / ("vrb_wordlist_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WordListSettings s;
    s.layout = kOneColumn;
    s.frequencies = false;
    // Given ranks {1, 0}, the output lists "a" before "b", so the lines follow the ranks and not
    // the input position.
    WordTable t({"b", "a"}, {1, 2}, {1, 0});
    EXPECT_TRUE(WriteWordListFiles(t, s, (dir / "plain.txt").string(), (dir / "w.htm").string()));
    std::ifstream in(dir / "plain.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "a\nb\n");
    WordTable t2({"c"}, {1});
    // A missing folder fails only the HTML form. The call returns false, yet the plain file is
    // still rewritten, as the next check shows.
    EXPECT_FALSE(WriteWordListFiles(t2, s, (dir / "plain.txt").string(),
                                    (dir / "missing" / "w.htm").string()));
    std::ifstream again(dir / "plain.txt");
    std::stringstream text2;
    text2 << again.rdbuf();
    EXPECT_EQ(text2.str(), "c\n");
    // `EXPECT` checks do not abort, so the directory is removed even after a failed check.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vrb
