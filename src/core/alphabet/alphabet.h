// The alphabet model: an alphabet's three rows (capital, smaller, codings),
// how the rows fall apart into symbols of one or more characters, how an
// alphabet is validated, and the numbers that symbols carry (letter values,
// group numbers, group leaders).
//
// Rows are byte strings of the project's code page. Position i of the three
// rows describes one letter. A position coded "^" or "~" continues the symbol
// that began at the nearest earlier lead position; in a continuation coded
// "^" a "^" in the capital (or smaller) row stands for no character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host.h"

namespace vrb {

struct Alphabet {
    std::string name;     // unique key within an AlphabetSet
    std::string capital;  // the capital row
    std::string smaller;  // the small row
    std::string codings;  // one class character (or continuation mark) per position
    std::string hint;     // free text, may be empty

    // Capital and smaller rows are the same string.
    bool isCapless() const { return capital == smaller; }
    bool operator==(const Alphabet&) const = default;
};

// The name, rows and hint of the alphabet used when no library provides one.
Alphabet defaultAlphabet();

// Symbols in row order as three parallel lists of equal length. Entry k - 1
// describes symbol k (symbols are numbered from 1).
struct SymbolLists {
    std::vector<std::string> capitals;  // capital forms
    std::vector<std::string> smalls;    // small forms
    std::vector<std::string> codings;   // full coding strings: lead class + continuation marks

    std::size_t size() const { return codings.size(); }
};

// Cuts the rows into symbols, driven by the codings row. A row that is shorter
// than the codings row contributes no character at the missing positions (so
// unvalidated rows may yield empty forms; they never read out of bounds).
SymbolLists splitSymbols(const std::string& capital, const std::string& smaller,
                         const std::string& codings);

// Error numbers of validateAlphabet, in the order the checks run.
enum AlphabetError {
    kAlphabetValid = 0,
    kCapitalEmpty = 1,
    kSmallerEmpty = 2,
    kCodingsEmpty = 3,
    kCapitalSmallerLengths = 4,
    kCapitalCodingsLengths = 5,
    kCapitalSmallerSymbols = 6,
    kCapitalCodingsSymbols = 7,
    kDuplicateSymbol = 8,
};

// The user-facing text of an error number; form is the duplicated symbol form
// for kDuplicateSymbol and ignored otherwise. Empty for kAlphabetValid.
std::string alphabetErrorMessage(int error, const std::string& form = std::string());

struct AlphabetCheck {
    int error = kAlphabetValid;  // 0 = valid, else the first failing check (1..8)
    std::string duplicate;       // the duplicated form when error == kDuplicateSymbol
    SymbolLists symbols;         // the split rows (empty when a row check failed)
};

// Runs the eight checks in order; the first failure ends validation. When
// showMessages is set the failure's message goes to host.showMessage.
AlphabetCheck validateAlphabet(const std::string& capital, const std::string& smaller,
                               const std::string& codings, bool showMessages, Host& host);
// The same without messages.
AlphabetCheck validateAlphabet(const std::string& capital, const std::string& smaller,
                               const std::string& codings);

// The project dialog's own checks on its three boxes, run before
// validateAlphabet: the message of the first that fails ("No capital
// alphabet provided", ..., "Spaces are not allowed in the codes"), or an
// empty string when the boxes pass.
std::string alphabetBoxProblem(const std::string& capital, const std::string& smaller,
                               const std::string& codings);

// Checks 6 to 8 on lists that are already split (validateAlphabet calls it).
// Lists made by splitSymbols always have equal lengths; checks 6 and 7 guard
// lists assembled by other means.
AlphabetCheck validateSymbols(const SymbolLists& symbols, bool showMessages, Host& host);

// Letter values of symbol k (k >= 1).
inline int capitalValue(int k) {
    return 10 * k;
}
inline int smallValue(int k) {
    return 10 * k + 1;
}
// The symbol number k of a letter value (0 for no symbol).
inline int symbolOfValue(int value) {
    return value / 10;
}
inline bool isSmallValue(int value) {
    return value % 10 == 1;
}

// Group number per symbol (entry k - 1 for symbol k): a counter starting at 1
// that grows at every symbol whose coding string is not exactly "2"; a symbol
// coded "2" keeps the group of the symbol before it.
std::vector<int> groupNumbers(const std::vector<std::string>& codings);

// Group leader per symbol (entry k - 1 for symbol k): the symbol number (from
// 1) of the last symbol at or before k whose coding is not exactly "2". A
// leading run of "2" symbols (which share group 1) is led by its first symbol.
std::vector<int> groupLeaders(const std::vector<std::string>& codings);

}  // namespace vrb
