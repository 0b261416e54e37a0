// Keys: what a concordance is made for, and the tests that decide whether a
// word of the text is one of them.
//
// A key is a key text with a Key Choice, a Modifier and the Exact switch.
// The key text is cut into key words with the project's scanner; words of
// the text are compared with them in one comparison form (MatchingForm):
// the letters as they stand (Exact) or their small forms, with variant
// letters optionally spelled as their partner letter.
//
// A word, here and in every concordance, is a maximal run of letter tokens
// (types 2, 4, 5, 6, 7 and 8) in which a type 4 or 6 letter ends the word
// after itself and a type 4 or 7 letter begins a new one. Type 8 letters are
// shown but never compared: they add nothing to a comparison form.
//
// The per-word tests (matchKeys, matchWildcard, matchPhrase, matchSeries,
// matchAllKeys, whichKey) allocate nothing; they only read the KeySet, so
// one set can serve a whole run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/automaton.h"
#include "scan/scanner_generator.h"

namespace vrb {

// ---- Key Choice and Modifier ----

enum class KeyChoice : int {
    Unknown = 0,  // a name that is none of the five: nothing ever matches
    Keys = 1,     // each key word is a group of its own
    AnyKey = 2,   // any key word, all in one group
    Phrase = 3,   // the key words as consecutive words of the text
    Series = 4,   // the key words in order within one physical line
    AllKeys = 5,  // all key words within one physical line, in any order
};

enum class Modifier : int {
    Prefix = 1,    // the key word begins the word
    Suffix = 2,    // the key word ends the word
    Word = 3,      // the key word is the word
    Anywhere = 4,  // the key word occurs inside the word
};

// "Keys", "anyKey", "Phrase", "Series", "allKeys" (exact spelling); any
// other text is KeyChoice::Unknown.
KeyChoice keyChoiceCode(std::string_view name);
// "prefix", "suffix", "word", "anywhere" (exact spelling); any other text
// counts as Modifier::Word.
Modifier modifierCode(std::string_view name);
// The names above; "" for KeyChoice::Unknown.
const char* keyChoiceName(KeyChoice choice);
const char* modifierName(Modifier modifier);

// One request for a concordance, as the page or a keys-table row states it.
struct KeySpecification {
    std::string keyText;              // the whole key text, not split
    std::string keyChoice = "Keys";   // one of the five names, or anything
    std::string modifier = "prefix";  // one of the four names, or anything
    bool exact = false;               // "Exact Capitalisation"

    KeyChoice choiceCode() const { return keyChoiceCode(keyChoice); }
    Modifier modifierValue() const { return modifierCode(modifier); }
};

// ---- Words and their comparison form ----

// True for the token types of letters (2, 4, 5, 6, 7, 8).
inline bool isWordLetter(int32_t type) {
    return type == kTokenLetter || (type >= kTokenClass6 && type <= kTokenClass0);
}
// A letter of this type ends its word after itself (types 4 and 6).
inline bool endsWordAfter(int32_t type) {
    return type == kTokenClass6 || type == kTokenClass4;
}
// A letter of this type begins a new word (types 4 and 7).
inline bool beginsWord(int32_t type) {
    return type == kTokenClass6 || type == kTokenClass5;
}
// True when a token of type next continues the word whose last letter has
// type previous.
inline bool continuesWord(int32_t previous, int32_t next) {
    return isWordLetter(next) && !endsWordAfter(previous) && !beginsWord(next);
}

// Whether variant letters are spelled as their partner: the Let option,
// only with Exact clear and never for keys taken from the keyword selection.
inline bool variantMapping(bool letOption, bool exact, bool keysAreKeywords) {
    return letOption && !exact && !keysAreKeywords;
}

// Builds the comparison form of words, one letter token at a time.
// The scanner must outlive the form. Copying is cheap (two flags and a
// pointer).
class MatchingForm {
  public:
    // exact: letters as they stand in the text. Otherwise each letter is
    // spelled by the small form of its symbol, and with mapVariants a
    // variant letter (coding "2") first becomes its partner, the nearest
    // symbol before it whose coding is not "2" (the scanner's group leader).
    // mapVariants has no effect with exact.
    MatchingForm(const Scanner& scanner, bool exact, bool mapVariants);

    bool exact() const { return exact_; }
    bool mapsVariants() const { return map_; }
    const Scanner& scanner() const { return *scanner_; }

    // Appends the comparison form of one letter token to form: nothing for
    // type 8; the token text with exact, or when value names no symbol of
    // the scanner; else the small form described above.
    void appendLetter(std::string& form, int32_t type, int32_t value, std::string_view text) const;

