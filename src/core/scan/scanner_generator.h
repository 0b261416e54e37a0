// Scanner generation: turns a project's alphabet and scanning rules into a
// program for the automaton, the class tables that program consults, and the
// symbol lists that the word builder, the word order and the concordances
// read.
//
// The scanner finds one symbol per scan: the multi-character symbols are
// tried first, in alphabet order, each by a block of generated states; the
// first that matches wins. Only then is a single character looked up in the
// class tables.
#pragma once

#include <string>
#include <vector>

#include "alphabet/alphabet.h"
#include "host.h"
#include "scan/scanning_rules.h"
#include "scan/class_tables.h"

namespace vrb {

// The first state after the fixed prologue.
inline constexpr int kFirstGeneratedState = 28;

// The outputs of one generation. Symbols are numbered k = 1, 2, ... in
// alphabet order, delimiters included; list entry k - 1 describes symbol k.
// A token value v from the automaton names symbol k = v / 10; v % 10 is 0 for
// its capital form and 1 for its small form (use symbolOfValue / isSmallValue).
struct Scanner {
    // The automaton program text, loaded by every reader.
    std::string program;
    // Value and class character of every one-character form.
    ClassTables classTables;
    // Capital forms, small forms and full coding strings of every symbol: the
    // alphabet's, then the delimiters (references, comments, eol, join, end
    // hyphen), then line feed and NUL (class ':').
    SymbolLists symbols;
    // Group number of each symbol (the word builder's first and second key
    // levels use 10 x group).
    std::vector<int> groups;
    // Group leader of each symbol as a symbol number (from 1); a class-2
    // variant names its class-1 partner, every other symbol itself.
    std::vector<int> leaders;

    int symbolCount() const { return static_cast<int>(symbols.size()); }
    // Accessors by symbol number k (1 <= k <= symbolCount()).
    const std::string& capitalForm(int k) const { return symbols.capitals.at(k - 1); }
    const std::string& smallForm(int k) const { return symbols.smalls.at(k - 1); }
    const std::string& coding(int k) const { return symbols.codings.at(k - 1); }
    char classOf(int k) const { return symbols.codings.at(k - 1).at(0); }
    int group(int k) const { return groups.at(k - 1); }
    int leader(int k) const { return leaders.at(k - 1); }
};

// The alphabet rows extended by the delimiter symbols of the scanning rules.
struct ExtendedRows {
    std::string capital;
    std::string smaller;
    std::string codings;
};

// Step 1 of the generation: the alphabet rows followed by the reference,
// comment, end-of-line, join and end-hyphen delimiters that the rules switch
// on, and last line feed and NUL coded "::".
ExtendedRows extendRows(const ScanningRules& rules);

// The 27 fixed states every program begins with (each line ends in "\n").
std::string programPrologue();

// The class state that a class character's S7 continues at (8..27).
int classState(char classCharacter);

// Generates the scanner for rules into scanner, replacing all of it. A symbol
// with an empty form (possible only with unvalidated rows of unequal length)
// shows "no more choices" through host and returns false; scanner is then
// left as it was.
bool buildScanner(const ScanningRules& rules, Host& host, Scanner& scanner);

}  // namespace vrb
