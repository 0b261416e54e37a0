// The reference filter: the select and stop tables, the filter expression
// language that builds the select table, and the matching of the reference
// values at a text position against a table.
//
// Every table is indexed by a byte value (unsigned char), so any byte of any
// expression or reference field is a safe index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host.h"

namespace vrb {

// Rows a filter table can hold.
inline constexpr int kFilterRows = 10;

// Filter kinds: one per reference letter and table. The numbers are what a
// table stores; filterKindName gives what the Filter dialog shows.
enum FilterKind : int32_t {
    kFilterIgnore = 0,            // "#" or "!#": no test
    kFilterPattern = 1,           // ":": the value matches a pattern list
    kFilterFormula = 2,           // "=": the value, as a number, lies in a range list
    kFilterNotPattern = 3,        // "!:": the value matches no item of the pattern list
    kFilterNotFormula = 4,        // "!=": the value lies in no item of the range list
    kFilterRegExpression = 5,     // "!/": stored, no matcher (passes)
    kFilterNotRegExpression = 8,  // "/": stored, no matcher (passes)
};

// "Ignore", "Pattern", "Formula", "NotPattern", "NotFormula", "RegExpression",
// "NotRegExpression", or "Unknown" for any other number.
const char* filterKindName(int32_t kind);

// One filter table. The kind of a letter is shared by all rows; each row has
// its own pattern text per letter.
struct FilterTable {
    int32_t rowCount = 0;  // rows in use, 0..kFilterRows
    std::array<bool, kFilterRows> rowEnabled{};
    std::array<int32_t, 256> kind{};
    std::array<std::array<std::string, 256>, kFilterRows> pattern;  // [row][letter]

    // Kind and pattern of a letter given as a char (any byte is a safe index).
    int32_t& kindOf(char letter) { return kind[static_cast<unsigned char>(letter)]; }
    int32_t kindOf(char letter) const { return kind[static_cast<unsigned char>(letter)]; }
    std::string& patternOf(int row, char letter) {
        return pattern[static_cast<size_t>(row)][static_cast<unsigned char>(letter)];
    }
    const std::string& patternOf(int row, char letter) const {
        return pattern[static_cast<size_t>(row)][static_cast<unsigned char>(letter)];
    }
};

// The select and stop tables and the switch that puts them in force. The
// desktop main window (the workbench) owns one; a new object holds the
// initial contents: both tables with one row and every row enabled; select:
// every letter "Pattern" with "*", L "Formula" with "*"; stop: every letter
// "Pattern" with "zzzz", L "Formula" with "0". filtered starts false.
struct FilterTables {
    FilterTable select;
    FilterTable stop;
    bool filtered = false;

    FilterTables();
};

// The reset contents: rowCount 0, all rows enabled, every letter kind
// "Pattern" with pattern "*" in every row.
void resetFilterTable(FilterTable& table);

// Both tables to the reset contents; filtered is left as it is.
void ResetFilters(FilterTables& tables);

// True for the reference letters of expressions: 'A'..'Z', '#', '$', '~',
// '@' and '%'.
bool isReferenceLetter(char c);
// True for the five special letters '#', '$', '~', '@' and '%', whose values
// the reader supplies itself and which matching never tests.
bool isSpecialReferenceLetter(char c);

struct FilterValidation {
    bool valid = false;
    std::string letters;  // the clause letters read, in clause order, duplicates included
};

// Checks a filter expression: clauses "letter operator value" separated by
// "&", no blanks. The empty expression is valid. letters holds the letters of
// the clauses read before a fault too.
FilterValidation ValidateFilter(std::string_view text);

// Rebuilds the select table from an expression, after ResetFilters. Empty
// text: both tables stay reset (every position passes, nothing stops). One or
// two characters: shows "BAD FILTER"; an invalid expression: shows "POOR
// FILTER"; both return false and leave the reset contents. Otherwise each
// clause sets its letter's kind and row-0 pattern (a later clause for the
// same letter wins), select.rowCount becomes 1, and the result is true.
bool ApplyFilter(std::string_view text, FilterTables& tables, Host& host);

// Whether a position with the reference values `values` (one per byte value)
// passes `table`, testing the letters of `letters` in order (the citation
// template; the five special letters are passed over). A table without rows,
// or with no enabled row, passes; otherwise the position passes when some
// enabled row passes every tested letter.
bool PositionPasses(const FilterTable& table, const std::array<std::string, 256>& values,
                    std::string_view letters);
// Whether some position may pass table whose values are those of `values`
// but for the letters A to Z in `free` (bit 0 for A), which may hold any
// value: false only when every enabled row fails a letter not in free.
// With free 0 the same as PositionPasses.
bool PositionMayPass(const FilterTable& table, const std::array<std::string, 256>& values,
                     std::string_view letters, uint32_t free);

// The single tests, exposed for the Filter dialog and for tests.
// Wildcard match of a whole value: '*' any run, '?' one byte, bytes compared exactly.
bool wildcardMatch(std::string_view value, std::string_view pattern);
// The value matches at least one item of a comma-separated pattern list.
bool patternListMatches(std::string_view value, std::string_view list);
// The value, read as a number, lies in at least one item of a range list.
bool rangeListPasses(std::string_view value, std::string_view list);
// The expression language's rules for a value after ":"/"!:" and "="/"!=".
bool isValidPatternList(std::string_view list);
bool isValidRangeList(std::string_view list);

}  // namespace vrb
