/*
 * Turns byte rows (capital letters, small letters, other symbols) and a 256-entry byte count into
 * grids of cell texts, then renders those grids as HTML or as tab-separated text. FillLetterGrids
 * produces the grids; LetterFrequencyHtml, letterFrequencyText and symbolCodeText only read cells
 * that are already filled, so a count is formatted once and every output shows the same text.
 */
#include "statistics/letter_frequencies.h"

#include <cstdio>

#include "alphabet/code_pages.h"

namespace vrb {
namespace {

// The cast to unsigned char makes bytes 0x80 to 0xFF index entries 128 to 255 instead of a
// negative position.
std::string count(const std::array<int64_t, 256>& distribution, char c) {
    return std::to_string(static_cast<long long>(distribution[static_cast<unsigned char>(c)]));
}

}  // namespace

LetterGrids FillLetterGrids(const std::string& capitals, const std::string& smalls,
                            const std::string& others,
                            const std::array<int64_t, 256>& distribution) {
    LetterGrids grids;
    grids.letters.reserve(capitals.size());
    for (std::size_t j = 0; j < capitals.size(); ++j) {
        LetterRow row;
        row.capital = std::string(1, capitals[j]);
        row.capitalCount = count(distribution, capitals[j]);
        // Pairing is by position: a shorter small row leaves the last rows' small cells empty, and
        // small bytes past the capital row's length are dropped.
        if (j < smalls.size()) {
            row.small = std::string(1, smalls[j]);
            row.smallCount = count(distribution, smalls[j]);
        }
        grids.letters.push_back(std::move(row));
    }
    grids.others.reserve(others.size());
    // Each byte of others becomes one row in the order given, including any duplicate bytes.
    for (char c : others) grids.others.push_back({std::string(1, c), count(distribution, c)});
    return grids;
}

std::string symbolCodeText(const std::string& cell) {
    if (cell.empty()) return {};
    char buffer[32];
    // The cell's first byte read as unsigned, so byte 0xE9 gives "233  e9" and "A" gives "65  41".
    unsigned value = static_cast<unsigned char>(cell[0]);
    std::snprintf(buffer, sizeof buffer, "%u  %x", value, value);
    return buffer;
}

std::string LetterFrequencyHtml(const LetterGrids& grids, int charset) {
    std::string html;
    html += "<HTML><HEAD>\n";
    html += "<TITLE>vrb letter frequencies</TITLE>\n";
    // The meta charset takes its name from charsetName, so the browser decodes the cell bytes in
    // the project's code page.
    html +=
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charsetName(charset) +
        "\">\n";
    html += "</HEAD><BODY>\n";
    html += "<table border cellspacing=0 cellpadding=5>\n";
    html += "<tr><th colspan=4 align=centre>LETTERS</th></tr>\n";
    html += "<tr><th>Capital</th><th>Frequency</th><th>Small</th><th>Frequency</th></tr>\n";
    for (const LetterRow& r : grids.letters) {
        html += "<tr><td>" + r.capital + "</td><td>" + r.capitalCount + "</td><td>" + r.small +
                "</td><td>" + r.smallCount + "</td></tr>\n";
    }
    html += "</table>\n";
    html += "<BR/>\n";
    html += "<table border cellspacing=0 cellpadding=5>\n";
    html += "<tr><th colspan=2 align=centre>NON-LETTERS</th></tr>\n";
    html += "<tr><th>Symbol</th><th>Frequency</th></tr>\n";
    // These rows have no closing row tag.
    for (const OtherRow& r : grids.others)
        html += "<tr><td>" + r.symbol + "</td><td>" + r.count + "</td>\n";
    html += "</table>\n";
    html += "</body></html>\n";
    return html;
}

std::string letterFrequencyText(const LetterGrids& grids) {
    // Each section title is followed by its rows with tabs between cells; an empty small cell
    // still leaves its tabs in place.
    std::string text = "LETTERS\n";
    for (const LetterRow& r : grids.letters)
        text += r.capital + "\t" + r.capitalCount + "\t" + r.small + "\t" + r.smallCount + "\n";
    text += "NON-LETTERS\n";
    for (const OtherRow& r : grids.others) text += r.symbol + "\t" + r.count + "\n";
    return text;
}

}  // namespace vrb
