/*
 * Implements the filter expression language and the tests that decide whether a text position
 * passes a filter table. parseFilter reads an expression once, clause by clause, and checks each
 * value by the pattern-list or range-list rules; ValidateFilter uses it only to check, while
 * ApplyFilter also collects the clauses and writes them into row 0 of a freshly reset select
 * table. At match time PositionMayPass goes through the enabled rows and asks letterPasses about
 * each tested letter. letterPasses picks the wildcard test of pattern lists or the numeric test of
 * range lists by the letter's kind. The number readers below saturate, so digit runs of any length
 * cannot overflow.
 */
#include "select/filter_table.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vrb {

namespace {

// readDigits multiplies only while n is below this, so n * 10 + 9 stays under INT64_MAX, and
// negating the result also stays in range.
constexpr int64_t kNumberLimit = std::numeric_limits<int64_t>::max() / 10 - 10;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from `pos` on, saturating far beyond any line or verse number so
// that a long digit run cannot overflow.
int64_t readDigits(std::string_view text, size_t& pos) {
    int64_t n = 0;
    // Digits past the limit are still consumed, so pos ends after the whole run and the callers'
    // end checks stay correct; only the value stops growing.
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        if (n < kNumberLimit) n = n * 10 + (text[pos] - '0');
    }
    return n;
}

// A number of the expression language: an optional sign and digits only;
// the empty text (and a lone sign) reads as 0.
std::optional<int64_t> parseNumber(std::string_view text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t n = readDigits(text, pos);
    // Any byte left after the digits makes the text no number: "12b" and " 3" fail, while "-12"
    // gives -12 and "", "+" and "-" give 0.
    if (pos != text.size()) return std::nullopt;
    return negative ? -n : n;
}

