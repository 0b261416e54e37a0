// The scan for "Keys" and "anyKey" passes over words it can tell are no key
// (by their first letter, or for Modifier "word" by their length) without
// testing them. Whatever it passes over, it must find exactly the words that
// matchKeys finds among the comparison forms of the text.
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "concordance/concordance_generator.h"
#include "concordance_test_support.h"

namespace vrb::testing {
namespace {

TEST_F(ConcordanceTest, KeyScanFindsWhatMatchKeysFinds) {
    // A variant letter after O (Ö, coding 2), the digraph CH, an apostrophe
    // that is shown but never compared (coding 0), a letter that begins a
    // new word (@, coding 5), "*" and "?" as letters, a letter after which
    // a new word begins (%, coding 4) and one that is a word of its own ($,
    // coding 6).
    ScanningRules& rules = project.rules;
    rules.capital = "ABCDEFGHIJKLMNO\xD6PQRSTUVWXYZCH'@*?%$";
    rules.smaller = "abcdefghijklmno\xF6pqrstuvwxyzch'@*?%$";
    rules.codings = std::string(15, '1') + "2" + std::string(11, '1') + "1^051146";
    rebuildScanner();
    ASSERT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));

    // Words of every length around the keys', with capitals, the variant,
    // the digraph and the apostrophe first, inside and last.
    std::string longWord;  // longer than the lengths told apart
    for (int i = 0; i < 17; ++i) longWord += "love";
    const std::vector<std::string> words = {"love",    "Love",
                                            "LOVE",    "loved",
                                            "lovely",  "glove",
                                            "lov",     "l",
                                            "lo",      "the",
                                            "The",     "th",
                                            "thee",    "chaos",
                                            "CHaos",   "ch",
                                            "c",       "h",
                                            "o",       "O",
                                            "l\xF6ve", "L\xD6VE",
                                            "lo've",   "'love",
                                            "love'",   "'",
                                            "''",      "be",
                                            "b'e",     "be@lo",
                                            "@love",   "lo*",
                                            "x?ove",   "love" + longWord,
                                            "lo%ve",   "lo%",
                                            "%love",   "lo$ve",
                                            "$love",   "love$"};
    std::mt19937 random(11);
    std::string text;
    for (int i = 0; i < 12000; ++i) {  // several turns of the token window
        text += words[random() % words.size()];
        const int gap = static_cast<int>(random() % 8);
        text += gap == 0 ? "\n" : gap == 1 ? ", " : gap == 2 ? "." : " ";
    }
    GeneratorInputs inputs;
    inputs.rules = &rules;
    inputs.scanner = &scanner;
    inputs.automaton = &automaton;
    inputs.files.files = {textFile("words.txt", text)};
    inputs.workFile = (dir / "work.tmp").string();

    struct Case {
        std::string keys, keyChoice, modifier;
        bool exact = false;
        bool let = false;
    };
    const Case cases[] = {
        {"love", "Keys", "word"},
        {"love the be", "Keys", "word"},  // several first letters and lengths
        {"lo th", "Keys", "prefix"},
        {"l\xF6ve", "Keys", "word"},               // the variant on its own...
        {"l\xF6ve", "Keys", "word", false, true},  // ...and spelled as its partner
        {"Love LOVE", "anyKey", "word", true},     // capitals kept
        {"chaos ch", "Keys", "word"},              // a letter of two bytes
        {"ch", "anyKey", "prefix"},
        {"lo've be", "Keys", "word"},  // the apostrophe is not compared
        {"lovE" + longWord, "Keys", "word"},
        {"ove", "Keys", "suffix"},  // not passed over: tested word by word
        {"ov", "anyKey", "anywhere"},
        {"lo% ve love $", "Keys", "word"},  // words ended and begun by letters
        {"lo ve", "anyKey", "prefix"},
    };
    for (const Case& c : cases) {
        const bool mapVariants = variantMapping(c.let, c.exact, false);
        const MatchingForm form(scanner, c.exact, mapVariants);
        GeneratorKeys keys;
        keys.words = splitKeyText(c.keys, form, automaton);
        keys.keyChoice = c.keyChoice;
        keys.modifier = c.modifier;
        keys.exact = c.exact;
        // What matchKeys finds among the words of the text, by group.
        const KeySet set = prepareKeySet(keys.words, modifierCode(c.modifier));
        std::map<int32_t, int> expected;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            for (const std::string& w : splitKeyText(line, form, automaton)) {
                const KeyMatch m = matchKeys(set, w);
                if (m.matched) ++expected[c.keyChoice == "Keys" ? m.number : -1];
            }
        }

        GeneratorSettings settings;
        settings.let = c.let;
        ConcordanceGenerator generator(host, stop);
        int entries = 0;
        std::size_t longest = 0;
        std::ostringstream out;
        ASSERT_EQ(generator.run(ConcordanceKind::Kwic, inputs, keys, settings, false, entries,
                                longest, out),
                  GeneratorStatus::Done);
        std::map<int32_t, int> found;
        for (const ConcordanceEntry& e : generator.entries()) ++found[e.group];
        EXPECT_FALSE(expected.empty()) << c.keys;
        EXPECT_EQ(found, expected) << c.keys << " " << c.modifier;
    }
}

}  // namespace
}  // namespace vrb::testing
