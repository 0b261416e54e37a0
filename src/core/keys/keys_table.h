// The keys table: the list of keys the session has asked for, kept while
// the program runs (never in the project file), with the two text files
// that import and export it and the data side of its dialog.
//
// Each row is three strings: Key Choice, Modifier and the whole key text.
// Rows are added without duplicates and never with an empty key text; only
// the dialog's OK replaces the rows as the grid holds them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vrb {

struct KeysTableRow {
    std::string keyChoice;  // "Keys", "anyKey", ... as written (not validated)
    std::string modifier;   // "prefix", "suffix", ... as written
    std::string keys;       // the key text as typed, not split

    bool operator==(const KeysTableRow&) const = default;
};

class KeysTable {
  public:
    // Appends the row unless keyText is empty or an identical row exists.
    // True when a row was appended (the row-count label then shows size()).
    bool addKeysTableRow(const std::string& keyChoice, const std::string& modifier,
                         const std::string& keyText);
    bool contains(const KeysTableRow& row) const;

    // Replaces every row, keeping duplicates (the dialog's OK).
    void setRows(std::vector<KeysTableRow> rows) { rows_ = std::move(rows); }
    void clear() { rows_.clear(); }

    const std::vector<KeysTableRow>& rows() const { return rows_; }
    int size() const { return static_cast<int>(rows_.size()); }
    bool empty() const { return rows_.empty(); }

  private:
    std::vector<KeysTableRow> rows_;
};

// The row-count label: the count with "%d"; with blankForZero (after the
// dialog) a single blank when the count is 0.
std::string keysTableCountText(int rows, bool blankForZero = false);

// ---- Import ----

// Reads an imported keys file, one line at a time (CR LF, LF or CR ends a
// line; a UTF-8 byte order mark at the start is skipped). Current values
// start as "Keys", "prefix" and "". A line is split at every ":" (an empty
// last field does not count); field 1, without regard to case, "keys",
// "anykey" or "phrase" sets the current Key Choice, field 2 "prefix",
// "suffix", "word" or "anywhere" the current Modifier, field 3 as it stands
// the current key text; fields that say something else leave the value
// unchanged. When field 1 named a Key Choice, the current values are added
// with addKeysTableRow. Other lines add nothing and report nothing.
// Returns the number of rows added.
int importKeysTable(std::string_view text, KeysTable& table);
// The same for a file; false (no rows) when it cannot be read.
bool importKeysTableFile(const std::filesystem::path& path, KeysTable& table,
                         int* rowsAdded = nullptr);

// ---- Export ----

// The key on the Concordance page at the time of the export.
struct PageKey {
    std::string keyChoice;  // the Key Choice combo box's value
    std::string modifier;   // the selected Modifier button; "" when none is
    std::string keyText;    // the key box
};

// The export text: for every row a header line "Key Choice:Modifier" when it
// differs from the last header written, then the key text as a line; then,
// when the page's key box is not empty and the table has no row (K, M, key
// text) (K "anyKey" when the combo box says so, else "Keys"; M the Modifier
// or "prefix"), the line combo value + ":" + M + ":" and the key text line.
// Every line ends in "\n". This is not the layout that the import reads.
std::string exportKeysTable(const KeysTable& table, const PageKey& page);
// Writes that text to path, created anew, in binary. False when the file
// could not be written.
bool exportKeysTableFile(const std::filesystem::path& path, const KeysTable& table,
                         const PageKey& page);

// ---- The Keys Table dialog's data ----

// Empty rows the dialog's grid shows after the table's rows.
inline constexpr int kKeysTableSpareRows = 7;

// The grid's rows: the table's rows, then kKeysTableSpareRows rows
// ("Keys", "prefix", "").
std::vector<KeysTableRow> keysTableGridRows(const KeysTable& table);
// The row marked "X" when the dialog opens: the first whose key text equals
// keyBoxText, else row 0.
int markedKeysTableRow(const std::vector<KeysTableRow>& grid, std::string_view keyBoxText);
// OK: rebuilds table from the grid rows whose key text is not empty, top to
// bottom, duplicates kept. Returns the dialog's result: the marked row when
// it exists and its key text is not empty, else ("Keys", "prefix", "").
KeysTableRow applyKeysTableGrid(const std::vector<KeysTableRow>& grid, int marked,
                                KeysTable& table);

}  // namespace vrb
