// The symbol reader every consumer of text shares: it runs the loaded
// scanner over the current line and hides what is not text. A comment is
// skipped up to its closing delimiter or the end of the line; a join marker
// hides the rest of its line; a reference is consumed and stands as one
// blank. While reading it may tally the characters it returns, the first
// characters of letters and the reference letters in use.
//
// The reader keeps no symbol of its own: each call scans afresh from the
// automaton's current position. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scan/automaton.h"
#include "scan/vocabulary.h"

namespace vrb {

// Reported by readers that have read the last of several files (never by
// the automaton itself). Readers treat it like kTokenEndOfFile.
inline constexpr int32_t kTokenEndOfFiles = 20;

// True for the types that end all reading of a file.
inline bool isEndOfInput(int32_t type) {
    return type == kTokenEndOfFile || type == kTokenEndOfFiles;
}

// True for the token types of letters (word-forming symbols: classes 0 to 6).
inline bool isLetterType(int32_t type) {
    return type == kTokenLetter || (type >= kTokenClass6 && type <= kTokenClass0);
}

// One symbol as the readers pass it on.
struct Symbol {
    std::string token;  // the characters consumed (a single blank for a reference)
    int32_t value = 0;  // letter value: 10k capital, 10k + 1 small, 0 for none
    int32_t type = 0;   // token type (automaton.h), kTokenEndOfFiles
};

class SymbolReader {
  public:
    // automaton must outlive the reader and hold a loaded program. When tally
    // is not null it must outlive the reader too; readSymbol then adds to its
    // distribution, firstLetters and refsused arrays (nothing else is
    // touched). With a null tally nothing is counted: the reader of stop lists.
    explicit SymbolReader(Automaton& automaton, Vocabulary* tally = nullptr)
        : automaton_(automaton), tally_(tally) {}
    SymbolReader(const SymbolReader&) = delete;
    SymbolReader& operator=(const SymbolReader&) = delete;

    // Reads the next symbol of the current line into symbol:
    //  - an ordinary symbol as the scanner found it;
    //  - a comment (its begin delimiter "((" or type 12) is skipped up to its
    //    end delimiter ("))" or type 13), which is returned, or up to the end
    //    of the line or file, which is returned;
    //  - a join marker (type 9) skips the rest of the line: type 18 is returned;
    //  - a reference (type 14) is consumed up to its end delimiter and returned
    //    as a blank of type 1 (value 0); an unclosed reference ends at the end
    //    of the line or file, which is returned. The first character of the
    //    symbol after the begin delimiter, when it is a letter A-Z or a-z,
    //    marks that upper-case letter in refsused.
    // Type 18 at the end of the line, 19 at the end of the file.
    void readSymbol(Symbol& symbol) {
        scan(symbol);
        // Most symbols are one character that needs no further reading.
        const int32_t t = symbol.type;
        if (symbol.token.size() == 1 && t != kTokenCommentBegin && t != kTokenJoin &&
            t != kTokenReferenceBegin) {
            if (tally_ != nullptr) {
                const auto c = static_cast<unsigned char>(symbol.token[0]);
                ++tally_->distribution[c];
                if (isLetterType(t)) tally_->firstLetters[c] = true;
            }
            return;
        }
        readFurther(symbol);
    }

    Automaton& automaton() { return automaton_; }
    // The vocabulary readSymbol tallies into; null when it counts nothing.
    Vocabulary* tally() const { return tally_; }

  private:
    // The rest of readSymbol for a symbol just scanned.
    void readFurther(Symbol& symbol);
    void scan(Symbol& symbol) { automaton_.scanToken(symbol.token, symbol.value, symbol.type); }

    Automaton& automaton_;
    Vocabulary* tally_;
};

}  // namespace vrb
