// Fuzzes the filter expression reader: any text must validate and apply
// without a fault, an expression is applied exactly when it is valid (and
// not one or two characters long), and the tables it builds can be tested.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host.h"
#include "select/filter_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vrb::FilterValidation validation = vrb::ValidateFilter(text);
    vrb::FilterTables tables;
    vrb::NullHost host;
    const bool applied = vrb::ApplyFilter(text, tables, host);
    const bool expected = text.empty() || (text.size() > 2 && validation.valid);
    if (applied != expected) std::abort();

    std::array<std::string, 256> values;
    values['A'] = "1";
    values['B'] = "Genesis";
    values['C'] = "12";
    vrb::PositionPasses(tables.select, values, "ABCL#");
    vrb::PositionPasses(tables.stop, values, validation.letters);
    return 0;
}
