// The working state of the "Keys Table" dialog and what the Concordance page
// takes from it: the grid's rows (the table's rows and seven spare ones),
// the row marked "X", and OK, which rebuilds the keys table from the grid
// and hands the marked row to the page's key box, Key Choice and Modifier.
#pragma once

#include <string>
#include <vector>

#include "keys/keys_table.h"
#include "pages/pages.h"

namespace vrb {

// Column labels of the dialog's grid.
inline constexpr const char* kKeysTableColumns[] = {"X", "Key Choice", "Modifier", "Keys"};

class KeysTableDialogModel {
  public:
    // The grid for table; the row whose key text equals keyBoxText is marked
    // (row 0 when none is).
    KeysTableDialogModel(const KeysTable& table, const std::string& keyBoxText);

    std::vector<KeysTableRow> rows;
    int marked() const { return marked_; }
    // A click in column 0: the clicked row carries the only "X".
    void mark(int row);

    // OK: rebuilds table from the rows with a key text (duplicates kept) and
    // returns the dialog's result: the marked row when its key text is not
    // empty, else ("Keys", "prefix", "").
    KeysTableRow ok(KeysTable& table) const;

  private:
    int marked_ = 0;
};

// The page takes the dialog's result: Key Choice and key text as they are,
// the Modifier only when it is one of the four (the buttons keep theirs
// otherwise). The KeyWords button gives way to the Modifier.
void applyKeysTableResult(const KeysTableRow& result, ConcordancePage& page);

// The page's key at an export: Key Choice, Modifier ("" while KeyWords is
// selected) and the key box.
PageKey pageKeyOf(const ConcordancePage& page);

}  // namespace vrb
