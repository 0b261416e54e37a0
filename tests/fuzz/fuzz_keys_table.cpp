// Fuzzes the keys table reader: any bytes must import without a fault and
// add at most one row a line; the rows must export (a layout of its own,
// not the one the import reads) with one key text line each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keys/keys_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vrb::KeysTable table;
    const int added = vrb::importKeysTable(text, table);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r';
    if (added < 0 || static_cast<std::size_t>(added) > lines || added != table.size()) std::abort();

    const std::string exported = vrb::exportKeysTable(table, vrb::PageKey{});
    std::size_t exportedLines = 0;
    for (char c : exported) exportedLines += c == '\n';
    if (exportedLines < static_cast<std::size_t>(table.size())) std::abort();
    return 0;
}
