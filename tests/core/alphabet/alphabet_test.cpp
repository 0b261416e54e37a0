/*
 * Tests the alphabet functions. splitSymbols turns the capital, smaller and codings rows into
 * symbols by their continuation marks; validateAlphabet and validateSymbols give error numbers and
 * messages. The tests also cover the group numbering of codings, AlphabetSet's name order and
 * lookup, and isCapless. Tables of cases run under SCOPED_TRACE so that a failure names its case.
 * RecordingHost collects the messages a check reports, which lets the tests tell a check that
 * speaks from a quiet one.
 */
#include "alphabet/alphabet.h"

#include <gtest/gtest.h>

#include "alphabet/alphabet_set.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using Strings = std::vector<std::string>;

// A ^ or ~ in the codings row joins that position to the symbol before it. A ^ in a letter row
// under a ^ coding adds no character to that row, so O^ over 1^ gives O. Under ~, or at a position
// coded 1, the ^ is a character of its own.
TEST(SplitSymbols, ContinuationMarksJoinPositions) {
    struct Case {
        const char* what;
        std::string capital, smaller, codings;
        Strings capitals, smalls, codes;
    };
    const Case cases[] = {
        {"digraph", "CH", "ch", "1^", {"CH"}, {"ch"}, {"1^"}},
        {"pair then single", "ABC", "abc", "1^1", {"AB", "C"}, {"ab", "c"}, {"1^", "1"}},
        {"caret under ^ means no character in that row only",
         "O^",
         "o\"",
         "1^",
         {"O"},
         {"o\""},
         {"1^"}},
        {"caret under ~ is a character", "O^", "o^", "1~", {"O^"}, {"o^"}, {"1~"}},
        {"caret at a lead position is a character",
         "^A",
         "^a",
         "11",
         {"^", "A"},
         {"^", "a"},
         {"1", "1"}},
        {"mixed marks continue one symbol", "SCH", "s^h", "1^~", {"SCH"}, {"sh"}, {"1^~"}},
        {"variant letter",
         "A\xC4"
         "B",
         "a\xE4"
         "b",
         "121",
         {"A", "\xC4", "B"},
         {"a", "\xE4", "b"},
         {"1", "2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares all three lists, so a mark must join or split the capital, small and
        // coding lists alike.
        const SymbolLists lists = splitSymbols(c.capital, c.smaller, c.codings);
        EXPECT_EQ(lists.capitals, c.capitals);
        EXPECT_EQ(lists.smalls, c.smalls);
        EXPECT_EQ(lists.codings, c.codes);
    }
}

// The smaller row is empty and the capital row is one short, yet two codings give two symbols;
// each missing form comes out as an empty string.
TEST(SplitSymbols, ShortRowsGiveEmptyFormsInsteadOfReadingPastTheEnd) {
    const SymbolLists lists = splitSymbols("A", "", "11");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.capitals, (Strings{"A", ""}));
    EXPECT_EQ(lists.smalls, (Strings{"", ""}));
}

// error is the number of the failing check, 0 when all pass, and message is empty when nothing
// should be reported.
TEST(ValidateAlphabet, EachCheckReportsItsOwnMessage) {
    struct Case {
        int error;
        std::string capital, smaller, codings, message;
    };
    const Case cases[] = {
        {0, "ABC", "abc", "1^1", ""},
        {1, "", "a", "1", "capital box is empty"},
        {2, "A", "", "1", "smaller box is empty"},
        {3, "A", "a", "", "codings box is empty"},
        {4, "AB", "a", "11", "the lengths of the capital box and smaller box differ"},
        {5, "AB", "ab", "1", "the lengths of the capital box and codings box differ"},
        // Checks 6 and 7 cannot fail on split rows; they are covered below.
        {8, "AA", "bc", "11", "a duplicate symbol (A) has been found"},
        {8, "AB", "aa", "11", "a duplicate symbol (a) has been found"},
        // A capital form equal to another symbol's small form.
        {8, "Ab", "bc", "11", "a duplicate symbol (b) has been found"},
        // Carets in CH^/ch^ make the rows one symbol of CH and ch: no duplicate.
        {0, "CH^", "ch^", "1^^", ""},
        {0, "AB", "AB", "11", ""},  // capless: equal forms are not duplicates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capital + "/" + c.smaller + "/" + c.codings);
        testing::RecordingHost host;
        // true asks for the failure to be reported to host.
        const AlphabetCheck check = validateAlphabet(c.capital, c.smaller, c.codings, true, host);
        EXPECT_EQ(check.error, c.error);
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty());
        } else {
            EXPECT_EQ(host.messages, Strings{c.message});
        }
        // The overload without a host must give the same error number as the reporting call.
        EXPECT_EQ(validateAlphabet(c.capital, c.smaller, c.codings).error, c.error);
    }
}

