/*
 * Tests keyword editing on a Vocabulary, whose selected flags hold a keyword bit (1) and a working
 * mark bit (2) per word. beginKeywordEditing sets the mark on every keyword. The mark functions
 * (by length, frequency, pattern, index or single item) change only the mark bit.
 * commitKeywordEditing turns marks into keywords and rebuilds the selection, while
 * cancelKeywordEditing drops the marks and keeps the keywords. wordsCountText,
 * keywordSelectionSummary and fieldNumber are checked as the text helpers around this.
 */
#include "select/keyword_selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vocabulary_fixture.h"

namespace vrb {
namespace {

using Flags = std::vector<int32_t>;
using testing::makeVocabulary;

// and(3) be(1) Ham(1) ham(2) Hamlet(5) hamper(1) lo(1): a vocabulary in
// collation order with capitals kept apart.
Vocabulary sample(const Flags& flags) {
    // Words, frequencies and flags are given by position; the flags list may be shorter than the
    // words.
    return makeVocabulary({"and", "be", "Ham", "ham", "Hamlet", "hamper", "lo"},
                          {3, 1, 1, 2, 5, 1, 1}, flags);
}

TEST(KeywordEditing, OpeningMarksEveryKeywordAndCountsThem) {
    Vocabulary v = sample({1, 0, 1, 1, 0, 0, 1});
    // Each keyword gains the mark bit, 1 becomes 3, and the return value counts the marked words.
    EXPECT_EQ(beginKeywordEditing(v), 4);
    EXPECT_EQ(v.selected, (Flags{3, 0, 3, 3, 0, 0, 3}));
    EXPECT_EQ(countMarked(v), 4);
    EXPECT_EQ(wordsCountText(countMarked(v)), "4 words");
    EXPECT_EQ(wordsCountText(0), "0 words");
}

TEST(KeywordEditing, OkShiftsMarksIntoKeywordsAndRebuildsTheSelection) {
    Vocabulary v = sample({0, 1, 2, 3, 0, 0, 0});
    // Mark bits become keyword bits: 2 and 3 give 1. A keyword without a mark (index 1) loses its
    // keyword bit.
    commitKeywordEditing(v);
    EXPECT_EQ(v.selected, (Flags{0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(v.selection.words, (std::vector<std::string>{"Ham", "ham"}));
    EXPECT_EQ(v.selection.frequencies, (Flags{1, 2}));
    EXPECT_EQ(v.selection.positions, (Flags{2, 3}));
    // The summary puts a comma after each listed word, the last one included.
    EXPECT_EQ(keywordSelectionSummary(v), "2 words: Ham,ham,");
}

TEST(KeywordEditing, OkWithoutChangesKeepsTheSelection) {
    Vocabulary v = sample({1, 0, 1, 0, 1, 0, 0});
    // The selection is built first so the result after OK can be compared with it.
    rebuildKeywordSelection(v);
    const KeywordSelection before = v.selection;
    beginKeywordEditing(v);
    commitKeywordEditing(v);
    EXPECT_EQ(v.selected, (Flags{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(v.selection.words, before.words);
    EXPECT_EQ(v.selection.positions, before.positions);
}

TEST(KeywordEditing, CancelAfterMarkingKeepsOnlyTheKeywords) {
    Vocabulary v = sample({1, 0, 1, 0, 1, 0, 0});
    rebuildKeywordSelection(v);
    beginKeywordEditing(v);
    // After begin, flags are {3,0,3,0,3,0,0}. Adding length < 3 gives {3,2,3,0,3,0,2}; removing
    // frequency > 2 clears the marks of "and" and "Hamlet", giving {1,2,3,0,1,0,2}. Cancel then
    // keeps only the keyword bits.
    markByLength(v, Comparison::kLess, 3, MarkMode::kAdd);           // marks be, lo
    markByFrequency(v, Comparison::kGreater, 2, MarkMode::kRemove);  // unmarks and, Hamlet
    cancelKeywordEditing(v);
    EXPECT_EQ(v.selected, (Flags{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(v.selection.words, (std::vector<std::string>{"and", "Ham", "Hamlet"}));
}

TEST(KeywordEditing, EmptySelectionAndSummaryLimits) {
    Vocabulary v = sample({1, 1, 1, 1, 1, 0, 0});
    beginKeywordEditing(v);
    // Clearing marks leaves the keyword bits until commit, which then finds no marks and leaves no
    // keywords.
    clearWorkingMarks(v);
    EXPECT_EQ(v.selected, (Flags{1, 1, 1, 1, 1, 0, 0}));  // keywords stay until OK
    commitKeywordEditing(v);
    EXPECT_EQ(v.selection.size(), 0u);
    EXPECT_EQ(keywordSelectionSummary(v), "No words selected");

    // Four or more keywords: exactly the first three, each followed by ",".
    Vocabulary four = sample({1, 1, 0, 0, 1, 0, 1});
    rebuildKeywordSelection(four);
    // The keywords are "and", "be", "Hamlet" and "lo"; only the first three in vocabulary order
    // are listed.
    EXPECT_EQ(keywordSelectionSummary(four), "4 words: and,be,Hamlet,");

    // Every step on an empty vocabulary returns without effect.
    Vocabulary empty;
    EXPECT_EQ(beginKeywordEditing(empty), 0);
    markByPattern(empty, PatternKind::kAnywhere, "a", MarkMode::kAdd);
    commitKeywordEditing(empty);
    EXPECT_EQ(keywordSelectionSummary(empty), "No words selected");
}

TEST(KeywordMarks, FieldNumberReadsLeadingDigits) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"10", 10},   {"", 0},                               // empty field counts as 0
        {"abc", 0},                                          // no digits
        {"12ab", 12},                                        // leading digits only
        {" 7", 7},    {"-3", -3}, {"99999999999", INT_MAX},  // clamped, no overflow
    };
    // Leading spaces are skipped, a minus sign is read, and a value too large for int32 clamps to
    // INT_MAX.
    for (const auto& c : cases) EXPECT_EQ(fieldNumber(c.text), c.expected) << c.text;
}

TEST(KeywordMarks, FrequencyAndLengthBoundsInBothModes) {
    // Frequencies 3 1 1 2 5 1 1; lengths 3 2 3 3 6 6 2.
    const Flags start{3, 3, 1, 0, 2, 0, 3};
    const struct {
        const char* what;
        bool byLength;
        Comparison comparison;
        int32_t n;
        MarkMode mode;
        Flags expected;
    } cases[] = {
        {"f > 2 is strict", false, Comparison::kGreater, 2, MarkMode::kAdd, {3, 3, 1, 0, 2, 0, 3}},
        {"f > 0 (empty field) marks all",
         false,
         Comparison::kGreater,
         0,
         MarkMode::kAdd,
         {3, 3, 3, 2, 2, 2, 3}},
        {"f < 2 is strict", false, Comparison::kLess, 2, MarkMode::kAdd, {3, 3, 3, 0, 2, 2, 3}},
        {"remove hapaxes", false, Comparison::kEqual, 1, MarkMode::kRemove, {3, 1, 1, 0, 2, 0, 1}},
        {"f = 9 matches none", false, Comparison::kEqual, 9, MarkMode::kRemove, start},
        {"length > 3", true, Comparison::kGreater, 3, MarkMode::kAdd, {3, 3, 1, 0, 2, 2, 3}},
        {"length < 3 removed",
         true,
         Comparison::kLess,
         3,
         MarkMode::kRemove,
         {3, 1, 1, 0, 2, 0, 1}},
        {"length = 3", true, Comparison::kEqual, 3, MarkMode::kAdd, {3, 3, 3, 2, 2, 0, 3}},
        {"remove all lengths > 0",
         true,
         Comparison::kGreater,
         0,
         MarkMode::kRemove,
         {1, 1, 1, 0, 0, 0, 1}},
    };
    // Each case starts from a fresh copy of start. For example, "remove hapaxes" hits be, Ham,
    // hamper and lo (frequency 1) and clears only their mark bit: 3 becomes 1, while 1 and 0 stay
    // as they are.
    for (const auto& c : cases) {
        Vocabulary v = sample(start);
        if (c.byLength)
            markByLength(v, c.comparison, c.n, c.mode);
        else
            markByFrequency(v, c.comparison, c.n, c.mode);
        EXPECT_EQ(v.selected, c.expected) << c.what;
    }
}

TEST(KeywordMarks, PatternsAreWholeWordCaseSensitiveWildcards) {
    const struct {
        const char* what;
        PatternKind kind;
        const char* text;
        MarkMode mode;
        Flags start;
        Flags expected;
    } cases[] = {
        {"prefix Ham: Ham and Hamlet, not ham",
         PatternKind::kPrefix,
         "Ham",
         MarkMode::kAdd,
         Flags(7, 0),
         {0, 0, 2, 0, 2, 0, 0}},
        {"suffix er",
         PatternKind::kSuffix,
         "er",
         MarkMode::kAdd,
         Flags(7, 0),
         {0, 0, 0, 0, 0, 2, 0}},
        {"anywhere am",
         PatternKind::kAnywhere,
         "am",
         MarkMode::kAdd,
         Flags(7, 0),
         {0, 0, 2, 2, 2, 2, 0}},
        {"? is exactly one byte",
         PatternKind::kSuffix,
         "h?m",
         MarkMode::kAdd,
         Flags(7, 0),
         {0, 0, 0, 2, 0, 0, 0}},
        {"* inside the text",
         PatternKind::kPrefix,
         "h*r",
         MarkMode::kAdd,
         Flags(7, 0),
         {0, 0, 0, 0, 0, 2, 0}},
        {"??? prefix: words of three or more",
         PatternKind::kPrefix,
         "???",
         MarkMode::kAdd,
         Flags(7, 0),
         {2, 0, 2, 2, 2, 2, 0}},
        {"empty anywhere does nothing", PatternKind::kAnywhere, "", MarkMode::kAdd, Flags(7, 0),
         Flags(7, 0)},
        {"remove by prefix keeps the keyword bit",
         PatternKind::kPrefix,
         "ham",
         MarkMode::kRemove,
         Flags(7, 3),
         {3, 3, 3, 1, 3, 1, 3}},
        {"no match", PatternKind::kAnywhere, "zz", MarkMode::kRemove, Flags(7, 3), Flags(7, 3)},
    };
    for (const auto& c : cases) {
        Vocabulary v = sample(c.start);
        markByPattern(v, c.kind, c.text, c.mode);
        EXPECT_EQ(v.selected, c.expected) << c.what;
    }
    // keywordPattern adds "*" on the open side(s), and the given "?" is kept as a wildcard.
    EXPECT_EQ(keywordPattern(PatternKind::kPrefix, "a?"), "a?*");
    EXPECT_EQ(keywordPattern(PatternKind::kSuffix, "a?"), "*a?");
    EXPECT_EQ(keywordPattern(PatternKind::kAnywhere, "a?"), "*a?*");
}

TEST(KeywordMarks, PickedItemsDoubleClicksAndClear) {
    Vocabulary v = sample({1, 0, 0, 0, 0, 0, 1});
    beginKeywordEditing(v);
    // After begin, flags are {3,0,0,0,0,0,3}. Indexes 1 and 2 gain the mark, while -1, 7 and 99
    // fall outside the seven words and are skipped.
    markIndexes(v, {1, 2, -1, 7, 99}, MarkMode::kAdd);  // out-of-range items ignored
    EXPECT_EQ(v.selected, (Flags{3, 2, 2, 0, 0, 0, 3}));
    markIndexes(v, {0, 1}, MarkMode::kRemove);
    EXPECT_EQ(v.selected, (Flags{1, 0, 2, 0, 0, 0, 3}));
    // Setting false on index 6 clears its mark (3 becomes 1), and index 70 is ignored.
    setWorkingMark(v, 4, true);
    setWorkingMark(v, 6, false);
    setWorkingMark(v, 70, true);
    EXPECT_EQ(v.selected, (Flags{1, 0, 2, 0, 2, 0, 1}));
    EXPECT_EQ(countMarked(v), 2);
    // Only mark bits are cleared; "and" and "lo" keep their keyword bit.
    clearWorkingMarks(v);
    EXPECT_EQ(v.selected, (Flags{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(countMarked(v), 0);
}

TEST(KeywordMarks, ShortFlagsListIsNeverWrittenPastItsEnd) {
    // A vocabulary whose flags list is shorter than its words (not built
    // consistently): the missing flags read as 0 and nothing is appended.
    Vocabulary v = sample({1, 1});
    beginKeywordEditing(v);
    markByFrequency(v, Comparison::kGreater, 0, MarkMode::kAdd);
    markIndexes(v, {5}, MarkMode::kAdd);
    commitKeywordEditing(v);
    EXPECT_EQ(v.selected, (Flags{1, 1}));
    EXPECT_EQ(v.selection.words, (std::vector<std::string>{"and", "be"}));
}

}  // namespace
}  // namespace vrb
