/*
 * Keeps an ordered list of three-string rows and moves it between text files and the dialog grid.
 * Import scans the text one line at a time. One ImportState carries Key Choice, Modifier and key
 * text from line to line, and every line that names a Key Choice goes to addKeysTableRow, which
 * uses contains to refuse duplicates. Export writes the rows in order, with a header only where
 * Key Choice or Modifier changes, then adds the page's own key when the table lacks it. The dialog
 * helpers pad the rows with blank ones, find the marked row and write the non-empty rows back
 * through setRows.
 */
#include "keys/keys_table.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "file_replace.h"

namespace vrb {

bool KeysTable::addKeysTableRow(const std::string& keyChoice, const std::string& modifier,
                                const std::string& keyText) {
    // Empty key text is refused before the duplicate test, so import lines naming only a Key
    // Choice add nothing until some line has set a key text.
    if (keyText.empty()) return false;
    KeysTableRow row{keyChoice, modifier, keyText};
    if (contains(row)) return false;
    rows_.push_back(std::move(row));
    return true;
}

bool KeysTable::contains(const KeysTableRow& row) const {
    return std::find(rows_.begin(), rows_.end(), row) != rows_.end();
}

std::string keysTableCountText(int rows, bool blankForZero) {
    // (0, true) gives a single blank, (0, false) gives "0"; 16 bytes hold any int in decimal with
    // its sign.
    if (blankForZero && rows == 0) return " ";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", rows);
    return buffer;
}

// ---- Import ----

namespace {

// Only 'A'..'Z' are folded, so other bytes must match exactly; "AnyKey" equals "anykey".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Fields of a line split at every ":"; an empty last field is not counted.
// Only the first three matter.
int splitFields(std::string_view line, std::string_view (&fields)[3]) {
    int count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = line.find(':', start);
        const std::string_view field =
            line.substr(start, colon == std::string_view::npos ? line.npos : colon - start);
        // The empty-field rule applies only to the tail after the last colon: "Keys:prefix:"
        // counts 2, while "Keys::abc" counts 3 with an empty field 2; fields past the third are
        // counted but not stored.
        if (colon == std::string_view::npos) {
            if (!field.empty()) {
                if (count < 3) fields[count] = field;
                ++count;
            }
            return count;
        }
        if (count < 3) fields[count] = field;
        ++count;
        start = colon + 1;
    }
}

struct ImportState {
    std::string keyChoice = "Keys";
    std::string modifier = "prefix";
    std::string keyText;
};

// One non-empty line; true when it named a Key Choice.
bool importLine(std::string_view line, ImportState& state) {
    std::string_view fields[3];
    const int count = splitFields(line, fields);
    if (count < 1) return false;

    static constexpr const char* kChoices[][2] = {
        {"keys", "Keys"}, {"anykey", "anyKey"}, {"phrase", "Phrase"}};
    bool named = false;
    // The table's second column is the spelling stored in the row, so "ANYKEY" stores "anyKey";
    // the three names differ, so at most one matches.
    for (const auto& choice : kChoices) {
        if (equalsIgnoringCase(fields[0], choice[0])) {
            state.keyChoice = choice[1];
            named = true;
        }
    }
    if (count >= 2) {
        for (const char* modifier : {"prefix", "suffix", "word", "anywhere"}) {
            if (equalsIgnoringCase(fields[1], modifier)) state.modifier = modifier;
        }
    }
    // Field 3 is kept byte for byte, blanks included, and remains the current key text, so a later
    // line "phrase" adds ("Phrase", current modifier, that same text).
    if (count >= 3) state.keyText = std::string(fields[2]);
    return named;
}

}  // namespace

int importKeysTable(std::string_view text, KeysTable& table) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ImportState state;
    int added = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end;
        // A CR LF pair is consumed as one ending, while a lone CR or LF ends one line each:
        // "a\r\r\nb" gives "a", an empty line, then "b".
        if (start < text.size()) {
            const bool crlf =
                text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n';
            start += crlf ? 2 : 1;
        }

        if (line.empty()) continue;
        if (importLine(line, state) &&
            table.addKeysTableRow(state.keyChoice, state.modifier, state.keyText)) {
            ++added;
        }
    }
    return added;
}

bool importKeysTableFile(const std::filesystem::path& path, KeysTable& table, int* rowsAdded) {
    if (rowsAdded) *rowsAdded = 0;
    std::string text;
    if (readWholeFile(path, kSmallFileLimit, text) != ReadFileStatus::Read) return false;
    const int added = importKeysTable(text, table);
    if (rowsAdded) *rowsAdded = added;
    return true;
}

// ---- Export ----

std::string exportKeysTable(const KeysTable& table, const PageKey& page) {
    std::string out;
    std::string lastHeader;
    bool first = true;
    for (const KeysTableRow& row : table.rows()) {
        std::string header = row.keyChoice + ":" + row.modifier;
        // first forces a header for row 0; only adjacent rows share a header, so rows under
        // Keys:prefix, Keys:word, Keys:prefix write three headers.
        if (first || header != lastHeader) {
            out += header;
            out += '\n';
            lastHeader = std::move(header);
            first = false;
        }
        out += row.keys;
        out += '\n';
    }

    const std::string modifier = page.modifier.empty() ? std::string("prefix") : page.modifier;
    const std::string choice = page.keyChoice == "anyKey" ? "anyKey" : "Keys";
    // The test uses choice and the defaulted modifier while the written line uses the combo's own
    // value: combo "Phrase", no modifier, key "ab" tests ("Keys", "prefix", "ab") and writes
    // "Phrase:prefix:".
    if (!page.keyText.empty() && !table.contains({choice, modifier, page.keyText})) {
        out += page.keyChoice + ":" + modifier + ":\n";
        out += page.keyText;
        out += '\n';
    }
    return out;
}

bool exportKeysTableFile(const std::filesystem::path& path, const KeysTable& table,
                         const PageKey& page) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = exportKeysTable(table, page);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes the stream, so a failed write shows in fail() only after it.
    return !out.fail();
}

// ---- Dialog ----

std::vector<KeysTableRow> keysTableGridRows(const KeysTable& table) {
    std::vector<KeysTableRow> grid = table.rows();
    for (int i = 0; i < kKeysTableSpareRows; ++i) grid.push_back({"Keys", "prefix", ""});
    return grid;
}

int markedKeysTableRow(const std::vector<KeysTableRow>& grid, std::string_view keyBoxText) {
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (grid[i].keys == keyBoxText) return static_cast<int>(i);
    }
    return 0;
}

KeysTableRow applyKeysTableGrid(const std::vector<KeysTableRow>& grid, int marked,
                                KeysTable& table) {
    std::vector<KeysTableRow> rows;
    for (const KeysTableRow& row : grid) {
        if (!row.keys.empty()) rows.push_back(row);
    }
    table.setRows(std::move(rows));
    // marked indexes the grid, not the rebuilt table, since dropping blank rows shifts the table's
    // indices.
    if (marked >= 0 && static_cast<std::size_t>(marked) < grid.size() &&
        !grid[static_cast<std::size_t>(marked)].keys.empty()) {
        return grid[static_cast<std::size_t>(marked)];
    }
    return {"Keys", "prefix", ""};
}

}  // namespace vrb