    // The symbol number (from 1) a letter value compares as: value / 10,
    // replaced by its partner when variants are mapped; 0 when value names
    // no symbol. (value / 10 - 1 is the letter number counted from 0.)
    int symbolOf(int32_t value) const;

  private:
    const Scanner* scanner_;
    bool exact_;
    bool map_;
};

// Cuts keyText into key words in their comparison form, in text order.
// The text is scanned as one line of text with automaton, which must hold
// the program of form's scanner; its current input is replaced. As in the
// concordance reader, comments and references take no part, a join marker
// ends the text and an end hyphen is left out. Characters that are not
// letters only separate words ("love  war" and "love, war" give the same
// two words); words whose comparison form is empty (only type 8 letters)
// are dropped, so a text without letters gives no key words.
std::vector<std::string> splitKeyText(std::string_view keyText, const MatchingForm& form,
                                      Automaton& automaton);

// ---- The key set of one run ----

struct KeyWord {
    std::string text;  // comparison form
    int number = 0;    // index in the key text, or position in the keyword order
};

struct KeySet {
    Modifier modifier = Modifier::Word;
    // K: the key words in their order.
    std::vector<KeyWord> keys;
    // S: the same sorted for matchKeys: byte-wise ascending for Word, by
    // length (shortest first) for the other Modifiers. Among equal keys the
    // one earlier in K comes first.
    std::vector<KeyWord> sorted;

    int size() const { return static_cast<int>(keys.size()); }
    bool empty() const { return keys.empty(); }
};

// Makes K from words with numbers (numbers[i] for words[i]; when numbers
// does not have one number per word, each word's index is its number) and
// the sorted copy S for modifier.
KeySet prepareKeySet(std::vector<std::string> words, std::span<const int> numbers,
                     Modifier modifier);
// The same with each word's index as its number.
KeySet prepareKeySet(std::vector<std::string> words, Modifier modifier);

// ---- Tests ----

struct KeyMatch {
    bool matched = false;
    int number = -1;  // the matched key word's number
};

// The test of Key Choices "Keys" and "anyKey": plain comparison (no
// wildcards) of word with the sorted key words under keys.modifier. Of
// several key words that match, the shortest wins (the first in S).
KeyMatch matchKeys(const KeySet& keys, std::string_view word);

// The wildcard test of "Phrase", "Series" and "allKeys": the whole word
// matches the pattern made of keyWord with "*" added before it (Suffix,
// Anywhere) and after it (Prefix, Anywhere); "*" stands for any run of
// characters and "?" for any one character, also inside keyWord.
bool matchWildcard(std::string_view keyWord, std::string_view word, Modifier modifier);

// The phrase test at the word w0: w0 matches K[0] and the next n - 1 words
// of the text match K[1..n-1] (matchWildcard). nextWord(std::string&) must
// fill its argument with the next word of the text after the one it gave
// last (after w0 on the first call), skipping all tokens that are not
// letters, and return false when the text has no further word. It is called
// only while the earlier words matched, at most n - 1 times. No key words:
// no match.
template <typename NextWord>
bool matchPhrase(const KeySet& keys, std::string_view w0, NextWord&& nextWord,
                 std::string& scratch);

// The same over words already collected: words[0] is w0, words[j] the j-th
// word after it (words beyond n are ignored; fewer than n: no match).
bool matchPhrase(const KeySet& keys, std::span<const std::string> words);

struct LineMatch {
    bool matched = false;
    int anchor = -1;  // index of the word where K[0] was found
};

// "Series": the key words occur in K's order among the W words of one
// physical line; key word i is only sought at positions j < W - (n - i) + 1.
// No match when n = 0, W = 0 or n > W.
LineMatch matchSeries(const KeySet& keys, std::span<const std::string> lineWords);
// "allKeys": as matchSeries, but the search for each key word starts again
// at the first word, so the order is free and one word may serve several
// key words; the same window rule holds.
LineMatch matchAllKeys(const KeySet& keys, std::span<const std::string> lineWords);

// The index in keys of the first key word that word matches with
// matchWildcard, or -1. Used to decide which part of a word is shown bold.
int whichKey(std::string_view word, std::span<const KeyWord> keys, Modifier modifier);

// ---- Template definition ----

template <typename NextWord>
bool matchPhrase(const KeySet& keys, std::string_view w0, NextWord&& nextWord,
                 std::string& scratch) {
    if (keys.keys.empty()) return false;
    if (!matchWildcard(keys.keys[0].text, w0, keys.modifier)) return false;
    for (std::size_t j = 1; j < keys.keys.size(); ++j) {
        scratch.clear();
        if (!nextWord(scratch)) return false;
        if (!matchWildcard(keys.keys[j].text, scratch, keys.modifier)) return false;
    }
    return true;
}

}  // namespace vrb
