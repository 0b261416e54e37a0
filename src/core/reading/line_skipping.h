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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "keys/keys.h"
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

    // The bytes whose kind is not 0, or more, in a form that skipQuiet can
    // test 16 at a time: every byte below `below`, every byte from `from`
    // on (256: none) and the bytes listed. Made by describeLoudBytes when
    // the reader is given the plan (callers may change kind before); not
    // usable when too many bytes would have to be listed.
    struct LoudBytes {
        static constexpr std::size_t kMaxListed = 8;
        bool usable = false;
        uint8_t below = 0;
        uint16_t from = 256;
        uint8_t count = 0;
        // As the quick test uses them: each listed byte 16 times, and the
        // bounds with their top bit flipped (signed comparisons).
        alignas(16) std::array<std::array<uint8_t, 16>, kMaxListed> repeated{};
        alignas(16) std::array<uint8_t, 16> flippedBelow{};
        alignas(16) std::array<uint8_t, 16> flippedLast{};  // from - 1
    };
    LoudBytes loud;
};

// Fills plan.loud from plan.kind as it is now.
void describeLoudBytes(LineSkipping& plan);

// The first position from i on (at most n) that the quick test cannot rule
// out: no byte of c[i, result) has a kind other than 0. Near the end of the
// bytes it may stop short and leave the rest to a byte-by-byte look.
inline std::size_t skipQuiet(const LineSkipping::LoudBytes& loud, const unsigned char* c,
                             std::size_t i, std::size_t n) {
#if defined(__SSE2__)
    if (!loud.usable || i + 16 > n) return i;
    auto load = [](const std::array<uint8_t, 16>& bytes) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
    };
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i below = load(loud.flippedBelow);
    const __m128i last = load(loud.flippedLast);
    const bool testBelow = loud.below > 0;
    const bool testFrom = loud.from < 256;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i flipped = _mm_xor_si128(v, flip);
        __m128i hit = _mm_setzero_si128();
        if (testBelow) hit = _mm_cmplt_epi8(flipped, below);
        if (testFrom) hit = _mm_or_si128(hit, _mm_cmpgt_epi8(flipped, last));
        for (std::size_t k = 0; k < loud.count; ++k) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, load(loud.repeated[k])));
        }
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#else
    (void)loud;
    (void)c;
    (void)n;
#endif
    return i;
}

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
