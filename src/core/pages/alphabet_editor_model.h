// The alphabet editor's working state, shared by the desktop editor and
// `vrb alphabet check`: the name, hint and three rows being edited, the grid
// view of the rows (one grid row per position), the counters under the row
// boxes, the checks that "OK" runs in order, and an explanation of how the
// alphabet cuts a sample text into letters and sorts its words.
//
// Rows are bytes of the alphabet's code page, as everywhere in the core.
#pragma once

#include <string_view>

#include <cstddef>
#include <string>
#include <vector>

#include "alphabet/alphabet.h"
#include "alphabet/alphabet_set.h"
#include "host.h"

namespace vrb {

// Columns of the editor's grid view.
enum EditorGridColumn {
    kGridPosition = 0,  // the position, from 1
    kGridCapital = 1,
    kGridSmall = 2,
    kGridCodes = 3,
};
inline constexpr int kEditorGridColumns = 4;
// Empty grid rows below the longest row, where the rows can grow.
inline constexpr int kSpareGridRows = 10;
// The name the editor proposes for a new alphabet.
inline constexpr const char* kDefaultEditorName = "Custom";

// The keys the codes box lets through besides the editing keys: the class
// characters 0 to 6, the delimiter classes and the continuation marks.
bool isCodingsCharacter(int ch);

// The counter under a row box: "%d" with the number of symbols when every
// symbol of the row is one character, else "%d/%d" with the number of
// symbols and the number of characters.
std::string rowCounter(const std::vector<std::string>& forms, std::size_t characters);

struct RowCounters {
    std::string capital;
    std::string small;
    std::string codes;
};

class AlphabetEditorModel {
  public:
    std::string name = kDefaultEditorName;  // "To be known as:"
    std::string hint;
    std::string capital;
    std::string smaller;
    std::string codings;

    // "Based on:": copies the rows and the hint of an alphabet (the name
    // stays, so the user's alphabet is not confused with the original).
    void basedOn(const Alphabet& alphabet);

    // Grid rows: the longest row's length plus kSpareGridRows.
    int gridRows() const;
    // The text of a grid cell: the position (from 1) in column kGridPosition,
    // else the character of that row at that position, empty beyond its end.
    std::string cell(int row, int column) const;
    // Writes a grid cell back into its row: the first byte of text replaces
    // the character at that position; empty text removes it; a position
    // past the row's end appends the byte to the row. The position column
    // and rows outside the grid are not written.
    void setCell(int row, int column, const std::string& text);

    RowCounters counters() const;
    Alphabet alphabet() const { return {name, capital, smaller, codings, hint}; }
};

// The outcome of the editor's checks: ok, or the message shown for the
// first failure (already shown through the host when messages were asked).
struct EditorCheck {
    bool ok = false;
    std::string message;
    SymbolLists symbols;
};

// The checks of "OK", in order, the first failure ending them:
//  1. a name in "To be known as:" ("The alphabet needs a name");
//  2. validateAlphabet's eight checks, then codes that begin with "^" or
//     "~" ("The codes cannot begin with a continuation mark (^ or ~)");
//  3. on the split symbols: "The capital length is zero", "The smaller length
//     is zero", "The codings length is zero", "The length of the capital
//     symbols differs from the codings length", "The length of the smaller
//     symbols differs from the codings length";
//  4. the scanner made from the rows loads into the automaton ("Alphabet is
//     too large" or "no more choices" otherwise).
// With showMessages the failure's message goes to host.showMessage (once).
EditorCheck checkEditorAlphabet(const Alphabet& alphabet, bool showMessages, Host& host);

// "OK" after the checks passed: adds the alphabet to the set, replacing one
// of the same name. Returns the check; the set is changed only when it is ok.
EditorCheck acceptEditorAlphabet(const Alphabet& alphabet, AlphabetSet& set, Host& host);

// How the alphabet reads a sample text: every symbol the scanner finds (its
// characters, symbol number, capital and small forms, class and group, or
// that it forms no word), then the words the word builder makes with their
// collation keys, then the words in alphabetical order. Merged capitals as
// in a new project unless mergeCapitals is false. An alphabet that fails the
// checks gives the first failure's message instead.
std::string explainSample(const Alphabet& alphabet, const std::string& sample,
                          bool mergeCapitals = true);

// Text with control bytes and the blank shown as \xNN, as the scanning
// explanation and `vrb tokens` write it.
std::string visibleBytes(std::string_view text);

}  // namespace vrb
