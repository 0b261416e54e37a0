/*
 * Tests the key machinery end to end: converting key choice and Modifier names to codes, splitting
 * a key text into key words, and matching words against the prepared key sets. Fixture builds a
 * Scanner from ScanningRules and loads its program and class tables into an Automaton;
 * splitKeyText then runs that automaton through a MatchingForm, which decides case folding (Exact)
 * and variant mapping (let). Word-level matching goes through prepareKeySet and then matchKeys,
 * matchWildcard or whichKey. For phrases, readLines and collectWord rebuild words from scanned
 * tokens, and phraseHits feeds them to matchPhrase through a callback; matchSeries and
 * matchAllKeys check whole lines.
 */
#include "keys/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using Words = std::vector<std::string>;

// Capitals and small letters are paired by position, so each rules() string must be as long as the
// codings string.
constexpr char kRomanCapital[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kRomanSmall[] = "abcdefghijklmnopqrstuvwxyz";
// Every Roman letter gets the coding character '1', the same one romanPlus gives "*?" when the
// wildcard test needs them read as letters.
const std::string kRomanCodings(26, '1');

// A project's scanner loaded into its automaton.
struct Fixture {
    // Built first; its program and classTables are what the automaton loads.
    Scanner scanner;
    Automaton automaton;

    // The order matters: the automaton can only load once buildScanner has filled scanner. A
    // failed build or load shows only as a failed expectation, and the fixture is still
    // constructed.
    explicit Fixture(const ScanningRules& rules) {
        testing::RecordingHost host;
        EXPECT_TRUE(buildScanner(rules, host, scanner));
        EXPECT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
        EXPECT_TRUE(host.messages.empty());
    }

    // exact and let go straight into MatchingForm: exact keeps capitals, and let maps variants
    // only while exact is clear.
    Words split(const std::string& text, bool exact, bool let = false) {
        return splitKeyText(text, MatchingForm(scanner, exact, let), automaton);
    }
};

// The end-of-line text is a single space for every project built here.
ScanningRules rules(std::string capital, std::string smaller, std::string codings) {
    ScanningRules r;
    r.capital = std::move(capital);
    r.smaller = std::move(smaller);
    r.codings = std::move(codings);
    r.eol = " ";
    return r;
}

ScanningRules romanRules() {
    return rules(kRomanCapital, kRomanSmall, kRomanCodings);
}

// Roman with extra one-character symbols appended, each coded by cls.
ScanningRules romanPlus(const std::string& extra, const std::string& classes) {
    // The extra symbols go into both alphabets, so each one is its own capital and small form.
    return rules(kRomanCapital + extra, kRomanSmall + extra, kRomanCodings + classes);
}

// ---- Codes ----

TEST(KeyCodes, NamesAndUnknowns) {
    EXPECT_EQ(keyChoiceCode("Keys"), KeyChoice::Keys);
    EXPECT_EQ(keyChoiceCode("anyKey"), KeyChoice::AnyKey);
    EXPECT_EQ(keyChoiceCode("Phrase"), KeyChoice::Phrase);
    EXPECT_EQ(keyChoiceCode("Series"), KeyChoice::Series);
    EXPECT_EQ(keyChoiceCode("allKeys"), KeyChoice::AllKeys);
    EXPECT_EQ(keyChoiceCode("keys"), KeyChoice::Unknown);  // exact spelling only
    EXPECT_EQ(keyChoiceCode(""), KeyChoice::Unknown);
    // Unknown has the underlying value 0, so any unrecognised name converts to zero.
    EXPECT_EQ(static_cast<int>(keyChoiceCode("bogus")), 0);

    EXPECT_EQ(modifierCode("prefix"), Modifier::Prefix);
    EXPECT_EQ(modifierCode("suffix"), Modifier::Suffix);
    EXPECT_EQ(modifierCode("word"), Modifier::Word);
    EXPECT_EQ(modifierCode("anywhere"), Modifier::Anywhere);
    EXPECT_EQ(modifierCode("Prefix"), Modifier::Word);  // unknown counts as word
    EXPECT_EQ(modifierCode(""), Modifier::Word);

    // Round trip over the enum values: 1 to 5 are the five named key choices and 1 to 4 the four
    // Modifiers, and each name converts back to its code.
    for (int c = 1; c <= 5; ++c) {
        const auto choice = static_cast<KeyChoice>(c);
        EXPECT_EQ(keyChoiceCode(keyChoiceName(choice)), choice);
    }
    for (int m = 1; m <= 4; ++m) {
        const auto modifier = static_cast<Modifier>(m);
        EXPECT_EQ(modifierCode(modifierName(modifier)), modifier);
    }
    // Unknown has no name, so it cannot round-trip.
    EXPECT_STREQ(keyChoiceName(KeyChoice::Unknown), "");
}

// ---- splitKeyText ----

TEST(SplitKeyText, NonLettersOnlySeparate) {
    Fixture f(romanRules());
    EXPECT_EQ(f.split("love  war", false), (Words{"love", "war"}));
    EXPECT_EQ(f.split("love, war", false), (Words{"love", "war"}));
    // With Exact clear, capitals fold to small letters, and leading, trailing and inner
    // punctuation only separates words.
    EXPECT_EQ(f.split("  Love;War!  ", false), (Words{"love", "war"}));
    EXPECT_EQ(f.split("Love WAR", true), (Words{"Love", "WAR"}));
    EXPECT_EQ(f.split("lo love", false), (Words{"lo", "love"}));
    // Keys without letters give no key words.
    EXPECT_EQ(f.split("", false), Words{});
    // Digits are not in this alphabet, so they separate like punctuation and nothing remains.
    EXPECT_EQ(f.split(", ; ! 12 --", false), Words{});
    EXPECT_EQ(f.split("*", false), Words{});  // "*" is no letter of this alphabet
}

// A key text longer than the automaton's line is read in pieces: every word
// counts, and a word across a piece boundary is not cut.
TEST(SplitKeyText, AKeyTextLongerThanALineKeepsAllItsWords) {
    Fixture f(romanRules());
    std::string text;
    Words expected;
    // This builds 12001 words: "war" at even i, "love" at odd i, then "peace". The text is 6000*4
    // + 6000*5 + 5 = 54005 characters, so the last word shows nothing was dropped at the end.
    for (int i = 0; i < 12000; ++i) {
        const std::string word = i % 2 ? "love" : "war";
        text += word + " ";
        expected.push_back(word);
    }
    text += "peace";
    expected.push_back("peace");
    EXPECT_EQ(f.split(text, false), expected);
}

TEST(SplitKeyText, LetterClassesShapeWords) {
    // "'" class 0 (type 8), "&" class 6 (type 4), "%" class 4 (type 6),
    // "@" class 5 (type 7).
    Fixture f(romanPlus("'&%@", "0645"));
    struct Case {
        const char* text;
        Words words;
        const char* catches;
    } cases[] = {
        {"Don't", {"dont"}, "type 8 letters stay out of the compared form"},
        {"'", {}, "a word of type 8 letters only is no key word"},
        {"a&b", {"a", "&", "b"}, "type 4 is a word of its own"},
        {"a%b", {"a%", "b"}, "type 6 ends its word after itself"},
        {"a@b @c", {"a", "@b", "@c"}, "type 7 begins a new word"},
    };
    // Each case runs on the same fixture, so the automaton must be reusable across calls to
    // splitKeyText.
    for (const Case& c : cases) EXPECT_EQ(f.split(c.text, false), c.words) << c.catches;
}

TEST(SplitKeyText, CommentsTakeNoPart) {
    ScanningRules r = romanRules();
    r.comments = true;
    Fixture f(r);
    // The bracketed "war" is dropped whole, and its neighbours stay separate words.
    EXPECT_EQ(f.split("love ((war)) peace", false), (Words{"love", "peace"}));
}

TEST(SplitKeyText, DigraphsAndVariantsWithLet) {
    // "CH" is one letter; "Ä" (0xC4/0xE4) is a variant of "A".
    Fixture f(
        rules("A\xC4"
              "BCHD",
              "a\xE4"
              "bchd",
              "1211^1"));
    // The digraph letter does not split the word, and with Exact clear it folds to "ch".
    EXPECT_EQ(f.split("CHAD", false), (Words{"chad"}));
    // Exact and let both clear: the capital variant folds to its own small form and stays a
    // variant.
    EXPECT_EQ(f.split("B\xC4"
                      "D",
                      false),
              (Words{"b\xE4"
                     "d"}));
    // With let set and Exact clear, the variant maps to the base letter, so the key reads as plain
    // "bad".
    EXPECT_EQ(f.split("B\xC4"
                      "D",
                      false, true),
              (Words{"bad"}));
    // Exact set overrides let, and neither case folding nor variant mapping happens.
    EXPECT_EQ(f.split("B\xC4"
                      "D",
                      true, true),
              (Words{"B\xC4"
                     "D"}));  // Exact: no mapping
}

TEST(MatchingForm, LetMapsVariantsOnlyWithExactClear) {
    Fixture f(
        rules("A\xC4"
              "B",
              "a\xE4"
              "b",
              "121"));
    // The value passed to appendLetter carries the symbol and its form; the text argument is only
    // appended when no folding or mapping applies.
    const int cap = 20;  // symbol 2, the variant, capital form
    std::string form;
    MatchingForm(f.scanner, false, false).appendLetter(form, kTokenLetter, cap, "\xC4");
    // Exact clear without let gives the small form of the same variant.
    EXPECT_EQ(form, "\xE4");
    form.clear();
    MatchingForm(f.scanner, false, true).appendLetter(form, kTokenLetter, cap, "\xC4");
    // With let set, the variant becomes its base letter.
    EXPECT_EQ(form, "a");
    form.clear();
    MatchingForm(f.scanner, true, true).appendLetter(form, kTokenLetter, cap, "\xC4");
    EXPECT_EQ(form, "\xC4");
    form.clear();
    // A kTokenClass0 token adds nothing to the compared form, whatever its text.
    MatchingForm(f.scanner, false, true).appendLetter(form, kTokenClass0, 10, "A");
    EXPECT_EQ(form, "");

    // symbolOf follows the same rule as appendLetter: only let with Exact clear maps the variant's
    // symbol 2 to its base symbol 1. Value 0 stays symbol 0.
    EXPECT_EQ(MatchingForm(f.scanner, false, true).symbolOf(21), 1);
    EXPECT_EQ(MatchingForm(f.scanner, false, false).symbolOf(21), 2);
    EXPECT_EQ(MatchingForm(f.scanner, true, true).symbolOf(21), 2);
    EXPECT_EQ(MatchingForm(f.scanner, false, true).symbolOf(0), 0);

    // Of the four argument combinations checked, only (true, false, false) turns variant mapping
    // on.
    EXPECT_TRUE(variantMapping(true, false, false));
    EXPECT_FALSE(variantMapping(true, true, false));
    EXPECT_FALSE(variantMapping(true, false, true));
    EXPECT_FALSE(variantMapping(false, false, false));
}

// ---- matchKeys ----

TEST(MatchKeys, ModifiersAndShortestWins) {
    // number is the key's position in the list given to prepareKeySet, so sorting must keep it;
    // "lo" at index 1 wins over "love" at index 0.
    struct Case {
        Words keys;
        Modifier modifier;
        const char* word;
        bool matched;
        int number;
        const char* catches;
    } cases[] = {
        {{"love", "lo"}, Modifier::Prefix, "lovely", true, 1, "shorter key tried first"},
        {{"love", "lo"}, Modifier::Prefix, "love", true, 1, "still the shorter one"},
        {{"love", "lo"}, Modifier::Prefix, "l", false, -1, "walk stops at longer keys"},
        {{"love", "lo"}, Modifier::Prefix, "glove", false, -1, "prefix is not anywhere"},
        {{"ing", "g"}, Modifier::Suffix, "going", true, 1, "shortest suffix"},
        {{"ing", "g"}, Modifier::Suffix, "ingot", false, -1, "suffix compares the end"},
        {{"ing"}, Modifier::Suffix, "in", false, -1, "key longer than word"},
        {{"love", "war"}, Modifier::Word, "war", true, 1, "binary search hit"},
        {{"love", "war"}, Modifier::Word, "wa", false, -1, "no prefix for word"},
        {{"love", "war"}, Modifier::Word, "wars", false, -1, "whole word only"},
        {{"c", "a", "b"}, Modifier::Word, "a", true, 1, "numbers survive sorting"},
        {{"a", "a"}, Modifier::Word, "a", true, 0, "duplicate: the first number"},
        {{"\xE4", "b", "a"}, Modifier::Word, "\xE4", true, 0, "high bytes sort byte-wise"},
        {{"ove", "v"}, Modifier::Anywhere, "lovely", true, 1, "shortest inside"},
        {{"ove", "x"}, Modifier::Anywhere, "lovely", true, 0, "found inside"},
        {{"ove"}, Modifier::Anywhere, "lover", true, 0, "not at an end"},
        {{"*"}, Modifier::Prefix, "love", false, -1, "no wildcards for Keys"},
        {{"lo"}, Modifier::Prefix, "", false, -1, "empty word"},
    };
    // A fresh KeySet per case; number is only defined when matched, hence the guard below.
    for (const Case& c : cases) {
        const KeySet set = prepareKeySet(c.keys, c.modifier);
        const KeyMatch m = matchKeys(set, c.word);
        EXPECT_EQ(m.matched, c.matched) << c.catches;
        if (c.matched) {
            EXPECT_EQ(m.number, c.number) << c.catches;
        }
    }
}

TEST(MatchKeys, CallerNumbersAndSortedCopy) {
    const std::vector<int> numbers{7, 5, 9};
    // keys keeps the caller's order and numbers, while sorted is ordered by bytes, so "lo" < "lov"
    // < "love".
    const KeySet prefix = prepareKeySet({"love", "lo", "lov"}, numbers, Modifier::Prefix);
    ASSERT_EQ(prefix.size(), 3);
    EXPECT_EQ(prefix.keys[0].text, "love");
    EXPECT_EQ(prefix.keys[0].number, 7);
    EXPECT_EQ(prefix.sorted[0].text, "lo");
    EXPECT_EQ(prefix.sorted[2].text, "love");
    // "lovely" matches "lo", the second key, whose caller number is 5.
    EXPECT_EQ(matchKeys(prefix, "lovely").number, 5);

    const KeySet word = prepareKeySet({"war", "peace", "love"}, numbers, Modifier::Word);
    EXPECT_EQ(word.sorted[0].text, "love");
    EXPECT_EQ(word.sorted[2].text, "war");
    EXPECT_EQ(matchKeys(word, "peace").number, 5);

    // A list of numbers that does not fit the words is not used.
    const KeySet own = prepareKeySet({"a", "b"}, std::vector<int>{4}, Modifier::Word);
    // With the number list ignored, "b" falls back to its own position, 1.
    EXPECT_EQ(matchKeys(own, "b").number, 1);
}

TEST(MatchKeys, ExactAndCapitals) {
    Fixture f(romanRules());
    // Key "love", text "Love": Exact clear matches, Exact set does not.
    for (bool exact : {false, true}) {
        const MatchingForm form(f.scanner, exact, false);
        const KeySet set = prepareKeySet(splitKeyText("love", form, f.automaton), Modifier::Word);
        std::string word;
        // Builds the compared form of "Love" letter by letter, as a concordance reader would; with
        // Exact clear the capital folds, so the word equals the key.
        form.appendLetter(word, kTokenLetter, 120, "L");
        form.appendLetter(word, kTokenLetter, 151, "o");
        form.appendLetter(word, kTokenLetter, 221, "v");
        form.appendLetter(word, kTokenLetter, 51, "e");
        EXPECT_EQ(matchKeys(set, word).matched, !exact) << "exact " << exact;
    }
}

// ---- matchWildcard and whichKey ----

TEST(MatchWildcard, Patterns) {
    struct Case {
        const char* key;
        const char* word;
        Modifier modifier;
        bool matched;
    } cases[] = {
        {"lo", "lovely", Modifier::Prefix, true},
        {"love", "lo", Modifier::Prefix, false},
        {"ly", "lovely", Modifier::Suffix, true},
        {"lo", "lovely", Modifier::Suffix, false},
        {"ove", "lovely", Modifier::Anywhere, true},
        {"ove", "lovely", Modifier::Word, false},
        {"lovely", "lovely", Modifier::Word, true},
        {"l?ve", "love", Modifier::Word, true},
        {"l?ve", "lve", Modifier::Word, false},
        {"l*y", "lovely", Modifier::Word, true},
        {"o*e", "love", Modifier::Anywhere, true},
        {"o*e", "lover", Modifier::Anywhere, true},
        {"o*e", "lover", Modifier::Word, false},
        {"*", "anything", Modifier::Word, true},
        {"*", "", Modifier::Word, true},
        {"*", "x", Modifier::Suffix, true},
        {"?", "", Modifier::Prefix, false},
        {"", "", Modifier::Word, true},
        {"", "a", Modifier::Word, false},
        {"*ab", "aab", Modifier::Word, true},  // needs backing up to the star
        {"a*b*c", "axxbyyc", Modifier::Word, true},
        {"a*b*c", "axxbyy", Modifier::Word, false},
        {"a*a", "a", Modifier::Word, false},
        {"\xE4", "b\xE4r", Modifier::Anywhere, true},
    };
    // "?" takes exactly one character and "*" any run, including an empty one. Prefix, Suffix and
    // Anywhere allow extra text after, before, or on both sides of the pattern. An empty key
    // matches only an empty word under Word.
    for (const Case& c : cases) {
        EXPECT_EQ(matchWildcard(c.key, c.word, c.modifier), c.matched)
            << c.key << " / " << c.word << " / " << modifierName(c.modifier);
    }
}

TEST(WhichKey, FirstHitWins) {
    // Keys are tried in list order, not sorted order, and the first one that matches wins.
    const KeySet set = prepareKeySet({"war", "lo", "l*"}, Modifier::Prefix);
    EXPECT_EQ(whichKey("lovely", set.keys, Modifier::Prefix), 1);
    EXPECT_EQ(whichKey("warlord", set.keys, Modifier::Prefix), 0);
    // "lace" passes "war" and "lo" and matches only the wildcard "l*", index 2.
    EXPECT_EQ(whichKey("lace", set.keys, Modifier::Prefix), 2);
    EXPECT_EQ(whichKey("peace", set.keys, Modifier::Prefix), -1);
    // The index is relative to the span passed in, so the single key "l*" answers 0.
    EXPECT_EQ(whichKey("lovely", std::span<const KeyWord>(&set.keys[2], 1), Modifier::Word), 0);
}

TEST(Wildcards, KeyOfStarMatchesEverythingWhenStarIsALetter) {
    // Coded as letters, "*" and "?" survive splitting and become wildcards inside key words.
    Fixture f(romanPlus("*?", "11"));
    EXPECT_EQ(f.split("*", false), (Words{"*"}));
    EXPECT_EQ(f.split("o*e l?ve", false), (Words{"o*e", "l?ve"}));
    const KeySet set = prepareKeySet(f.split("*", false), Modifier::Word);
    for (const char* word : {"a", "love", "", "zzzz"}) {
        EXPECT_EQ(whichKey(word, set.keys, Modifier::Word), 0) << word;
        EXPECT_TRUE(matchPhrase(set, std::vector<std::string>{word}));
    }
    // matchKeys compares plainly: "*" is only the word "*".
    EXPECT_FALSE(matchKeys(set, "love").matched);
    EXPECT_TRUE(matchKeys(set, "*").matched);
}

// ---- Phrase, Series, allKeys ----

// A small stand-in for the concordance reader: tokens of several lines with
// an end-of-line marker between them, and words collected as the
// generators collect them.
struct Token {
    // Filled in the argument order scanToken uses: text, then value, then type.
    std::string text;
    int32_t type;
    int32_t value;
};

// Each line is scanned on its own. kTokenLineEnd tokens are dropped, and kTokenEndOfLine gets an
// end-of-line marker token pushed before it, then ends that line's loop.
std::vector<Token> readLines(Fixture& f, const std::vector<std::string>& lines) {
    std::vector<Token> tokens;
    for (const std::string& line : lines) {
        f.automaton.setInputText(line);
        for (;;) {
            Token t;
            f.automaton.scanToken(t.text, t.value, t.type);
            if (t.type == kTokenLineEnd) continue;
            if (t.type == kTokenEndOfLine) {
                tokens.push_back({" ", kTokenEolMarker, 0});
                tokens.push_back(t);
                break;
            }
            tokens.push_back(t);
        }
    }
    return tokens;
}

// Collects the word starting at pos (a letter) into word; returns the
// position after it.
std::size_t collectWord(const std::vector<Token>& tokens, std::size_t pos, const MatchingForm& form,
                        std::string& word) {
    // The first token is taken as a letter without checking; continuesWord then decides, pair by
    // pair of adjacent token types, whether the word goes on.
    word.clear();
    form.appendLetter(word, tokens[pos].type, tokens[pos].value, tokens[pos].text);
    std::size_t p = pos + 1;
    while (p < tokens.size() && continuesWord(tokens[p - 1].type, tokens[p].type)) {
        form.appendLetter(word, tokens[p].type, tokens[p].value, tokens[p].text);
        ++p;
    }
    return p;
}

// Every word start of the text where the phrase matches, as word numbers.
std::vector<int> phraseHits(Fixture& f, const std::string& key,
                            const std::vector<std::string>& lines, Modifier modifier) {
    // Exact and let are both clear, so key and text fold the same way.
    const MatchingForm form(f.scanner, false, false);
    const KeySet set = prepareKeySet(splitKeyText(key, form, f.automaton), modifier);
    const std::vector<Token> tokens = readLines(f, lines);
    std::vector<int> hits;
    std::string w0, scratch;
    int wordNumber = 0;
    for (std::size_t pos = 0; pos < tokens.size();) {
        if (!isWordLetter(tokens[pos].type)) {
            ++pos;
            continue;
        }
        const std::size_t after = collectWord(tokens, pos, form, w0);
        std::size_t cursor = after;
        // Each call skips tokens that are not word letters (punctuation and end-of-line markers),
        // which is how phrases match across them. It returns false at the end of the text. cursor
        // starts after the first word and moves on with each call.
        auto next = [&](std::string& word) {
            while (cursor < tokens.size() && !isWordLetter(tokens[cursor].type)) ++cursor;
            if (cursor >= tokens.size()) return false;
            cursor = collectWord(tokens, cursor, form, word);
            return true;
        };
        // matchPhrase gets the first word ready and pulls further words only as it needs them;
        // scratch holds each pulled word.
        if (matchPhrase(set, w0, next, scratch)) hits.push_back(wordNumber);
        ++wordNumber;
        // Restarting at after rather than at cursor lets the second word of a hit start another
        // phrase.
        pos = after;  // overlapping phrases are found too
    }
    return hits;
}

TEST(MatchPhrase, AcrossLineEndsAndPunctuation) {
    Fixture f(romanRules());
    // Words: or(0) not(1) to(2) be(3) that(4) is(5) to(6) be(7)
    EXPECT_EQ(phraseHits(f, "to be", {"or not to", "Be, that is", "to, be"}, Modifier::Word),
              (std::vector<int>{2, 6}));
    // Overlapping phrases: "a a" in "a a a" is found at 0 and 1.
    EXPECT_EQ(phraseHits(f, "a a", {"a a a"}, Modifier::Word), (std::vector<int>{0, 1}));
    // The last word of the text cannot start a two-word phrase.
    EXPECT_EQ(phraseHits(f, "to be", {"to"}, Modifier::Word), std::vector<int>{});
    // Modifiers apply to every word of the phrase.
    EXPECT_EQ(phraseHits(f, "t b", {"to be", "tab"}, Modifier::Prefix), (std::vector<int>{0}));
}

TEST(MatchPhrase, CollectedWords) {
    const KeySet set = prepareKeySet({"to", "be"}, Modifier::Word);
    // The phrase must start at the first word, and extra words after it do not matter.
    EXPECT_TRUE(matchPhrase(set, Words{"to", "be", "or"}));
    EXPECT_FALSE(matchPhrase(set, Words{"to"}));
    EXPECT_FALSE(matchPhrase(set, Words{"be", "to"}));
    // An empty key set never matches.
    EXPECT_FALSE(matchPhrase(prepareKeySet({}, Modifier::Word), Words{"to"}));
}

TEST(MatchLine, SeriesAndAllKeysWindowRule) {
    // From these cases, the first key word must fall within the first W - n + 1 of the line's W
    // words. For {"x", "b", "a"} that is W=3, n=2: "a" at 2 is past position 1, so both fail.
    // anchor is the position of the word that matched the first key word.
    const KeySet ab = prepareKeySet({"a", "b"}, Modifier::Word);
    struct Case {
        Words line;
        bool series;
        bool allKeys;
        int anchor;  // for the matches
        const char* catches;
    } cases[] = {
        {{"b", "a"}, false, false, -1, "first key only at position 0"},
        {{"a", "x", "b"}, true, true, 0, "in order with a gap"},
        {{"b", "a", "x"}, false, true, 1, "any order for allKeys"},
        {{"x", "b", "a"}, false, false, -1, "window keeps the first key early"},
        {{"x", "a", "b"}, true, true, 1, "anchor at the first key word"},
        {{}, false, false, -1, "empty line"},
        {{"a"}, false, false, -1, "more keys than words"},
    };
    // Series also needs the later key words after the first in order; allKeys takes them anywhere
    // in the line.
    for (const Case& c : cases) {
        const LineMatch s = matchSeries(ab, c.line);
        const LineMatch a = matchAllKeys(ab, c.line);
        EXPECT_EQ(s.matched, c.series) << c.catches;
        EXPECT_EQ(a.matched, c.allKeys) << c.catches;
        if (s.matched) {
            EXPECT_EQ(s.anchor, c.anchor) << c.catches;
        }
        if (a.matched) {
            EXPECT_EQ(a.anchor, c.anchor) << c.catches;
        }
    }

    // One word may satisfy several key words in allKeys, never in Series.
    const KeySet aa = prepareKeySet({"a", "a"}, Modifier::Word);
    // A single "a" satisfies both key words under allKeys, while Series needs a second "a" after
    // the first.
    EXPECT_TRUE(matchAllKeys(aa, Words{"a", "x"}).matched);
    EXPECT_FALSE(matchSeries(aa, Words{"a", "x"}).matched);
    // Two key words but one word: the window rule fails before any word is compared.
    EXPECT_FALSE(matchAllKeys(aa, Words{"a"}).matched);  // n > W
    EXPECT_FALSE(matchSeries(prepareKeySet({}, Modifier::Word), Words{"a"}).matched);

    // Wildcards and Modifiers apply.
    const KeySet pre = prepareKeySet({"lo", "w?r"}, Modifier::Prefix);
    // Each key word is matched under the Modifier with wildcards: "w?r" as a prefix takes "warm"
    // and "worm" but not "wild".
    EXPECT_TRUE(matchSeries(pre, Words{"lovely", "and", "warm"}).matched);
    EXPECT_TRUE(matchSeries(pre, Words{"lovely", "worm"}).matched);
    EXPECT_FALSE(matchSeries(pre, Words{"lovely", "wild"}).matched);
}

}  // namespace
}  // namespace vrb
