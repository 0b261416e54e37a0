/*
 * Keeps the Filter dialog's two grids of texts and moves them to and from the select and stop
 * tables. The constructor reduces the letters. load validates and applies the filter text, then
 * fill copies each table into its grid. newRow and check work on the grids alone, and store writes
 * them back through storeTable. Throughout, grid column c stands for letters_[c - 1] and grid row
 * r for table row r - 1.
 */
#include "pages/filter_dialog_model.h"

#include <algorithm>

namespace vrb {

namespace {

// The texts a "New" row and a reset "Style" row take.
std::string newCell(FilterGridKind kind, char letter) {
    // 'L' gets "*" in select and "0" in stop. Other letters get "*" in select and "zzzz" in stop.
    if (letter == 'L') return kind == FilterGridKind::kSelect ? "*" : "0";
    return kind == FilterGridKind::kSelect ? "*" : "zzzz";
}

}  // namespace

std::string filterDialogLetters(std::string_view letters) {
    std::string kept;
    for (char c : letters)
        if (isReferenceLetter(c) && kept.find(c) == std::string::npos) kept += c;
    return kept;
}

int32_t filterKindOfName(std::string_view name) {
    if (name == "Pattern") return kFilterPattern;
    if (name == "Formula") return kFilterFormula;
    if (name == "NotPattern") return kFilterNotPattern;
    if (name == "NotFormula") return kFilterNotFormula;
    // Unknown text, including an empty cell, gives kFilterIgnore.
    return kFilterIgnore;
}

FilterDialogModel::FilterDialogModel(std::string_view letters)
    : letters_(filterDialogLetters(letters)) {}

bool FilterDialogModel::load(std::string_view filterText, FilterTables& tables, Host& host) {
    if (!ValidateFilter(filterText).valid) {
        host.showMessage("Bad Filter.");
        // The grids keep their size from the tables as they stand, unfilled.
        for (int k = 0; k < 2; ++k) {
            const FilterTable& table = k == 0 ? tables.select : tables.stop;
            // Each grid gets rowCount + 1 rows and one column more than letters, all of them
            // empty.
            grids_[k].cells.assign(static_cast<size_t>(table.rowCount) + 1,
                                   std::vector<std::string>(letters_.size() + 1));
        }
        return false;
    }
    ApplyFilter(filterText, tables, host);
    fill(grid(FilterGridKind::kSelect), tables.select);
    fill(grid(FilterGridKind::kStop), tables.stop);
    return true;
}

void FilterDialogModel::fill(FilterGrid& grid, const FilterTable& table) const {
    const int rows = table.rowCount + 1;
    const size_t columns = letters_.size() + 1;
    // assign throws away the grid's previous cells.
    grid.cells.assign(static_cast<size_t>(rows), std::vector<std::string>(columns));
    // A table without rows leaves a single, empty "Style" row.
    if (table.rowCount < 1) return;  // the "Style" row stays empty
    for (size_t c = 1; c < columns; ++c) {
        const char letter = letters_[c - 1];
        grid.cells[0][c] = filterKindName(table.kindOf(letter));
        for (int r = 1; r < rows; ++r) grid.cells[r][c] = table.patternOf(r - 1, letter);
    }
    for (int r = 1; r < rows; ++r) grid.cells[r][0] = table.rowEnabled[r - 1] ? "1" : "0";
}

bool FilterDialogModel::newRow(FilterGridKind kind) {
    FilterGrid& g = grid(kind);
    // Nine rows including "Style" leave room for at most eight filter rows.
    if (g.rows() >= kFilterGridMaxRows) return false;
    // An empty grid first gets its "Style" row, so the new row lands at row 1.
    if (g.cells.empty()) g.cells.emplace_back(letters_.size() + 1);
    std::vector<std::string> row(letters_.size() + 1);
    row[0] = "1";
    for (size_t c = 1; c <= letters_.size(); ++c) {
        const char letter = letters_[c - 1];
        // Every letter's style is reset, not only the style of the new row.
        g.cells[0][c] = letter == 'L' ? "Formula" : "Pattern";
        row[c] = newCell(kind, letter);
    }
    g.cells.push_back(std::move(row));
    return true;
}

std::optional<FilterCell> FilterDialogModel::check() const {
    for (int k = 0; k < 2; ++k) {
        const FilterGrid& g = grids_[k];
        // Row 0 ("Style") and column 0 ("State") are not checked.
        for (int r = 1; r < g.rows(); ++r) {
            for (size_t c = 1; c < g.cells[r].size(); ++c) {
                const std::string& text = g.cells[r][c];
                // "a**b" is refused, and so is an empty cell.
                if (text.empty() || text.find("**") != std::string::npos)
                    return FilterCell{k, r, static_cast<int>(c)};
            }
        }
    }
    return std::nullopt;
}

void FilterDialogModel::storeTable(const FilterGrid& grid, FilterTable& table) const {
    // The count is kept between 0 and kFilterRows: a grid of only its "Style" row stores 0 rows,
    // and grid rows beyond kFilterRows + 1 are not stored.
    table.rowCount = std::max(0, std::min(grid.rows() - 1, kFilterRows));
    for (size_t c = 1; c <= letters_.size(); ++c) {
        const char letter = letters_[c - 1];
        // A kind is written only when the "Style" row has that column.
        if (!grid.cells.empty() && c < grid.cells[0].size())
            table.kindOf(letter) = filterKindOfName(grid.cells[0][c]);
        for (int r = 0; r < table.rowCount; ++r) {
            const auto& row = grid.cells[static_cast<size_t>(r) + 1];
            // A row shorter than the letters stores an empty pattern.
            table.patternOf(r, letter) = c < row.size() ? row[c] : std::string();
        }
    }
    for (int r = 0; r < table.rowCount; ++r) {
        const auto& row = grid.cells[static_cast<size_t>(r) + 1];
        // Any "State" other than "1", empty included, disables the row.
        table.rowEnabled[static_cast<size_t>(r)] = !row.empty() && row[0] == "1";
    }
}

void FilterDialogModel::store(FilterTables& tables) const {
    // The stop table is written before the select table.
    storeTable(grid(FilterGridKind::kStop), tables.stop);
    storeTable(grid(FilterGridKind::kSelect), tables.select);
}

void setFiltered(bool filtered, bool& selectionFiltered, FilterTables& tables) {
    selectionFiltered = filtered;
    // Both flags always take the same value.
    tables.filtered = filtered;
}

std::string filterButtonLetters(std::string_view filterText, FilterTables& tables, Host& host) {
    const FilterValidation validation = ValidateFilter(filterText);
    if (!validation.valid) {
        // This message has two dots, unlike the one from load.
        host.showMessage("Bad Filter..");
        return {};
    }
    ApplyFilter(filterText, tables, host);
    // The tables now hold the applied filter; the letters returned are the ones validation found.
    return validation.letters;
}

}  // namespace vrb