// The host keeps its messages across calls: the quiet call with false adds nothing, so the count
// stays at 1.
TEST(ValidateAlphabet, ChecksRunInOrderAndQuietModeShowsNothing) {
    testing::RecordingHost host;
    // Everything is wrong: the first check wins.
    EXPECT_EQ(validateAlphabet("", "", "", true, host).error, kCapitalEmpty);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(validateAlphabet("AB", "a", "1", false, host).error, kCapitalSmallerLengths);
    EXPECT_EQ(host.messages.size(), 1u);
    // On success, the check returns the split symbols: ACH over 11^ gives A and CH.
    const AlphabetCheck ok = validateAlphabet("ACH", "ach", "11^", false, host);
    EXPECT_EQ(ok.error, kAlphabetValid);
    EXPECT_EQ(ok.symbols.capitals, (Strings{"A", "CH"}));
}

// The length checks on lists that are already split: first two capitals against one small, then,
// once the smalls match, two capitals against one coding; each failure adds its own message in
// order.
TEST(ValidateSymbols, SymbolicLengthChecks) {
    testing::RecordingHost host;
    SymbolLists lists{{"A", "B"}, {"a"}, {"1", "1"}};
    EXPECT_EQ(validateSymbols(lists, true, host).error, kCapitalSmallerSymbols);
    lists.smalls.push_back("b");
    lists.codings.pop_back();
    EXPECT_EQ(validateSymbols(lists, true, host).error, kCapitalCodingsSymbols);
    EXPECT_EQ(host.messages,
              (Strings{"the symbolic lengths of the capital box and smaller box differ",
                       "the symbolic lengths of the capital box and codings box differ"}));
}

// The forms are compared in symbol order, capital then small: A a B b C a. The second a is met
// before the repeated B at index 3, so a is reported.
TEST(ValidateSymbols, ReportsTheFirstDuplicateInSymbolOrder) {
    testing::RecordingHost host;
    // List of forms: A a B b C a  -> the first equal pair is (a, a).
    SymbolLists lists{{"A", "B", "C", "B"}, {"a", "b", "a", "b"}, {"1", "1", "1", "1"}};
    const AlphabetCheck check = validateSymbols(lists, true, host);
    EXPECT_EQ(check.error, kDuplicateSymbol);
    EXPECT_EQ(check.duplicate, "a");
}

// The default alphabet has 26 symbols, each coded alone, so symbol k (counted from 1) is in group
// k+1 and leads its own group. The value functions are pinned at capitalValue(1) = 10 and
// smallValue(26) = 261, and symbolOfValue maps 261 back to 26.
TEST(Numbering, RomanValuesAndGroups) {
    const Alphabet roman = defaultAlphabet();
    const SymbolLists lists = splitSymbols(roman.capital, roman.smaller, roman.codings);
    ASSERT_EQ(lists.size(), 26u);
    const std::vector<int> groups = groupNumbers(lists.codings);
    const std::vector<int> leaders = groupLeaders(lists.codings);
    for (int k = 1; k <= 26; ++k) {
        EXPECT_EQ(groups[k - 1], k + 1);
        EXPECT_EQ(leaders[k - 1], k);
    }
    EXPECT_EQ(capitalValue(1), 10);
    EXPECT_EQ(smallValue(26), 261);
    EXPECT_EQ(symbolOfValue(261), 26);
    EXPECT_TRUE(isSmallValue(261));
    EXPECT_FALSE(isSmallValue(260));
}

