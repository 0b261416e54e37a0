/*
 * Keeps each vocabulary word's two-bit flag and turns the keyword dialog's actions into changes of
 * the working-mark bit. Every marking call goes through markWhere or markIndexes, which touch only
 * indexes below flaggedCount and change flags through applyMarkMode. The keyword bit therefore
 * stays as it is until commitKeywordEditing moves the marks into it and rebuildKeywordSelection
 * rebuilds the word, frequency and index lists. The calls run in order: begin, any number of
 * marking calls, then commit or cancel.
 */
#include "select/keyword_selection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "project/project.h"
#include "select/filter_table.h"

namespace vrb {

namespace {

// Words that have a flag; a short flags list leaves the rest unflagged.
std::size_t flaggedCount(const Vocabulary& vocabulary) {
    // Loops stop at the shorter of the two lists, so words beyond a short flags list are never
    // indexed.
    return std::min(vocabulary.words.size(), vocabulary.selected.size());
}

bool compares(int64_t value, Comparison comparison, int32_t n) {
    switch (comparison) {
        case Comparison::kGreater:
            return value > n;
        case Comparison::kLess:
            return value < n;
        case Comparison::kEqual:
            return value == n;
    }
    // Reached only for a Comparison value outside the three enumerators.
    return false;
}

template <typename Test>
void markWhere(Vocabulary& vocabulary, MarkMode mode, Test test) {
    const std::size_t n = flaggedCount(vocabulary);
    for (std::size_t i = 0; i < n; ++i)
        if (test(i)) applyMarkMode(vocabulary.selected[i], mode);
}

}  // namespace

int32_t beginKeywordEditing(Vocabulary& vocabulary) {
    // Only flags of exactly 1 change, to 3; a flag of 0 stays unmarked.
    for (int32_t& flag : vocabulary.selected)
        if (flag == kKeywordBit) flag = kKeywordBit | kWorkingMarkBit;
    // Counts only words below flaggedCount, although the loop above changes every flag.
    return countMarked(vocabulary);
}

void commitKeywordEditing(Vocabulary& vocabulary) {
    // The shift moves the mark into bit 0 and the mask drops the rest: 3 and 2 give 1, 1 and 0
    // give 0, so a keyword whose mark was removed stops being a keyword.
    for (int32_t& flag : vocabulary.selected) flag = (flag >> 1) & kKeywordBit;
    rebuildKeywordSelection(vocabulary);
}

void cancelKeywordEditing(Vocabulary& vocabulary) {
    // Turns 3 back into 1 and 2 into 0; the marking calls never change bit 0, so the keywords are
    // those from before the session.
    for (int32_t& flag : vocabulary.selected) flag &= kKeywordBit;
}

void rebuildKeywordSelection(Vocabulary& vocabulary) {
    KeywordSelection& selection = vocabulary.selection;
    // The lists are rebuilt from scratch, so positions holds indexes in ascending order.
    selection.clear();
    const std::size_t n = flaggedCount(vocabulary);
    for (std::size_t i = 0; i < n; ++i) {
        // Every flag above 0 counts; during a session that includes a mark-only flag of 2.
        if (vocabulary.selected[i] <= 0) continue;
        selection.words.push_back(vocabulary.words[i]);
        selection.frequencies.push_back(
            i < vocabulary.frequencies.size() ? vocabulary.frequencies[i] : 0);
        selection.positions.push_back(static_cast<int32_t>(i));
    }
}

std::string keywordSelectionSummary(const Vocabulary& vocabulary) {
    return keywordSummary(vocabulary.selection.words);
}

int32_t countMarked(const Vocabulary& vocabulary) {
    const std::size_t n = flaggedCount(vocabulary);
    int32_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (vocabulary.selected[i] & kWorkingMarkBit) ++count;
    return count;
}

std::string wordsCountText(int64_t count) {
    char buffer[32];
    // 32 bytes hold any 64-bit count plus " words".
    std::snprintf(buffer, sizeof buffer, "%lld words", static_cast<long long>(count));
    return buffer;
}

int32_t fieldNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The cap is INT32_MAX + 1 so that "-2147483648" reaches INT32_MIN after negation, while the
    // same digits without a sign clamp to INT32_MAX.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void markByFrequency(Vocabulary& vocabulary, Comparison comparison, int32_t n, MarkMode mode) {
    markWhere(vocabulary, mode, [&](std::size_t i) {
        // A missing frequency compares as 0.
        const int32_t f = i < vocabulary.frequencies.size() ? vocabulary.frequencies[i] : 0;
        return compares(f, comparison, n);
    });
}

void markByLength(Vocabulary& vocabulary, Comparison comparison, int32_t n, MarkMode mode) {
    markWhere(vocabulary, mode, [&](std::size_t i) {
        return compares(static_cast<int64_t>(vocabulary.words[i].size()), comparison, n);
    });
}

std::string keywordPattern(PatternKind kind, std::string_view text) {
    std::string pattern;
    // For text "ab": Prefix gives "ab*", Suffix "*ab", Anywhere "*ab*".
    if (kind != PatternKind::kPrefix) pattern += '*';
    pattern += text;
    if (kind != PatternKind::kSuffix) pattern += '*';
    return pattern;
}

void markByPattern(Vocabulary& vocabulary, PatternKind kind, std::string_view text, MarkMode mode) {
    // With empty text the Anywhere pattern would be "**", which matches every word.
    if (text.empty()) return;
    const std::string pattern = keywordPattern(kind, text);
    markWhere(vocabulary, mode,
              [&](std::size_t i) { return wildcardMatch(vocabulary.words[i], pattern); });
}

void markIndexes(Vocabulary& vocabulary, const std::vector<int32_t>& indexes, MarkMode mode) {
    const std::size_t n = flaggedCount(vocabulary);
    // Negative and too large indexes are skipped; a repeated index applies the same mode again,
    // which changes nothing more.
    for (int32_t i : indexes)
        if (i >= 0 && static_cast<std::size_t>(i) < n) applyMarkMode(vocabulary.selected[i], mode);
}

void setWorkingMark(Vocabulary& vocabulary, int32_t index, bool mark) {
    // Going through markIndexes gives the single index the same bounds check.
    markIndexes(vocabulary, {index}, mark ? MarkMode::kAdd : MarkMode::kRemove);
}

void clearWorkingMarks(Vocabulary& vocabulary) {
    // The same bit operation as cancelKeywordEditing: every mark is dropped and every keyword bit
    // stays.
    for (int32_t& flag : vocabulary.selected) flag &= kKeywordBit;
}

}  // namespace vrb
