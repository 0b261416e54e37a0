// The shipped alphabet library resources/vrb.dat: it loads cleanly, every
// alphabet in it is valid and generates a scanner, the file is in the form
// our own writer produces, and each language sorts its letters as its hint
// says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alphabet/alphabet_file.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

const fs::path kLibrary = fs::path(VRB_RESOURCES) / kAlphabetLibraryName;

AlphabetSet loadLibrary() {
    AlphabetSet set;
    RecordingHost host;
    const AlphabetFileResult result = loadAlphabetFile(kLibrary, false, set, host);
    EXPECT_EQ(result.status, AlphabetFileStatus::Loaded);
    EXPECT_EQ(result.blocks, static_cast<int>(set.size()));  // no name given twice
    EXPECT_TRUE(host.messages.empty());
    return set;
}

ScanningRules rulesFor(const Alphabet& alphabet) {
    ScanningRules rules;
    rules.alphabet = alphabet.name;
    rules.capital = alphabet.capital;
    rules.smaller = alphabet.smaller;
    rules.codings = alphabet.codings;
    rules.eol = " ";
    return rules;
}

struct Symbol {
    std::string text;
    int k;      // symbol number, 0 for a character of no symbol
    int group;  // 0 for no symbol
    char cls;   // class character, '?' for no symbol
};

// Scans one line with the scanner generated from alphabet.
std::vector<Symbol> scan(const Alphabet& alphabet, const std::string& line) {
    RecordingHost host;
    Scanner scanner;
    EXPECT_TRUE(buildScanner(rulesFor(alphabet), host, scanner));
    Automaton automaton;
    EXPECT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
    for (std::size_t i = 0; i < line.size(); ++i)
        automaton.lineCells()[i] = static_cast<unsigned char>(line[i]);
    automaton.endLine(static_cast<int32_t>(line.size()));
    std::vector<Symbol> symbols;
    for (std::size_t guard = 0; guard <= line.size(); ++guard) {
        std::string token;
        int32_t value = 0, type = 0;
        EXPECT_EQ(automaton.scanToken(token, value, type), kScanDone);
        if (type == kTokenEndOfLine) break;
        const int k = symbolOfValue(value);
        if (k >= 1 && k <= scanner.symbolCount())
            symbols.push_back({token, k, scanner.group(k), scanner.classOf(k)});
        else
            symbols.push_back({token, 0, 0, '?'});
    }
    return symbols;
}

// The first collation level of a word: the groups of its class 1 and 2
// letters, in order.
std::vector<int> firstLevel(const Alphabet& alphabet, const std::string& word) {
    std::vector<int> groups;
    for (const Symbol& s : scan(alphabet, word))
        if (s.cls == '1' || s.cls == '2') groups.push_back(s.group);
    return groups;
}

TEST(AlphabetLibrary, HoldsTheLanguagesWithHintsAndEveryAlphabetIsValid) {
    const AlphabetSet set = loadLibrary();
    for (const char* name :
         {"Roman", "English", "German", "French", "Spanish", "Welsh", "Dutch", "Greek", "Russian"})
        EXPECT_NE(set.find(name), nullptr) << name;
    EXPECT_EQ(*set.find("Roman"),
              (Alphabet{"Roman", defaultAlphabet().capital, defaultAlphabet().smaller,
                        defaultAlphabet().codings, set.find("Roman")->hint}));

    for (const Alphabet& a : set.alphabets()) {
        SCOPED_TRACE(a.name);
        RecordingHost host;
        const AlphabetCheck check = validateAlphabet(a.capital, a.smaller, a.codings, true, host);
        EXPECT_EQ(check.error, kAlphabetValid);
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
        // The project dialog refuses blanks in the rows.
        EXPECT_EQ((a.capital + a.smaller + a.codings).find(' '), std::string::npos);
        // Every hint names the code page to choose.
        EXPECT_TRUE(a.hint.find("Code page") != std::string::npos) << a.hint;

        Scanner scanner;
        EXPECT_TRUE(buildScanner(rulesFor(a), host, scanner));
        EXPECT_TRUE(host.messages.empty());

        // Each form on its own scans as exactly its own symbol: no digraph
        // or other letter takes it apart.
        for (std::size_t i = 0; i < check.symbols.size(); ++i) {
            for (const std::string& form : {check.symbols.capitals[i], check.symbols.smalls[i]}) {
                const std::vector<Symbol> symbols = scan(a, form);
                ASSERT_EQ(symbols.size(), 1u) << form;
                EXPECT_EQ(symbols[0].text, form);
                EXPECT_EQ(symbols[0].k, static_cast<int>(i + 1)) << form;
            }
        }
    }
}

