// The reference filter's controls: the selection row's "Filtered" switch and
// "Filter" button, and the working state of the "Filter" dialog, which shows
// the select and stop tables as two grids of texts for the letters of the
// filter expression. The desktop dialog copies these cells into its grids
// and back; every rule (filling, "New", the check at OK, storing) is here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "select/filter_table.h"

namespace vrb {

// Row labels and the label of column 0 of both grids.
inline constexpr const char* kFilterStyleLabel = "Style";
inline constexpr const char* kFilterRowLabel = "Filter";
inline constexpr const char* kFilterStateLabel = "State";
// A grid holds at most this many rows, the "Style" row included.
inline constexpr int kFilterGridMaxRows = 9;

// The distinct reference letters of a letters string in the order of their
// first appearance; only "#", "$", "~", "@", "%" and "A".."Z" are kept.
std::string filterDialogLetters(std::string_view letters);

// The kind number a "Style" cell stores: "Pattern" 1, "Formula" 2,
// "NotPattern" 3, "NotFormula" 4, any other text 0.
int32_t filterKindOfName(std::string_view name);

// One grid as texts: cells[row][column]. Row 0 is the "Style" row, rows 1..
// the filter rows; column 0 is "State" ("1" enabled, "0" disabled; empty in
// the "Style" row), columns 1.. the letters.
struct FilterGrid {
    std::vector<std::vector<std::string>> cells;

    int rows() const { return static_cast<int>(cells.size()); }
    int filterRows() const { return rows() - 1; }
};

// The first cell the check at OK refuses.
struct FilterCell {
    int grid = 0;  // 0 select, 1 stop
    int row = 0;
    int column = 0;
    bool operator==(const FilterCell&) const = default;
};

enum class FilterGridKind { kSelect = 0, kStop = 1 };

class FilterDialogModel {
  public:
    // The grids for the letters (reduced by filterDialogLetters), each with
    // its table's rowCount + 1 rows and one column more than letters, every
    // cell empty.
    explicit FilterDialogModel(std::string_view letters);

    // True when no letter is left: the dialog ends at once.
    bool empty() const { return letters_.empty(); }
    const std::string& letters() const { return letters_; }
    FilterGrid& grid(FilterGridKind kind) { return grids_[static_cast<int>(kind)]; }
    const FilterGrid& grid(FilterGridKind kind) const { return grids_[static_cast<int>(kind)]; }

    // The dialog's construction: validates the filter field's text again
    // ("Bad Filter." through the host when invalid: the grids stay unfilled
    // and false is returned), applies it to tables and fills the grids: for
    // a table with rows, the "Style" row with its kinds' names and each
    // filter row with its patterns and its "State". The grids are sized by
    // the tables' row counts as they stand after the application.
    bool load(std::string_view filterText, FilterTables& tables, Host& host);

    // "New": with fewer than kFilterGridMaxRows rows, appends a row ("1",
    // then "*" for select or "zzzz" for stop; "L" gets "*" or "0") and sets
    // the whole "Style" row back to "Pattern" ("Formula" for L). False when
    // the grid is full.
    bool newRow(FilterGridKind kind);

    // OK's check: every filter-row cell of a letter column must be non-empty
    // and hold no "**"; the select grid first. The first refused cell, or
    // nothing when both grids are good.
    std::optional<FilterCell> check() const;

    // OK's store (after a good check): each table gets rowCount = rows - 1,
    // kinds from the "Style" row, patterns from the filter rows and
    // rowEnabled from "State"; the stop table first, then select.
    void store(FilterTables& tables) const;

  private:
    void fill(FilterGrid& grid, const FilterTable& table) const;
    void storeTable(const FilterGrid& grid, FilterTable& table) const;

    std::string letters_;
    FilterGrid grids_[2];
};

// The selection row's "Filtered" box: switches the reference filter on or
// off for the runs (the pages' selection and the workbench's tables both
// carry the flag).
void setFiltered(bool filtered, bool& selectionFiltered, FilterTables& tables);

// The "Filter" button before the dialog: validates the field's text ("Bad
// Filter.." through the host and nothing when invalid) and applies it. The
// clause letters to open the dialog with; empty when the dialog is not to
// open (invalid or empty expression).
std::string filterButtonLetters(std::string_view filterText, FilterTables& tables, Host& host);

}  // namespace vrb