// A reference value read as a number: leading white space, an optional sign
// and the longest run of digits; 0 when there are none ("12b" is 12, "Act 2" is 0).
int64_t valueAsNumber(std::string_view value) {
    size_t pos = 0;
    // Skips the blank and the control bytes tab through carriage return, the white space set of
    // isspace in the C locale.
    while (pos < value.size() &&
           (value[pos] == ' ' || (value[pos] >= '\t' && value[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        negative = value[pos] == '-';
        ++pos;
    }
    // Unlike parseNumber, whatever follows the digits is ignored.
    int64_t n = readDigits(value, pos);
    return negative ? -n : n;
}

// Calls f(item) for each comma-separated item of list, left to right, until f
// returns true; returns whether one did.
template <typename F>
bool anyItem(std::string_view list, F f) {
    // An empty list yields one empty item, and a trailing or doubled comma yields an empty item as
    // well; each caller decides what an empty item means.
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (f(item)) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

// Range item forms: "n", "*", "lo-hi" and "lo-*"; for example "3-7" and "3-*" are valid and "3--2"
// is not.
bool isValidRangeItem(std::string_view item) {
    // An item that starts with '-' is accepted without further reading, and rangeItemPasses lets
    // every value through it.
    if (!item.empty() && item[0] == '-') return true;
    size_t dash = item.find('-');
    // Without a dash the item must be "*" or a number; the empty item reads as 0 and is valid.
    if (dash == std::string_view::npos) return item == "*" || parseNumber(item).has_value();
    if (!parseNumber(item.substr(0, dash))) return false;
    // Only the first dash splits the item, so the upper bound may carry its own sign: in "3--1" hi
    // reads as -1.
    std::string_view hiText = item.substr(dash + 1);
    if (hiText == "*") return true;
    std::optional<int64_t> hi = parseNumber(hiText);
    return hi.has_value() && *hi != -2;
}

// Worked case: x = 5 passes "5", "3-7", "3-*" and "3--1", and fails "6" and "6-9".
bool rangeItemPasses(int64_t x, std::string_view item) {
    if (!item.empty() && item[0] == '-') return true;
    if (item == "*") return true;
    size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        std::optional<int64_t> n = parseNumber(item);
        return n.has_value() && x == *n;
    }
    std::optional<int64_t> lo = parseNumber(item.substr(0, dash));
    if (!lo) return false;
    std::string_view hiText = item.substr(dash + 1);
    if (hiText == "*") return x >= *lo;
    std::optional<int64_t> hi = parseNumber(hiText);
    if (!hi || *hi == -2) return false;
    // An upper bound of -1 gives the same test as "*".
    if (*hi == -1) return x >= *lo;
    return *lo <= x && x <= *hi;
}

// value is a view into the expression text, so it lives only as long as that text; ApplyFilter
// copies it into a std::string before storing it.
struct FilterClause {
    char letter;
    int32_t kind;
    std::string_view value;
};

// Reads the operator at text[p] (and text[p+1] after "!"); returns its
// length, 0 when there is none. Needs p + 1 < text.size().
size_t readOperator(std::string_view text, size_t p, int32_t& kind) {
    switch (text[p]) {
        case ':':
            kind = kFilterPattern;
            return 1;
        case '=':
            kind = kFilterFormula;
            return 1;
        case '#':
            kind = kFilterIgnore;
            return 1;
        case '/':
            kind = kFilterNotRegExpression;
            return 1;
        // After '!' only ':', '=', '#' and '/' form an operator; anything else returns 0 and the
        // clause is rejected.
        case '!':
            switch (text[p + 1]) {
                case ':':
                    kind = kFilterNotPattern;
                    return 2;
                case '=':
                    kind = kFilterNotFormula;
                    return 2;
                case '#':
                    kind = kFilterIgnore;
                    return 2;
                case '/':
                    kind = kFilterRegExpression;
                    return 2;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// The expression checker shared by ValidateFilter and ApplyFilter.
FilterValidation parseFilter(std::string_view t, std::vector<FilterClause>* clauses) {
    FilterValidation result;
    const size_t n = t.size();
    if (n == 0) {
        result.valid = true;
        return result;
    }
    // An expression of one or two characters can never hold a clause, because the loop needs three
    // characters to start one.
    if (n < 3) return result;
    size_t p = 0;
    // Each pass needs three characters: the letter, the operator and one more byte, which meets
    // readOperator's need for text[p + 2]. Trace of "A:x&L=3-9": clause A ':' "x", the '&' is
    // skipped, then clause L '=' "3-9", and p ends at 9, equal to n, so the expression is valid.
    while (p + 3 <= n) {
        char letter = t[p];
        if (!isReferenceLetter(letter)) return result;
        result.letters += letter;
        int32_t kind = kFilterIgnore;
        size_t opLength = readOperator(t, p + 1, kind);
        if (opLength == 0) return result;
        p += 1 + opLength;
        // The value runs to the next '&' or to the end, and it may be empty, as for A in "A:&B:x".
        size_t end = t.find('&', p);
        if (end == std::string_view::npos) end = n;
        std::string_view value = t.substr(p, end - p);
        p = end;
        // Ignore and the two regular-expression kinds store their value without checking it.
        if (kind == kFilterPattern || kind == kFilterNotPattern) {
            if (!isValidPatternList(value)) return result;
        } else if (kind == kFilterFormula || kind == kFilterNotFormula) {
            if (!isValidRangeList(value)) return result;
        }
        if (clauses) clauses->push_back({letter, kind, value});
        // If fewer than three characters follow an '&', the loop stops with p short of n and the
        // expression is invalid, as in "A:x&B".
        if (p < n && t[p] == '&') ++p;
    }
    result.valid = p == n;
    return result;
}

// value is the position's reference value and pattern is the table text for that letter and row. A
// Pattern kind with an empty list fails every value, while a Formula kind with an empty list
// passes every value.
bool letterPasses(int32_t kind, const std::string& value, const std::string& pattern) {
    switch (kind) {
        case kFilterPattern:
            return patternListMatches(value, pattern);
        case kFilterFormula:
            return rangeListPasses(value, pattern);
        case kFilterNotPattern:
            return !patternListMatches(value, pattern);
        case kFilterNotFormula:
            return !rangeListPasses(value, pattern);
        default:
            return true;  // kinds without a matcher
    }
}

}  // namespace

const char* filterKindName(int32_t kind) {
    switch (kind) {
        case kFilterIgnore:
            return "Ignore";
        case kFilterPattern:
            return "Pattern";
        case kFilterFormula:
            return "Formula";
        case kFilterNotPattern:
            return "NotPattern";
        case kFilterNotFormula:
            return "NotFormula";
        case kFilterRegExpression:
            return "RegExpression";
        case kFilterNotRegExpression:
            return "NotRegExpression";
        default:
            return "Unknown";
    }
}

FilterTables::FilterTables() {
    // The texts go into all kFilterRows rows, though a rowCount of 1 puts only row 0 in use.
    auto initial = [](FilterTable& table, const char* pattern, const char* linePattern) {
        table.rowCount = 1;
        table.rowEnabled.fill(true);
        table.kind.fill(kFilterPattern);
        table.kindOf('L') = kFilterFormula;
        for (auto& row : table.pattern) {
            row.fill(pattern);
            row[static_cast<unsigned char>('L')] = linePattern;
        }
    };
    initial(select, "*", "*");
    // The stop table's single row passes only where every tested letter is "zzzz" and L reads as
    // the number 0.
    initial(stop, "zzzz", "0");
}

void resetFilterTable(FilterTable& table) {
    // With rowCount 0 PositionMayPass finds no enabled row, so a reset table passes every
    // position; L also loses its Formula kind here.
    table.rowCount = 0;
    table.rowEnabled.fill(true);
    table.kind.fill(kFilterPattern);
    for (auto& row : table.pattern) row.fill("*");
}

void ResetFilters(FilterTables& tables) {
    resetFilterTable(tables.select);
    resetFilterTable(tables.stop);
}

bool isReferenceLetter(char c) {
    return (c >= 'A' && c <= 'Z') || isSpecialReferenceLetter(c);
}

bool isSpecialReferenceLetter(char c) {
    return c == '#' || c == '$' || c == '~' || c == '@' || c == '%';
}

FilterValidation ValidateFilter(std::string_view text) {
    return parseFilter(text, nullptr);
}

bool ApplyFilter(std::string_view text, FilterTables& tables, Host& host) {
    // Resetting first means every failure below leaves both tables reset, and the stop table stays
    // reset even on success; filtered is not touched.
    ResetFilters(tables);
    if (text.empty()) return true;
    // The same length rule parseFilter applies, checked here to show a different message.
    if (text.size() < 3) {
        host.showMessage("BAD FILTER");
        return false;
    }
    std::vector<FilterClause> clauses;
    if (!parseFilter(text, &clauses).valid) {
        host.showMessage("POOR FILTER");
        return false;
    }
    FilterTable& select = tables.select;
    for (const FilterClause& clause : clauses) {
        // The kind belongs to the letter for the whole table and the pattern to row 0. Clauses
        // apply in order, so "A:x&A:y" leaves A with "y".
        select.kindOf(clause.letter) = clause.kind;
        select.patternOf(0, clause.letter) = std::string(clause.value);
    }
    select.rowCount = 1;
    return true;
}

bool PositionPasses(const FilterTable& table, const std::array<std::string, 256>& values,
                    std::string_view letters) {
    return PositionMayPass(table, values, letters, 0);
}

bool PositionMayPass(const FilterTable& table, const std::array<std::string, 256>& values,
                     std::string_view letters, uint32_t free) {
    // A rowCount above kFilterRows is capped, and a negative one runs no row, so the table passes.
    const int rows = table.rowCount < kFilterRows ? table.rowCount : kFilterRows;
    bool anyEnabled = false;
    for (int r = 0; r < rows; ++r) {
        if (!table.rowEnabled[static_cast<size_t>(r)]) continue;
        anyEnabled = true;
        bool rowPasses = true;
        for (char letter : letters) {
            if (isSpecialReferenceLetter(letter)) continue;
            // Bit (letter - 'A') of free marks a letter whose value is open, so it can never make
            // a row fail; for example free = 1 << 11 frees L.
            if (letter >= 'A' && letter <= 'Z' && ((free >> (letter - 'A')) & 1u)) continue;
            const auto code = static_cast<unsigned char>(letter);
            // Letters outside A to Z that are not special are tested through their own byte's
            // entries.
            if (!letterPasses(table.kind[code], values[code], table.patternOf(r, letter))) {
                rowPasses = false;
                break;
            }
        }
        // Rows are alternatives: the first row that passes every tested letter decides, and a row
        // is dropped at its first failing letter.
        if (rowPasses) return true;
    }
    // Reached with anyEnabled true only when every enabled row failed.
    return !anyEnabled;
}

// Trace of "abc" against "a*c": 'a' matches, '*' records p = 1 and v = 1, 'c' fails against 'b',
// so p returns to 2 and v advances to 2, then 'c' matches and the result is true.
bool wildcardMatch(std::string_view value, std::string_view pattern) {
    // Greedy scan that backtracks only to the last '*': linear in practice,
    // never exponential.
    size_t v = 0, p = 0;
    size_t starP = std::string_view::npos, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starV = v;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match the empty run, so "" matches "*" and "ab" matches "ab**".
    return p == pattern.size();
}

bool patternListMatches(std::string_view value, std::string_view list) {
    // An empty list or one that starts with a comma matches nothing.
    if (list.empty() || list[0] == ',') return false;
    // Empty items never match, not even an empty value.
    return anyItem(
        list, [&](std::string_view item) { return !item.empty() && wildcardMatch(value, item); });
}

bool rangeListPasses(std::string_view value, std::string_view list) {
    // Here an empty list or one with a leading comma passes every value, the reverse of
    // patternListMatches.
    if (list.empty() || list[0] == ',') return true;
    // The value is read only once; "12b" reads as 12 and so passes "10-15".
    const int64_t x = valueAsNumber(value);
    return anyItem(list, [&](std::string_view item) { return rangeItemPasses(x, item); });
}

bool isValidPatternList(std::string_view list) {
    // An empty list is valid; patternListMatches then matches nothing.
    if (list.empty()) return true;
    if (list[0] == ',') return false;
    // Every item followed by a comma must be non-empty; the last may be empty.
    return list.find(",,") == std::string_view::npos;
}

bool isValidRangeList(std::string_view list) {
    if (list.empty()) return true;
    if (list[0] == ',') return false;
    // Valid when no item fails; a trailing comma adds an empty item, which reads as 0 and is
    // valid.
    return !anyItem(list, [](std::string_view item) { return !isValidRangeItem(item); });
}

}  // namespace vrb