TEST(AlphabetLibrary, IsWrittenAsOurWriterWritesIt) {
    std::ifstream file(kLibrary, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    AlphabetSet rest = loadLibrary();
    ASSERT_GT(rest.size(), 1u);
    const Alphabet last = rest.alphabets().back();
    rest.remove(last.name);
    EXPECT_EQ(alphabetFileText(rest, true, last), bytes);
}

TEST(AlphabetLibrary, LanguagesCollateTheirLetters) {
    enum Relation {
        SameGroup,   // a and b are single symbols of one group
        NextGroup,   // a and b are single symbols, b's group right after a's
        IsClass,     // a is a single symbol of class b[0]
        SameFirst,   // words a and b are equal at the first collation level
        SortsBefore  // word a sorts before word b at the first collation level
    };
    struct Fact {
        const char* alphabet;
        Relation relation;
        std::string a, b;
    };
    const Fact facts[] = {
        {"Roman", NextGroup, "a", "b"},
        {"English", IsClass, "'", "3"},
        {"English", SameFirst, "don't", "dont"},
        // German: umlauts and sharp s sort with their base letters.
        {"German", SameGroup, "\xE4", "a"},
        {"German", SameGroup, "\xD6", "o"},
        {"German", SameGroup, "\xFC", "u"},
        {"German", SameGroup, "\xDF", "s"},
        {"German", NextGroup, "a", "b"},
        {"German", SameFirst, "\xC4pfel", "Apfel"},
        // French: accents, cedilla and ligatures are variants; the apostrophe
        // ends a word.
        {"French", SameGroup, "\xE9", "e"},
        {"French", SameGroup, "\xE7", "c"},
        {"French", SameGroup, "\x9C", "o"},
        {"French", SameFirst, "\xE9l\xE8ve", "eleve"},
        {"French", IsClass, "'", "4"},
        // Spanish: CH and LL are letters after C and L; N with tilde after N.
        {"Spanish", NextGroup, "c", "ch"},
        {"Spanish", NextGroup, "ch", "d"},
        {"Spanish", SameGroup, "Ch", "ch"},
        {"Spanish", NextGroup, "l", "ll"},
        {"Spanish", NextGroup, "ll", "m"},
        {"Spanish", NextGroup, "n", "\xF1"},
        {"Spanish", NextGroup, "\xF1", "o"},
        {"Spanish", SameGroup, "\xE1", "a"},
        {"Spanish", SortsBefore, "cuna", "chico"},
        {"Spanish", SortsBefore, "chico", "dar"},
        {"Spanish", SortsBefore, "luz", "llama"},
        // Welsh digraphs, NG after G; w and y with circumflex (ISO 8859-14).
        {"Welsh", NextGroup, "c", "ch"},
        {"Welsh", NextGroup, "d", "dd"},
        {"Welsh", NextGroup, "f", "ff"},
        {"Welsh", NextGroup, "g", "ng"},
        {"Welsh", NextGroup, "ng", "h"},
        {"Welsh", NextGroup, "l", "ll"},
        {"Welsh", NextGroup, "p", "ph"},
        {"Welsh", NextGroup, "r", "rh"},
        {"Welsh", NextGroup, "t", "th"},
        {"Welsh", SameGroup, "\xF0", "w"},
        {"Welsh", SameGroup, "\xFE", "y"},
        {"Welsh", SortsBefore, "lyfr", "llyn"},
        // Dutch IJ, one letter before Y.
        {"Dutch", SameGroup, "IJ", "ij"},
        {"Dutch", NextGroup, "x", "ij"},
        {"Dutch", NextGroup, "ij", "y"},
        {"Dutch", SortsBefore, "ivoor", "IJsland"},
        {"Dutch", SortsBefore, "ijs", "yoga"},
        // Greek (windows-1253): tonos letters and final sigma.
        {"Greek", SameGroup, "\xDC", "\xE1"},
        {"Greek", SameGroup, "\xA2", "\xE1"},
        {"Greek", SameGroup, "\xF2", "\xF3"},
        {"Greek", NextGroup, "\xE1", "\xE2"},
        // Russian (windows-1251): yo sorts with ye, short i is its own letter.
        {"Russian", SameGroup, "\xB8", "\xE5"},
        {"Russian", SameGroup, "\xA8", "\xE5"},
        {"Russian", NextGroup, "\xE5", "\xE6"},
        {"Russian", NextGroup, "\xE8", "\xE9"},
    };

    const AlphabetSet set = loadLibrary();
    for (const Fact& f : facts) {
        SCOPED_TRACE(std::string(f.alphabet) + ": " + f.a + " / " + f.b);
        const Alphabet* alphabet = set.find(f.alphabet);
        ASSERT_NE(alphabet, nullptr);
        const std::vector<Symbol> a = scan(*alphabet, f.a);
        const std::vector<Symbol> b = scan(*alphabet, f.b);
        switch (f.relation) {
            case SameGroup:
            case NextGroup:
                ASSERT_EQ(a.size(), 1u);
                ASSERT_EQ(b.size(), 1u);
                EXPECT_EQ(a[0].text, f.a);
                EXPECT_EQ(b[0].text, f.b);
                ASSERT_NE(a[0].k, 0);
                EXPECT_EQ(b[0].group, a[0].group + (f.relation == NextGroup ? 1 : 0));
                break;
            case IsClass:
                ASSERT_EQ(a.size(), 1u);
                EXPECT_EQ(a[0].cls, f.b[0]);
                break;
            case SameFirst:
                EXPECT_EQ(firstLevel(*alphabet, f.a), firstLevel(*alphabet, f.b));
                break;
            case SortsBefore:
                EXPECT_LT(firstLevel(*alphabet, f.a), firstLevel(*alphabet, f.b));
                break;
        }
    }
}

}  // namespace
}  // namespace vrb
