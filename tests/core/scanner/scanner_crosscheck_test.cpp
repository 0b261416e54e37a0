// Cross-checks generated scanners against a slow, direct reading of the
// symbol rules on random alphabets (digraphs, forms of different lengths,
// one-character forms beside longer ones, variants, delimiters, end hyphens)
// and random lines. A mismatch shows the alphabet, the line and the position.
#include <gtest/gtest.h>

#include <random>

#include "alphabet/alphabet.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"

namespace vrb {
namespace {

// One scanned token as the test compares it; the defaulted equality lets a single ASSERT_EQ check
// text, type and value together.
struct Token {
    std::string text;
    int type;
    int value;
    bool operator==(const Token&) const = default;
};

// True when all of s stands at p. Near the line end, compare sees a shorter piece that differs
// from s, so a form running past the end never matches, while an empty s matches at any p up to
// the line length.
bool startsWith(const std::string& line, std::size_t p, const std::string& s) {
    return line.compare(p, s.size(), s) == 0 && p + s.size() <= line.size();
}

// Position i of a symbol accepts the capital or the small form's character.
bool pairsMatch(const std::string& line, std::size_t p, const std::string& cap,
                const std::string& small, std::size_t count) {
    // Position 0 is checked by the caller. Positions 1..count-1 each accept either form's
    // character, so for "CH"/"ch" the line "cH" passes at count 2. A line that ends first fails.
    for (std::size_t i = 1; i < count; ++i) {
        if (p + i >= line.size()) return false;
        if (line[p + i] != cap[i] && line[p + i] != small[i]) return false;
    }
    return true;
}

// The value is kept only for value-bearing classes; every other class reports 0.
Token classToken(char cls, const std::string& text, int value) {
    const int type = tokenTypeOfClass(static_cast<unsigned char>(cls));
    return {text, type, isValueBearingClass(static_cast<unsigned char>(cls)) ? value : 0};
}

// The next symbol at p, straight from the rules.
Token referenceToken(const Scanner& sc, const ScanningRules& rules, const std::string& line,
                     std::size_t p) {
    // An empty or single-blank marker means there is no end-of-line marker, and then the end
    // hyphen gets no special treatment below.
    const bool eolSet = !rules.eol.empty() && rules.eol != " ";
    // Symbols are tried in index order and the first match wins. One-character symbols are skipped
    // here and left to the class tables at the end, so any multi-character symbol is tried before
    // a single letter of lower index.
    for (int k = 1; k <= sc.symbolCount(); ++k) {
        const std::string& cap = sc.capitalForm(k);
        const std::string& small = sc.smallForm(k);
        if (cap.size() < 2 && small.size() < 2) continue;
        const char cls = sc.classOf(k);
        // The end-hyphen symbol has identical forms followed by two NUL positions. Those are cut
        // off, and the rest matches only when the line ends right after it or the end-of-line
        // marker follows; otherwise its characters fall through to later symbols or the class
        // tables.
        if (cls == '-' && cap == small && eolSet) {
            const std::string h = cap.substr(0, cap.size() - 2);
            if (startsWith(line, p, h) &&
                (p + h.size() == line.size() || startsWith(line, p + h.size(), rules.eol)))
                return classToken(cls, h, 10 * k);
            continue;
        }
        // Identical forms have no case to mix, so the whole form must appear exactly; "LL" reads
        // as one token with 10k.
        if (cap == small) {
            if (startsWith(line, p, cap)) return classToken(cls, cap, 10 * k);
            continue;
        }
        // The capital form always yields 10k and the small form 10k+1, whichever is longer. lo is
        // the number of positions both forms have.
        const bool capLonger = cap.size() >= small.size();
        const std::string& longer = capLonger ? cap : small;
        const std::string& shorter = capLonger ? small : cap;
        const int longerValue = capLonger ? 10 * k : 10 * k + 1;
        const int shorterValue = capLonger ? 10 * k + 1 : 10 * k;
        const std::size_t lo = shorter.size();
        // Equal lengths: the first character picks capital or small, and later positions may mix,
        // so with k = 2 "cH" gives 21.
        if (cap.size() == small.size()) {
            if (line[p] == cap[0] && pairsMatch(line, p, cap, small, lo))
                return classToken(cls, line.substr(p, lo), 10 * k);
            if (line[p] == small[0] && pairsMatch(line, p, cap, small, lo))
                return classToken(cls, line.substr(p, lo), 10 * k + 1);
        } else if (lo == 1) {
            // With a one-character shorter form, the longer form must appear exactly; otherwise
            // the lone first character of the shorter form is taken.
            if (startsWith(line, p, longer)) return classToken(cls, longer, longerValue);
            if (line[p] == shorter[0]) return classToken(cls, shorter, shorterValue);
        } else {
            // Both forms are longer than one character but unequal. The longer form must start
            // with its own first character, may mix over the shared lo positions and must match
            // its tail exactly. For "SCH"/"sc" with k = 1, "ScH" gives 10 and "sC" falls to the
            // shorter form with 11.
            if (line[p] == longer[0] && pairsMatch(line, p, cap, small, lo) &&
                startsWith(line, p + lo, longer.substr(lo)))
                return classToken(cls, line.substr(p, longer.size()), longerValue);
            if (line[p] == shorter[0] && pairsMatch(line, p, cap, small, lo))
                return classToken(cls, line.substr(p, lo), shorterValue);
        }
    }
    // No multi-character symbol matched, so one character is taken, classed and valued by the
    // tables; bytes outside the alphabet have kind and value 0.
    const auto c = static_cast<unsigned char>(line[p]);
    const int kind = sc.classTables.kind[c];
    const int value = sc.classTables.value[c];
    const int type = tokenTypeOfClass(kind);
    if (isValueBearingClass(kind) && value != 0) return {line.substr(p, 1), type, value};
    return {line.substr(p, 1), type, 0};
}

// The length is uniform in minLen..maxLen and each character is uniform over chars, which must not
// be empty.
std::string randomString(std::mt19937& rng, const std::string& chars, int minLen, int maxLen) {
    std::uniform_int_distribution<int> len(minLen, maxLen);
    std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += chars[pick(rng)];
    return s;
}

TEST(ScannerCrossCheck, GeneratedProgramAgreesWithTheSymbolRules) {
    // A fixed seed makes any failing alphabet and line repeat on every run.
    std::mt19937 rng(20240613);
    // Only five letters per case keep forms colliding, so symbols overlap and share prefixes.
    const std::string capitals = "ABCDE";
    const std::string smalls = "abcde";
    int alphabetsChecked = 0;
    for (int round = 0; round < 400; ++round) {
        // A random alphabet: each symbol 1..3 positions, forms drawn from a
        // few letters so that symbols overlap; "^" drops a character.
        ScanningRules rules;
        std::uniform_int_distribution<int> symbolCount(1, 5);
        std::uniform_int_distribution<int> width(1, 3);
        std::uniform_int_distribution<int> coin(0, 3);
        // Position 0 always gets a letter. Each later position of either row becomes "^" with
        // chance 1/4 on its own, giving forms of different lengths. The codings row puts a class
        // on position 0 and "^" after it.
        for (int s = symbolCount(rng); s > 0; --s) {
            const int w = width(rng);
            for (int i = 0; i < w; ++i) {
                const std::string cap = randomString(rng, capitals, 1, 1);
                const std::string small = randomString(rng, smalls, 1, 1);
                rules.capital += (i > 0 && coin(rng) == 0) ? "^" : cap;
                rules.smaller += (i > 0 && coin(rng) == 0) ? "^" : small;
                rules.codings += i == 0 ? std::string(1, "11123"[coin(rng)]) : "^";
            }
        }
        // Alphabets the validator rejects are skipped; the count checked at the end makes sure
        // enough were kept.
        if (validateAlphabet(rules.capital, rules.smaller, rules.codings).error != 0) continue;
        // One alphabet in four has no end-of-line marker and the rest use "//" or "/", so the end
        // hyphen is tested both with and without a marker.
        rules.eol = coin(rng) == 0 ? " " : (coin(rng) == 0 ? "//" : "/");
        if (coin(rng) != 0) rules.endhyphen = coin(rng) == 0 ? "=-" : "-";
        if (coin(rng) == 0) rules.join = "+";
        rules.comments = coin(rng) == 0;
        rules.begincomment = "{{";
        rules.endcomment = "}";

        NullHost host;
        Scanner scanner;
        ASSERT_TRUE(buildScanner(rules, host, scanner));
        Automaton automaton;
        ASSERT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
        ++alphabetsChecked;
        for (int l = 0; l < 20; ++l) {
            // The characters cover both cases, every delimiter, a blank and x, which is outside
            // the alphabet; A, a, C and c appear twice to weight them.
            const std::string line = randomString(rng, "ABCDEabcdeAaCc-=/+{} x", 0, 12);
            for (std::size_t i = 0; i < line.size(); ++i)
                automaton.lineCells()[i] = static_cast<unsigned char>(line[i]);
            automaton.endLine(static_cast<int32_t>(line.size()));
            std::size_t p = 0;
            // Each pass reads one automaton token. Once p reaches the line end, the automaton must
            // report end of line, which for an empty line is the first read.
            while (true) {
                std::string text;
                int32_t value = 0, type = 0;
                automaton.scanToken(text, value, type);
                if (p >= line.size()) {
                    ASSERT_EQ(type, kTokenEndOfLine);
                    break;
                }
                const Token expected = referenceToken(scanner, rules, line, p);
                ASSERT_EQ((Token{text, type, value}), expected)
                    << "capital \"" << rules.capital << "\" smaller \"" << rules.smaller
                    << "\" codings \"" << rules.codings << "\" eol \"" << rules.eol
                    << "\" endhyphen \"" << rules.endhyphen << "\" line \"" << line << "\" at " << p
                    << " got \"" << text << "\" " << type << " " << value << " expected \""
                    << expected.text << "\" " << expected.type << " " << expected.value;
                // p advances by the reference token's length, so the next reference reading starts
                // where the automaton continues.
                p += expected.text.size();
            }
        }
    }
    // More than 100 of the 400 rounds must yield a valid alphabet, or the cross-check would be
    // nearly empty.
    EXPECT_GT(alphabetsChecked, 100);
}

}  // namespace
}  // namespace vrb
