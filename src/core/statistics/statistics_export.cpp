/*
 * Turns the statistics page's texts and the letter grids into rows for a RowWriter in the chosen
 * export format. The profile and statistics exports parse the text that ComputeStatistics formats
 * rather than recomputing values: profile lines are kept when they hold exactly six numbers, and
 * statistics lines are split at " = ". The letter export reads the count cells back as integers
 * and works out each cell's percentage within its own group. Each writer flushes and returns the
 * writer's good() state.
 */
#include "statistics/statistics_export.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace vrb {

namespace {

std::vector<std::string> splitBlanks(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    std::string part;
    while (in >> part) parts.push_back(part);
    return parts;
}

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    // The number must fill the whole token: "40" and "0.44444444" pass, while "n/a" or "(25.0%"
    // fail.
    std::strtod(s.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// The code of a letter cell: its character's number (UTF-8 projects: the
// code point of its first character; others: its first byte).
int64_t characterCode(const std::string& cell, int codePage) {
    if (cell.empty()) return -1;
    const auto b = static_cast<unsigned char>(cell[0]);
    // 65001 is the Windows UTF-8 code page; in any other code page, and for ASCII bytes, the code
    // is the first byte.
    if (codePage != 65001 || b < 0x80) return b;
    // A stray continuation byte or an unknown lead byte gives n 1 and falls back to the byte
    // itself, as does a cell cut shorter than its lead byte announces.
    const int n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (n == 1 || static_cast<int>(cell.size()) < n) return b;
    // 0x7F >> n keeps the lead byte's payload bits (0x1F, 0x0F or 0x07). Example: "é" is C3 A9, so
    // cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is 233.
    int64_t cp = b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(cell[k]) & 0x3F);
    return cp;
}

}  // namespace

bool writeProfileRows(const std::string& profileText, int codePage, std::ostream& out,
                      ExportFormat format) {
    RowWriter rows(out, format, codePage,
                   {"frequency", "words", "cumulative_vocabulary", "cumulative_word_count",
                    "percentage_vocabulary", "percentage_word_count"});
    std::istringstream in(profileText);
    std::string line;
    while (std::getline(in, line)) {
        // The table's lines are six numbers; the heading lines are words.
        const std::vector<std::string> parts = splitBlanks(line);
        // The first heading line also has six tokens, so the numeric check below is what drops it;
        // a row with "n/a" in it (V or N of 0) is dropped too.
        if (parts.size() != 6) continue;
        bool numbers = true;
        for (const std::string& p : parts) numbers = numbers && isNumber(p);
        if (!numbers) continue;
        for (const std::string& p : parts) rows.numberText(p);
        rows.endRow();
    }
    rows.flush();
    return rows.good();
}

bool writeStatisticsRows(const std::string& statisticsText, int codePage, std::ostream& out,
                         ExportFormat format) {
    RowWriter rows(out, format, codePage, {"name", "value"});
    std::istringstream in(statisticsText);
    std::string line;
    while (std::getline(in, line)) {
        // Strips a CR left by CRLF line ends so that neither the name nor the value carries it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // "Total vocabulary = 40 types": the name, and the number after "= "
        // without its unit; a line without " = " is a name alone.
        const std::size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            rows.text(line);
            // A line such as "Analysis based on the KeyWords" becomes a name with an empty value
            // cell.
            rows.none();
        } else {
            rows.text(line.substr(0, eq));
            const std::vector<std::string> value = splitBlanks(line.substr(eq + 3));
            // Only the first token after "= " is taken, so "40 types (40.0%...)" exports 40; a
            // value that does not start with a number is kept whole as text.
            if (!value.empty() && isNumber(value[0])) {
                rows.numberText(value[0]);
            } else {
                rows.text(line.substr(eq + 3));
            }
        }
        rows.endRow();
    }
    rows.flush();
    return rows.good();
}

bool writeLetterRows(const LetterGrids& grids, int codePage, std::ostream& out,
                     ExportFormat format) {
    RowWriter rows(out, format, codePage, {"letter", "code", "count", "percentage", "kind"});
    // An empty or non-numeric cell counts as 0.
    auto count = [](const std::string& cell) { return std::strtoll(cell.c_str(), nullptr, 10); };
    int64_t letters = 0;
    for (const LetterRow& r : grids.letters) {
        // Capital and small counts together make one letter total; non-letters are summed apart,
        // so each group's percentages add up to 100.
        if (!r.capital.empty()) letters += count(r.capitalCount);
        if (!r.small.empty()) letters += count(r.smallCount);
    }
    int64_t others = 0;
    for (const OtherRow& r : grids.others) others += count(r.count);
    auto row = [&](const std::string& symbol, const std::string& cell, int64_t total,
                   const char* kind) {
        const int64_t n = count(cell);
        rows.text(symbol);
        rows.number(characterCode(symbol, codePage));
        rows.number(n);
        // Rounded to 5 decimals; a group whose total is 0 gets 0 instead of dividing by zero.
        // Example: A 30 and a 70 as the only letters give 30.00000 and 70.00000.
        rows.real(total > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(total) : 0.0, 5);
        rows.utf8(kind);
        rows.endRow();
    };
    for (const LetterRow& r : grids.letters) {
        if (!r.capital.empty()) row(r.capital, r.capitalCount, letters, "letter");
        if (!r.small.empty()) row(r.small, r.smallCount, letters, "letter");
    }
    for (const OtherRow& r : grids.others) row(r.symbol, r.count, others, "non-letter");
    rows.flush();
    return rows.good();
}

}  // namespace vrb
