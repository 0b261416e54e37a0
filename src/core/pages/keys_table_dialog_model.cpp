/*
 * Backs the Keys Table dialog. The constructor builds grid rows and chooses the marked row, and
 * mark moves the mark within bounds. ok rebuilds the table from the grid. Two free functions move
 * a result row onto the Concordance page and read the page's key back.
 */
#include "pages/keys_table_dialog_model.h"

#include <string_view>

namespace vrb {

KeysTableDialogModel::KeysTableDialogModel(const KeysTable& table, const std::string& keyBoxText)
    : rows(keysTableGridRows(table)), marked_(markedKeysTableRow(rows, keyBoxText)) {}

void KeysTableDialogModel::mark(int row) {
    if (row >= 0 && static_cast<size_t>(row) < rows.size()) marked_ = row;
}

KeysTableRow KeysTableDialogModel::ok(KeysTable& table) const {
    return applyKeysTableGrid(rows, marked_, table);
}

void applyKeysTableResult(const KeysTableRow& result, ConcordancePage& page) {
    page.keyChoice = result.keyChoice;
    // A modifier outside kModifiers leaves the page's Modifier and KeyWords state untouched.
    for (const char* modifier : kModifiers) {
        if (result.modifier == modifier) {
            page.modifier = modifier;
            page.keyWords = false;
        }
    }
    page.keyText = result.keys;
}

PageKey pageKeyOf(const ConcordancePage& page) {
    return {page.keyChoice, page.keyWords ? std::string() : page.modifier, page.keyText};
}

}  // namespace vrb
