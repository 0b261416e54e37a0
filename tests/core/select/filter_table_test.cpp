/*
 * Tests the reference filter. ValidateFilter checks an expression of letter-operator-value clauses
 * joined by & and lists their letters. patternListMatches and rangeListPasses test one value
 * against a comma list of wildcard patterns or of numeric ranges. ApplyFilter resets the select
 * and stop tables and writes the clauses of a non-empty valid expression into select row 0.
 * PositionPasses and PositionMayPass test a position's per-letter values against a table whose
 * enabled rows are alternatives. A final sweep checks that validation and application agree on
 * every short text.
 */
#include "select/filter_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/recording_host.h"

namespace vrb {
namespace {

using Values = std::array<std::string, 256>;

// Entries not named hold one blank, so an untested letter still has a non-empty value; the byte is
// taken as unsigned, so letters above 127 index the upper half of the array.
Values valuesOf(std::initializer_list<std::pair<char, std::string>> pairs) {
    Values v;
    v.fill(" ");
    for (const auto& [letter, value] : pairs) v[static_cast<unsigned char>(letter)] = value;
    return v;
}

struct ValidationCase {
    const char* text;
    bool valid;
    const char* letters;  // checked only for valid expressions
    const char* why;
};

TEST(ValidateFilter, ExpressionLanguage) {
    // A clause is a capital or special letter, an operator that may be preceded by !, and a value,
    // at least three characters in all; one trailing & is allowed but empty clauses are not.
    // Pattern lists may end with a comma but may not start with one or hold two in a row. A range
    // item is a signed number, *, anything after a leading -, or a number, a -, and an upper bound
    // that may be empty, * or -1 but not -2. Values of # and / are not checked.
    const ValidationCase cases[] = {
        {"", true, "", "empty expression"},
        {"A", false, "", "one character"},
        {"A:", false, "", "two characters"},
        {"A:x", true, "A", "shortest clause"},
        {"A:x&", true, "A", "trailing & accepted"},
        {"A:x&B", false, "", "final clause shorter than three characters"},
        {"a:x", false, "", "lower-case letter"},
        {"A :x", false, "", "blank before the operator"},
        {"A:x y", true, "A", "blank inside a value is part of it"},
        {"A:&B:x", true, "AB", "empty value in the middle"},
        {"A:x&A:y", true, "AA", "duplicates kept in clause order"},
        {"A!:Ham*&L=100-*", true, "AL", "negated pattern and open range"},
        {"#:x&$=1&~#&@/r&%!/r", true, "#$~@%", "special letters and every operator"},
        {"A!#", true, "A", "!# with empty value"},
        {"A!x", false, "", "! followed by no operator"},
        {"A?x", false, "", "unknown operator"},
        {"A:x&&B:y", false, "", "empty clause"},
        {"&A:x", false, "", "leading &"},
        {"A:,x", false, "", "pattern list with leading comma"},
        {"A:x,,y", false, "", "pattern list with two commas in a row"},
        {"A:x,", true, "A", "pattern list with trailing comma"},
        {"A=3-", true, "A", "range with empty upper bound"},
        {"A=-", true, "A", "range item beginning with -"},
        {"A=-junk", true, "A", "anything after a leading -"},
        {"A=+7", true, "A", "signed number"},
        {"A=*", true, "A", "star"},
        {"A=*-5", false, "", "lower bound must be a number"},
        {"A=1-x", false, "", "upper bound neither number nor *"},
        {"A=1--2", false, "", "upper bound -2 rejected"},
        {"A=1--1", true, "A", "upper bound -1 accepted"},
        {"A=1-*", true, "A", "open upper bound"},
        {"B=1,3-5", true, "B", "range list"},
        {"A=1,", true, "A", "range list with trailing comma"},
        {"A=,1", false, "", "range list with leading comma"},
        {"A=x", false, "", "not a number"},
        {"A=1,x", false, "", "bad item after a good one"},
        {"A#a,,b&B/,", true, "AB", "ignore and regexp kinds take any value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " (" + c.why + ")");
        FilterValidation result = ValidateFilter(c.text);
        EXPECT_EQ(result.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(result.letters, c.letters);
        }
    }
}

struct MatchCase {
    const char* value;
    const char* list;
    bool passes;
    const char* why;
};

// * matches any run of bytes, including none, and ? matches exactly one byte; matching is
// case-sensitive, byte by byte, and must cover the whole value. An empty list or a leading comma
// matches nothing, while an empty item between commas is skipped so a later item can still match.
// Matching "*abd" against "abcabd" needs a retry after the partial match at the first "ab".
TEST(PatternList, WildcardItems) {
    const MatchCase cases[] = {
        {"Hamlet", "Ham*", true, "prefix pattern"},
        {"Ham", "Ham*", true, "star matches nothing"},
        {"ham", "Ham*", false, "case differs"},
        {"Ophelia", "Hamlet,Ophelia", true, "second item"},
        {"Horatio", "Hamlet,Ophelia", false, "no item"},
        {"x", "", false, "empty list matches nothing"},
        {"x", ",x", false, "leading comma matches nothing"},
        {"y", "x,,y", true, "empty item skipped, later item tried"},
        {"", "x,", false, "empty item after comma matches nothing"},
        {"", "*", true, "star matches the empty value"},
        {"abc", "a?c", true, "? one byte"},
        {"ac", "a?c", false, "? not zero bytes"},
        {"aXbYc", "a*b*c", true, "two stars"},
        {"abcabd", "*abd", true, "backtracking over a partial match"},
        {"abcabc", "*abd", false, "no match after backtracking"},
        {"\xe9t\xe9", "?t\xe9", true, "bytes above 127"},
        {"Hamlet", "Hamle", false, "whole value must match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " ~ " + c.list + " (" + c.why + ")");
        EXPECT_EQ(patternListMatches(c.value, c.list), c.passes);
    }
}

// A value is read as its leading signed number after blanks, or 0 when it has no digits, so "12b"
// is 12 and "Act 2" is 0. An empty list, a leading comma, * or an item starting with - passes
// everything, the opposite of pattern lists. A missing upper bound counts as 0, so "3-" passes
// nothing; an upper bound of -1 means no limit, and "1--2" passes nothing. A 26-digit run still
// passes 1-*, while its negative fails.
TEST(RangeList, NumbersAndItems) {
    const MatchCase cases[] = {
        {"1", "1,3-5", true, "single number"},
        {"2", "1,3-5", false, "gap"},
        {"3", "1,3-5", true, "lower bound"},
        {"4", "1,3-5", true, "inside"},
        {"5", "1,3-5", true, "upper bound"},
        {"6", "1,3-5", false, "above"},
        {"7", "+7", true, "signed item"},
        {"whatever", "-", true, "item beginning with - passes all"},
        {"3", "3-", false, "3 to 0 passes nothing"},
        {"0", "3-", false, "3 to 0 passes nothing"},
        {"12b", "12", true, "value read as leading number"},
        {"Act 2", "0", true, "value without leading digits is 0"},
        {"   42", "40-50", true, "leading blanks skipped (padded line numbers)"},
        {"-4", "-5", true, "leading - item passes all"},
        {"100", "100-*", true, "open range lower bound"},
        {"99", "100-*", false, "below open range"},
        {"100000", "100--1", true, "upper bound -1 means none"},
        {"5", "1--2", false, "upper bound -2 passes nothing"},
        {"5", "", true, "empty list passes all"},
        {"5", ",9", true, "leading comma passes all"},
        {"5", "*", true, "star"},
        {"5", "x", false, "not a number passes nothing"},
        {"5", "*-9", false, "lower bound not a number"},
        {"5", "1-x", false, "upper bound not a number"},
        {"99999999999999999999999999", "1-*", true, "long digit run does not overflow"},
        {"-99999999999999999999999999", "1-*", false, "long negative run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + c.list + " (" + c.why + ")");
        EXPECT_EQ(rangeListPasses(c.value, c.list), c.passes);
    }
}

// Both tables start with one row and every row flag set. Select holds * under Pattern and under
// L's Formula; stop holds zzzz under Pattern and 0 under L's Formula. Reading row 9 shows that at
// least ten rows are stored.
TEST(FilterTables, InitialContents) {
    auto tables = std::make_unique<FilterTables>();
    EXPECT_FALSE(tables->filtered);
    for (const FilterTable* t : {&tables->select, &tables->stop}) {
        EXPECT_EQ(t->rowCount, 1);
        for (bool enabled : t->rowEnabled) EXPECT_TRUE(enabled);
    }
    EXPECT_EQ(tables->select.kindOf('A'), kFilterPattern);
    EXPECT_EQ(tables->select.kindOf('L'), kFilterFormula);
    EXPECT_EQ(tables->select.patternOf(9, 'A'), "*");
    EXPECT_EQ(tables->select.patternOf(0, 'L'), "*");
    EXPECT_EQ(tables->stop.kindOf('Z'), kFilterPattern);
    EXPECT_EQ(tables->stop.kindOf('L'), kFilterFormula);
    EXPECT_EQ(tables->stop.patternOf(3, 'Z'), "zzzz");
    // In the check below, L's value 7 is not 0, so the single stop row fails and PositionPasses
    // returns false.
    EXPECT_EQ(tables->stop.patternOf(0, 'L'), "0");

    // The initial stop row lets an ordinary position go on.
    EXPECT_FALSE(PositionPasses(tables->stop, valuesOf({{'B', "Gen"}, {'L', "  7"}}), "BL"));
}

// A later clause on the same letter replaces both its kind and its value, = gives Formula and !=
// gives NotFormula. Each letter without a clause is reset to Pattern *, L included, and the stop
// table is emptied to zero rows.
TEST(ApplyFilter, BuildsSelectTableAndResetsStop) {
    auto tables = std::make_unique<FilterTables>();
    testing::RecordingHost host;
    ASSERT_TRUE(ApplyFilter("A:x&B=1-3&A!=7&C/re", *tables, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(tables->select.rowCount, 1);
    EXPECT_EQ(tables->select.kindOf('A'), kFilterNotFormula);  // later clause wins
    EXPECT_EQ(tables->select.patternOf(0, 'A'), "7");
    EXPECT_EQ(tables->select.kindOf('B'), kFilterFormula);
    EXPECT_EQ(tables->select.patternOf(0, 'B'), "1-3");
    EXPECT_EQ(tables->select.kindOf('C'), kFilterNotRegExpression);
    EXPECT_EQ(tables->select.kindOf('L'), kFilterPattern);  // reset, not the initial Formula
    EXPECT_EQ(tables->select.patternOf(0, 'L'), "*");
    EXPECT_EQ(tables->stop.rowCount, 0);
    EXPECT_EQ(tables->stop.patternOf(0, 'L'), "*");
}

// A text that is too short is reported as BAD FILTER and a longer invalid one as POOR FILTER. In
// either case, and also for the empty text that does apply, both tables end with zero rows and L
// is reset to Pattern.
TEST(ApplyFilter, MessagesAndResetOnBadText) {
    struct Case {
        const char* text;
        bool applied;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", true, {}},
        {"A:", false, {"BAD FILTER"}},
        {"A", false, {"BAD FILTER"}},
        {"A:x&B", false, {"POOR FILTER"}},
        {"a:x", false, {"POOR FILTER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto tables = std::make_unique<FilterTables>();
        testing::RecordingHost host;
        EXPECT_EQ(ApplyFilter(c.text, *tables, host), c.applied);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(tables->select.rowCount, 0);
        EXPECT_EQ(tables->stop.rowCount, 0);
        EXPECT_EQ(tables->select.kindOf('L'), kFilterPattern);
        // Reset tables let every position pass.
        EXPECT_TRUE(PositionPasses(tables->select, valuesOf({{'A', "q"}}), "AL"));
    }
}

// Applies an expression and tests one position against the select table.
bool passesAfterApply(const char* expression, const Values& values, const char* letters) {
    // Fresh tables on each call keep earlier expressions out of later checks; a refused expression
    // fails the test and still returns the select result.
    auto tables = std::make_unique<FilterTables>();
    testing::RecordingHost host;
    EXPECT_TRUE(ApplyFilter(expression, *tables, host)) << expression;
    return PositionPasses(tables->select, values, letters);
}

TEST(PositionPasses, ExpressionsAgainstValues) {
    EXPECT_TRUE(passesAfterApply("A:Ham*", valuesOf({{'A', "Hamlet"}}), "A"));
    EXPECT_TRUE(passesAfterApply("A:Ham*", valuesOf({{'A', "Ham"}}), "A"));
    EXPECT_FALSE(passesAfterApply("A:Ham*", valuesOf({{'A', "ham"}}), "A"));
    // A letter not in the reference field is never tested.
    EXPECT_TRUE(passesAfterApply("A:Ham*", valuesOf({{'A', "ham"}}), "BL"));
    // An empty pattern list in the middle passes no value, not even an empty one.
    EXPECT_FALSE(passesAfterApply("A:&B:x", valuesOf({{'A', ""}, {'B', "x"}}), "AB"));
    // With only B tested, A's empty list never runs.
    EXPECT_TRUE(passesAfterApply("A:&B:x", valuesOf({{'A', ""}, {'B', "x"}}), "B"));
    // 3- runs from 3 down to 0 and so passes no value, while - alone passes any value, Act 5
    // included.
    EXPECT_FALSE(passesAfterApply("A=3-", valuesOf({{'A', "3"}}), "A"));
    EXPECT_TRUE(passesAfterApply("A=-", valuesOf({{'A', "Act 5"}}), "A"));
    EXPECT_TRUE(passesAfterApply("A=+7", valuesOf({{'A', "7"}}), "A"));
    // Within one row every clause must hold: Hamlet fails the negated pattern, and " 99" reads as
    // 99, which is below 100.
    EXPECT_FALSE(
        passesAfterApply("A!:Ham*&L=100-*", valuesOf({{'A', "Hamlet"}, {'L', "120"}}), "AL"));
    EXPECT_TRUE(
        passesAfterApply("A!:Ham*&L=100-*", valuesOf({{'A', "Ophelia"}, {'L', "120"}}), "AL"));
    EXPECT_FALSE(
        passesAfterApply("A!:Ham*&L=100-*", valuesOf({{'A', "Ophelia"}, {'L', " 99"}}), "AL"));
    // Ignore and the regular-expression kinds never test.
    EXPECT_TRUE(passesAfterApply("A#x&B/x&C!/x", valuesOf({}), "ABC"));
    // Special letters are stored but never tested.
    EXPECT_TRUE(passesAfterApply("#:zzz&@=9", valuesOf({{'#', "1"}, {'@', "1"}}), "#@$%~"));
}

TEST(PositionPasses, RowsAreAlternatives) {
    auto tables = std::make_unique<FilterTables>();
    // PositionPasses succeeds when any enabled row passes every tested letter, whatever order the
    // letters come in; Ophelia with 1 fails row 0 on A and row 1 on B.
    FilterTable& t = tables->select;
    // After the reset every letter is Pattern *, so only the cells set below test anything.
    resetFilterTable(t);
    t.rowCount = 2;
    t.kindOf('B') = kFilterFormula;
    t.patternOf(0, 'A') = "Ham*";
    t.patternOf(0, 'B') = "1";
    t.patternOf(1, 'A') = "Oph*";
    t.patternOf(1, 'B') = "2-3";
    const Values fitsRow1 = valuesOf({{'A', "Ophelia"}, {'B', "2"}});
    const Values fitsNone = valuesOf({{'A', "Ophelia"}, {'B', "1"}});
    for (const char* letters : {"AB", "BA"}) {
        SCOPED_TRACE(letters);
        EXPECT_TRUE(PositionPasses(t, fitsRow1, letters));
        EXPECT_FALSE(PositionPasses(t, fitsNone, letters));
    }
    // With row 1 off, Ophelia fails row 0's Ham*.
    t.rowEnabled[1] = false;  // a disabled row is skipped
    EXPECT_FALSE(PositionPasses(t, fitsRow1, "AB"));
    t.rowEnabled[0] = false;  // no enabled row: passes
    EXPECT_TRUE(PositionPasses(t, fitsNone, "AB"));
    // Zero rows pass, just as a table with every row disabled does.
    t.rowCount = 0;
    t.rowEnabled.fill(true);
    EXPECT_TRUE(PositionPasses(t, fitsNone, "AB"));
    t.rowCount = 1000;  // out-of-range row counts are clamped, never read past the table
    EXPECT_TRUE(PositionPasses(t, fitsRow1, "AB"));
}

// A letter left free may hold any value: a position may pass when some
// enabled row passes every letter that is not free.
TEST(PositionMayPass, FreeLettersAreNotHeldAgainstARow) {
    auto tables = std::make_unique<FilterTables>();
    FilterTable& t = tables->select;
    resetFilterTable(t);
    t.rowCount = 2;
    t.kindOf('C') = kFilterFormula;
    t.patternOf(0, 'B') = "Gen";
    t.patternOf(0, 'C') = "1";
    t.patternOf(1, 'B') = "Ex";
    // The free mask has one bit per letter counted from A, so B is 2 and C is 4.
    const uint32_t kB = 1u << ('B' - 'A');
    const uint32_t kC = 1u << ('C' - 'A');
    struct Case {
        const char* book;
        const char* chapter;
        uint32_t free;
        bool may;
    };
    const std::vector<Case> cases = {
        {"Gen", "1", 0, true},        // row 0 passes
        {"Gen", "2", 0, false},       // row 0 fails C, row 1 fails B
        {"Gen", "2", kC, true},       // C may become 1
        {"Lev", "1", kC, false},      // B fails both rows and stays
        {"Lev", "1", kB, true},       // B may become Gen (or Ex)
        {"Lev", "7", kB | kC, true},  // anything may come
        {"Ex", "7", kC, true},        // row 1 does not test C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + c.chapter + " free " + std::to_string(c.free));
        const Values values = valuesOf({{'B', c.book}, {'C', c.chapter}});
        EXPECT_EQ(PositionMayPass(t, values, "BCV", c.free), c.may);
        // With no letter free, PositionMayPass must agree with PositionPasses.
        if (c.free == 0) EXPECT_EQ(PositionPasses(t, values, "BCV"), c.may);
    }
    // Only row 0 remains, and its Gen fails the fixed B value Ex.
    t.rowEnabled[1] = false;  // a disabled row cannot pass
    EXPECT_FALSE(PositionMayPass(t, valuesOf({{'B', "Ex"}, {'C', "7"}}), "BCV", kC));
}

// Codes 0 to 5 and 8 have names and any other code is Unknown; a letter with such a code tests
// nothing, so x passes despite the pattern "nothing".
TEST(FilterKinds, NamesAndUnknownKinds) {
    EXPECT_STREQ(filterKindName(0), "Ignore");
    EXPECT_STREQ(filterKindName(1), "Pattern");
    EXPECT_STREQ(filterKindName(2), "Formula");
    EXPECT_STREQ(filterKindName(3), "NotPattern");
    EXPECT_STREQ(filterKindName(4), "NotFormula");
    EXPECT_STREQ(filterKindName(5), "RegExpression");
    EXPECT_STREQ(filterKindName(8), "NotRegExpression");
    EXPECT_STREQ(filterKindName(6), "Unknown");
    EXPECT_STREQ(filterKindName(-1), "Unknown");

    auto tables = std::make_unique<FilterTables>();
    resetFilterTable(tables->select);
    tables->select.rowCount = 1;
    tables->select.kindOf('A') = 6;
    tables->select.patternOf(0, 'A') = "nothing";
    EXPECT_TRUE(PositionPasses(tables->select, valuesOf({{'A', "x"}}), "A"));
}

// Every short expression over the characters that matter, and random bytes:
// validation and application agree, and nothing reads out of range (the
// sanitizer build checks the latter).
TEST(FilterExpressions, ExhaustiveShortTextsAreSafeAndConsistent) {
    // Letters, every operator and separator, a lower-case letter, a blank and two bytes above 127
    // make up the sixteen characters.
    const std::string alphabet = std::string("AL:=!#/&,-*0a \x80\xff", 16);
    auto tables = std::make_unique<FilterTables>();
    testing::RecordingHost host;
    const Values values = valuesOf({{'A', "1"}, {'L', "  2"}});
    std::vector<std::string> texts = {""};
    // Each pass extends only the texts one byte shorter, so all 1 + 16 + 256 + 4096 + 65536 texts
    // of up to four bytes are built.
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts) {
            if (static_cast<int>(t.size()) != length - 1) continue;
            for (char c : alphabet) longer.push_back(t + c);
        }
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Random texts run from 0 to 11 bytes of any value, NUL included.
        std::string t(static_cast<size_t>(random() % 12), '\0');
        for (char& c : t) c = static_cast<char>(random() % 256);
        texts.push_back(t);
    }
    int checked = 0;
    for (const std::string& t : texts) {
        FilterValidation v = ValidateFilter(t);
        // Even for invalid text, each reported letter must be a reference letter.
        for (char letter : v.letters) ASSERT_TRUE(isReferenceLetter(letter)) << t;
        // All texts of 0 to 3 bytes are applied, along with random texts of 6 or 9 bytes, which is
        // still more than the 1000 required.
        if (t.size() > 3 && t.size() % 3 != 0) continue;  // keep the run short
        host.messages.clear();
        // The tables are reused, since each application resets them first, as the tests above
        // show.
        bool applied = ApplyFilter(t, *tables, host);
        ASSERT_EQ(applied, v.valid) << t;
        ASSERT_EQ(host.messages.empty(), v.valid) << t;
        // The text also serves as the letter list, so every byte gets tested as a letter; only
        // that the call runs matters, not its result.
        PositionPasses(tables->select, values, t);  // any byte as a tested letter
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace vrb
