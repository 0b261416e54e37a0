/*
 * Builds readers that take the first word of a text. Each call puts the text into the automaton,
 * reads one word with a new symbol reader and word builder, and returns its display form and
 * collation key. The workbench overload takes the project's automaton, scanner, capital rule and
 * host.
 */
#include "wordlist/word_key_reader.h"

#include "scan/symbol_reader.h"
#include "scan/word_builder.h"
#include "workbench.h"

namespace vrb {

WordKeyReader makeWordKeyReader(Automaton& automaton, const Scanner& scanner, bool mergeCapitals,
                                Host& host) {
    return [&automaton, &scanner, mergeCapitals, &host](const std::string& text,
                                                        std::string& display, std::string& key) {
        automaton.setInputText(text);
        SymbolReader symbols(automaton);
        WordBuilder builder(symbols, scanner, mergeCapitals, nullptr, host);
        builder.startLine();
        int32_t type = 0;
        builder.readWord(display, type, key);
        // A token that is not a letter word, or an empty display form, clears both outputs, so a
        // false result always leaves them empty.
        if (type != kTokenLetter || display.empty()) {
            display.clear();
            key.clear();
            return false;
        }
        return true;
    };
}

WordKeyReader makeWordKeyReader(Workbench& bench) {
    return makeWordKeyReader(bench.automaton(), bench.scanner(),
                             bench.project().rules.mergecapitals, bench.host());
}

}  // namespace vrb