// A coding of 2 joins the group of the symbol before it and shares its leader: in {1, 2, 1} the
// second symbol takes group 2 and leader 1 with the first, and the third opens group 3. A leading
// 2 has no group before it and takes the counter's start, group 1.
TEST(Numbering, VariantLettersJoinTheGroupBeforeThem) {
    struct Case {
        const char* what;
        Strings codings;
        std::vector<int> groups, leaders;
    };
    const Case cases[] = {
        {"A Ä B", {"1", "2", "1"}, {2, 2, 3}, {1, 1, 3}},
        {"two variants", {"1", "2", "2", "3"}, {2, 2, 2, 3}, {1, 1, 1, 4}},
        {"multi-character symbol coded 2^ starts its own group", {"1", "2^"}, {2, 3}, {1, 2}},
        {"variant first keeps the counter's start", {"2", "2", "1"}, {1, 1, 2}, {1, 1, 3}},
        {"delimiter classes count like letters", {"1", "<", ":", ":"}, {2, 3, 4, 5}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(groupNumbers(c.codings), c.groups);
        EXPECT_EQ(groupLeaders(c.codings), c.leaders);
    }
}

// ensureDefault adds the default alphabet only to an empty set. add keeps the names in byte order,
// so Rom comes before Roman and the name starting with byte 0xC9 comes last. Adding an existing
// name replaces that entry, leaving 5 in all. chooserSelection gives the name's index, 0 for a
// missing name and -1 on an empty set.
TEST(AlphabetSet, KeepsNamesInByteOrderAndReplacesByName) {
    AlphabetSet set;
    set.ensureDefault();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at(0), defaultAlphabet());
    EXPECT_EQ(set.at(0).name, "Roman");
    EXPECT_EQ(set.at(0).hint, "");

    set.add("Greek", "AB", "ab", "11", "");
    set.add("Rom", "X", "x", "1", "prefix sorts first");
    set.add("\xC9tude", "E", "e", "1", "");  // byte 0xC9 sorts after ASCII
    set.add("English", "ABC", "abc", "111", "");
    set.add("Roman", "AB", "ab", "1^", "replaced");
    EXPECT_EQ(set.names(), (Strings{"English", "Greek", "Rom", "Roman", "\xC9tude"}));
    ASSERT_NE(set.find("Roman"), nullptr);
    EXPECT_EQ(set.find("Roman")->hint, "replaced");
    EXPECT_EQ(set.find("Roman")->codings, "1^");
    EXPECT_EQ(set.find("Missing"), nullptr);

    set.ensureDefault();  // not empty: nothing added
    EXPECT_EQ(set.size(), 5u);
    EXPECT_EQ(set.chooserSelection("Greek"), 1);
    EXPECT_EQ(set.chooserSelection("Missing"), 0);
    EXPECT_TRUE(set.remove("Greek"));
    EXPECT_FALSE(set.remove("Greek"));
    // With Greek gone, the order is English, Rom, Roman and the last name, so Rom moves to index
    // 1.
    EXPECT_EQ(set.indexOf("Rom"), 1);
    set.clear();
    EXPECT_EQ(set.chooserSelection("Roman"), -1);
}

// An alphabet is capless when its capital and smaller rows are equal.
TEST(Alphabet, CaplessMeansEqualRows) {
    EXPECT_TRUE((Alphabet{"Hebrew", "\xE0\xE1", "\xE0\xE1", "11", ""}).isCapless());
    EXPECT_FALSE(defaultAlphabet().isCapless());
}

}  // namespace
}  // namespace vrb
