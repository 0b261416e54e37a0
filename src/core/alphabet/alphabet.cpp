/*
 * Turns an alphabet's three rows into numbered symbols and checks them. splitSymbols walks the
 * codings row, starting a symbol at each lead position and folding any directly following "^" or
 * "~" positions into it. validateAlphabet runs the row checks first and then hands the split lists
 * to validateSymbols; every failure passes through fail, which records the error number and can
 * show its message. groupNumbers and groupLeaders work from the coding strings alone, and
 * alphabetBoxProblem is a separate text check of the dialog's boxes.
 */
#include "alphabet/alphabet.h"

#include <string_view>
#include <unordered_map>

namespace vrb {

Alphabet defaultAlphabet() {
    // The codings row holds no continuation mark, so each of the 26 positions splits into a symbol
    // of one letter; the hint is empty.
    return Alphabet{"Roman", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                    "11111111111111111111111111", ""};
}

namespace {

bool isContinuation(char c) {
    return c == '^' || c == '~';
}

// Appends row[i] unless the row is too short, or the position is a "^"
// continuation whose row character is "^" too (the form lacks a character
// there).
void appendAt(std::string& form, const std::string& row, std::size_t i, char coding, bool lead) {
    if (i >= row.size()) return;
    // A lead position always appends, even a "^" character. Only a "^"-coded continuation drops a
    // "^" row byte: capital "A^" with codings "1^" gives "A", while codings "1~" gives "A^".
    if (!lead && coding == '^' && row[i] == '^') return;
    form.push_back(row[i]);
}

}  // namespace

SymbolLists splitSymbols(const std::string& capital, const std::string& smaller,
                         const std::string& codings) {
    SymbolLists lists;
    std::size_t i = 0;
    while (i < codings.size()) {
        std::string cap, small, code(1, codings[i]);
        appendAt(cap, capital, i, codings[i], true);
        appendAt(small, smaller, i, codings[i], true);
        while (i + 1 < codings.size() && isContinuation(codings[i + 1])) {
            ++i;
            appendAt(cap, capital, i, codings[i], false);
            appendAt(small, smaller, i, codings[i], false);
            code.push_back(codings[i]);
        }
        lists.capitals.push_back(std::move(cap));
        lists.smalls.push_back(std::move(small));
        lists.codings.push_back(std::move(code));
        ++i;
    }
    return lists;
}

std::string alphabetErrorMessage(int error, const std::string& form) {
    switch (error) {
        case kCapitalEmpty:
            return "capital box is empty";
        case kSmallerEmpty:
            return "smaller box is empty";
        case kCodingsEmpty:
            return "codings box is empty";
        case kCapitalSmallerLengths:
            return "the lengths of the capital box and smaller box differ";
        case kCapitalCodingsLengths:
            return "the lengths of the capital box and codings box differ";
        case kCapitalSmallerSymbols:
            return "the symbolic lengths of the capital box and smaller box differ";
        case kCapitalCodingsSymbols:
            return "the symbolic lengths of the capital box and codings box differ";
        case kDuplicateSymbol:
            return "a duplicate symbol (" + form + ") has been found";
        default:
            // kAlphabetValid and any unknown number both give the empty text.
            return std::string();
    }
}

namespace {

AlphabetCheck fail(AlphabetCheck check, int error, bool showMessages, Host& host) {
    check.error = error;
    // check.duplicate is empty except on the duplicate path, and alphabetErrorMessage ignores it
    // for other errors.
    if (showMessages) host.showMessage(alphabetErrorMessage(error, check.duplicate));
    return check;
}

}  // namespace

AlphabetCheck validateSymbols(const SymbolLists& symbols, bool showMessages, Host& host) {
    AlphabetCheck check;
    check.symbols = symbols;
    if (symbols.capitals.size() != symbols.smalls.size())
        return fail(std::move(check), kCapitalSmallerSymbols, showMessages, host);
    if (symbols.capitals.size() != symbols.codings.size())
        return fail(std::move(check), kCapitalCodingsSymbols, showMessages, host);

    // Every capital form, and the small form where it differs, must be unique.
    std::vector<const std::string*> forms;
    forms.reserve(2 * symbols.capitals.size());
    for (std::size_t k = 0; k < symbols.capitals.size(); ++k) {
        forms.push_back(&symbols.capitals[k]);
        // A small form equal to its own capital counts once, so a capless alphabet passes. A small
        // form equal to another symbol's capital still clashes: capitals "A","B" with smalls
        // "a","A" give forms A, a, B, A, and "A" is reported.
        if (symbols.smalls[k] != symbols.capitals[k]) forms.push_back(&symbols.smalls[k]);
    }
    // Counted in one pass (a library alphabet may hold a great many
    // symbols); the form reported is the earliest one that occurs again.
    std::unordered_map<std::string_view, int> seen;
    // The string_view keys point into the caller's symbols, which outlive the map because they are
    // passed by reference.
    seen.reserve(forms.size());
    for (const std::string* form : forms) ++seen[*form];
    // The second pass runs in forms order, so the form reported is the first in that order whose
    // count is above one.
    for (const std::string* form : forms) {
        if (seen[*form] > 1) {
            check.duplicate = *form;
            return fail(std::move(check), kDuplicateSymbol, showMessages, host);
        }
    }
    return check;
}

AlphabetCheck validateAlphabet(const std::string& capital, const std::string& smaller,
                               const std::string& codings, bool showMessages, Host& host) {
    AlphabetCheck check;
    // The row checks compare byte lengths, so a row that passes them gives splitSymbols a byte at
    // every position.
    if (capital.empty()) return fail(std::move(check), kCapitalEmpty, showMessages, host);
    if (smaller.empty()) return fail(std::move(check), kSmallerEmpty, showMessages, host);
    if (codings.empty()) return fail(std::move(check), kCodingsEmpty, showMessages, host);
    if (capital.size() != smaller.size())
        return fail(std::move(check), kCapitalSmallerLengths, showMessages, host);
    if (capital.size() != codings.size())
        return fail(std::move(check), kCapitalCodingsLengths, showMessages, host);
    return validateSymbols(splitSymbols(capital, smaller, codings), showMessages, host);
}

AlphabetCheck validateAlphabet(const std::string& capital, const std::string& smaller,
                               const std::string& codings) {
    NullHost quiet;
    return validateAlphabet(capital, smaller, codings, false, quiet);
}

std::vector<int> groupNumbers(const std::vector<std::string>& codings) {
    std::vector<int> groups;
    groups.reserve(codings.size());
    // The counter grows before it is stored. Codings {"1","2","1"} give 2, 2, 3, and {"2","1"}
    // give 1, 2; a coding such as "2~" is not exactly "2" and starts a group.
    int counter = 1;
    for (const std::string& code : codings) {
        if (code != "2") ++counter;
        groups.push_back(counter);
    }
    return groups;
}

std::vector<int> groupLeaders(const std::vector<std::string>& codings) {
    std::vector<int> leaders;
    leaders.reserve(codings.size());
    int leader = 0;
    for (std::size_t i = 0; i < codings.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        // leader 0 means no leader yet, so the first symbol leads itself whatever its coding.
        // {"2","2","1","2"} gives 1, 1, 3, 3.
        if (codings[i] != "2" || leader == 0) leader = k;
        leaders.push_back(leader);
    }
    return leaders;
}

std::string alphabetBoxProblem(const std::string& capital, const std::string& smaller,
                               const std::string& codings) {
    if (capital.empty()) return "No capital alphabet provided";
    if (smaller.empty()) return "No small alphabet provided";
    if (codings.empty()) return "No codes provided";
    // One message covers both length mismatches. The space checks run only after the lengths
    // agree, and they look for the space byte alone.
    if (capital.size() != smaller.size() || capital.size() != codings.size())
        return "Length of capital alphabet, small alphabet, and codes must be made equal";
    if (capital.find(' ') != std::string::npos)
        return "Spaces are not allowed in the capital alphabet";
    if (smaller.find(' ') != std::string::npos)
        return "Spaces are not allowed in the small alphabet";
    if (codings.find(' ') != std::string::npos) return "Spaces are not allowed in the codes";
    return {};
}

}  // namespace vrb
