// Passing over lines that cannot hold a key.
//
// Most lines of a large text hold none of the keys of a concordance. The
// reader can pass over such a line without cutting it into tokens for the
// window, as long as everything the window would have shown around a key is
// still there: the lines just before a line that may hold a key are given
// to the window again from a small ring, and enough lines after it are read
// in full. The reader state that outlives a line (references, the line
// counter, the citation) is kept up to date for every line passed over.
//
// Only lines whose every character is a token of its own (the automaton's
// one-character answer) and none of them a comment delimiter, join marker,
// end hyphen, end-of-line marker or dropped character can be passed over;
// references on them must close on the same line. Every other line is read
// in full and counts as a line that may hold a key.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "concordance/keys.h"
#include "scan/automaton.h"

namespace vrb {

struct LineSkipping {
    // Per character below 256. Characters above 255 are always special.
    static constexpr uint8_t kSpecial = 1;   // the line is read in full
    static constexpr uint8_t kPivot = 2;     // may be the pivot character of a literal
    static constexpr uint8_t kRefBegin = 4;  // a reference begins
    static constexpr uint8_t kMulti = 8;     // a letter whose comparison form is not one byte
    std::array<uint8_t, 256> kind{};
    std::array<bool, 256> letter{};       // a letter token (word types 2, 4-8)
    std::array<bool, 256> refEnd{};       // a reference end token
    std::array<bool, 256> transparent{};  // a letter that adds nothing to a comparison form
    std::array<uint8_t, 256> fold{};      // the one-byte comparison form of a letter; 0 otherwise

    // A piece of a key's comparison form that every matching word contains,
    // and the position of its rarest byte.
    struct Literal {
        std::string text;
        std::size_t pivot = 0;
    };
    std::vector<Literal> literals;
    // Bit i set: the character folds to literals[i].text[literals[i].pivot].
    std::array<uint32_t, 256> pivotOf{};

    // What must be read in full around a line that may hold a key: text
    // slots (tokens with text) before it, text slots and words after it.
    int textBefore = 0;
    int textAfter = 0;
    int wordsAfter = 0;

    // While set, lines are read in full (so that a Stop is seen at once).
    const std::atomic<bool>* stop = nullptr;
    // Off: no line is passed over; the plan only lets plain characters be
    // read straight from the line (see readingPlan).
    bool passOver = true;

    static constexpr std::size_t kMaxLiterals = 32;
};

// Plans the skipping for one run: keys in their comparison form (form), the
// Key Choice, the halves of the KWIC context (negative for concordances
// that show no more than the key's own line). False when no line could ever
// be passed over safely (no one-character answers, a key without a literal
// piece, too many keys); the reader then reads every line.
bool makeLineSkipping(const Automaton& automaton, const MatchingForm& form, const KeySet& keys,
                      KeyChoice choice, int left, int right, LineSkipping& out);

// A plan without keys: with passOver every line that could be passed over
// is (for a reader that only wants each line's characters, see
// PassedLineObserver), else none is; either way plain characters of the
// lines read are read straight from the line's cells. False when the
// automaton gives no one-character answers.
bool readingPlan(const Automaton& automaton, bool passOver, LineSkipping& out);

}  // namespace vrb
