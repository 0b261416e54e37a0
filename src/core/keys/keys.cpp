/*
 * Turns key names into codes, builds the comparison form of letter tokens, cuts a key text into
 * key words and tests words of the text against a key set. splitKeyText drives an Automaton over
 * the key text and passes each letter to MatchingForm::appendLetter, so key words get the same
 * comparison form as the words they are compared with. prepareKeySet then orders the words for
 * matchKeys. The wildcard tests (matchWildcard and, built on it, matchPhrase, matchSeries,
 * matchAllKeys and whichKey) use K in its given order instead.
 */
#include "keys/keys.h"

#include <algorithm>
#include <utility>

#include "alphabet/alphabet.h"

namespace vrb {

// ---- Key Choice and Modifier ----

namespace {

// Slot 0 is an empty name so that each enum's code indexes its name directly; the lookups below
// search only from code 1 upward.
constexpr const char* kKeyChoiceNames[] = {"", "Keys", "anyKey", "Phrase", "Series", "allKeys"};
constexpr const char* kModifierNames[] = {"", "prefix", "suffix", "word", "anywhere"};

}  // namespace

KeyChoice keyChoiceCode(std::string_view name) {
    for (int code = 1; code <= 5; ++code) {
        if (name == kKeyChoiceNames[code]) return static_cast<KeyChoice>(code);
    }
    return KeyChoice::Unknown;
}

Modifier modifierCode(std::string_view name) {
    for (int code = 1; code <= 4; ++code) {
        if (name == kModifierNames[code]) return static_cast<Modifier>(code);
    }
    // Any unknown modifier name falls back to Word, so a run always has a usable modifier.
    return Modifier::Word;
}

const char* keyChoiceName(KeyChoice choice) {
    const int code = static_cast<int>(choice);
    return code >= 1 && code <= 5 ? kKeyChoiceNames[code] : "";
}

const char* modifierName(Modifier modifier) {
    const int code = static_cast<int>(modifier);
    // An out-of-range modifier is named "word" (slot 3), the same fallback modifierCode uses.
    return code >= 1 && code <= 4 ? kModifierNames[code] : kModifierNames[3];
}

// ---- MatchingForm ----

MatchingForm::MatchingForm(const Scanner& scanner, bool exact, bool mapVariants)
    : scanner_(&scanner), exact_(exact), map_(mapVariants && !exact) {}

int MatchingForm::symbolOf(int32_t value) const {
    // Any k outside 1..symbolCount yields 0, so the caller keeps the token text as it stands.
    const int k = symbolOfValue(value);
    if (k < 1 || k > scanner_->symbolCount()) return 0;
    // The partner is taken only when k has an entry in leaders and the leader is itself a valid
    // symbol; otherwise the letter compares as its own symbol.
    if (map_ && static_cast<std::size_t>(k) <= scanner_->leaders.size()) {
        const int partner = scanner_->leader(k);
        if (partner >= 1 && partner <= scanner_->symbolCount()) return partner;
    }
    return k;
}

void MatchingForm::appendLetter(std::string& form, int32_t type, int32_t value,
                                std::string_view text) const {
    // Type 8 letters are shown but never compared, so they add nothing to the form.
    if (type == kTokenClass0) return;
    if (exact_) {
        form.append(text);
        return;
    }
    const int k = symbolOf(value);
    if (k == 0) {
        form.append(text);
    } else {
        form.append(scanner_->smallForm(k));
    }
}

// ---- splitKeyText ----

std::vector<std::string> splitKeyText(std::string_view keyText, const MatchingForm& form,
                                      Automaton& automaton) {
    std::vector<std::string> words;
    // Without a loaded program nothing can be scanned, so there are no key words.
    if (!automaton.isLoaded()) return words;

    // The automaton holds one line in its cells, beside room for its
    // frames: a longer key text is scanned in pieces cut at blanks, with
    // the comment and reference state carried over.
    const std::size_t piece = static_cast<std::size_t>(std::max(64, automaton.lineCapacity() / 2));
    // Example: a line capacity of 1000 gives pieces of 500 bytes; a capacity of 100 still gives
    // 64.
    std::string token;
    int32_t value = 0;
    int32_t type = 0;
    std::string word;
    bool inWord = false;
    int32_t lastType = 0;
    bool inComment = false;
    bool inReference = false;

    auto finishWord = [&] {
        if (inWord && !word.empty()) words.push_back(word);
        word.clear();
        inWord = false;
    };

    bool joined = false;
    while (!keyText.empty() && !joined) {
        std::size_t cut = keyText.size();
        if (cut > piece) {
            // The cut goes at the last blank within the first piece bytes, and the blank starts
            // the next piece. With no blank there, or only one at position 0, the cut falls at
            // exactly piece bytes.
            cut = keyText.find_last_of(" \t\r\n", piece);
            cut = cut == std::string_view::npos || cut == 0 ? piece : cut;
        }
        automaton.setInputText(keyText.substr(0, cut));
        keyText.remove_prefix(cut);
        for (;;) {
            automaton.scanToken(token, value, type);
            // End of line or file ends only this piece. The comment and reference flags carry over
            // into the next one.
            if (type == kTokenEndOfLine || type == kTokenEndOfFile) break;
            // What the concordance reader removes from the text.
            if (inReference) {
                // Tokens inside a reference are dropped without ending the word, so letters on
                // both sides of a reference join into one word.
                if (type == kTokenReferenceEnd) inReference = false;
                continue;
            }
            if (inComment) {
                if (type == kTokenCommentEnd) inComment = false;
                finishWord();
                continue;
            }
            if (type == kTokenCommentBegin) {
                inComment = true;
                finishWord();
                continue;
            }
            if (type == kTokenReferenceBegin) {
                inReference = true;
                continue;
            }
            // A join marker ends the whole key text: joined stops the outer loop, and the rest is
            // never scanned.
            if (type == kTokenJoin) {
                joined = true;
                break;
            }
            // End hyphens and line ends are skipped but do not end the word.
            if (type == kTokenEndHyphen || type == kTokenLineEnd) continue;

            if (!isWordLetter(type)) {
                finishWord();
                continue;
            }
            // A letter that cannot continue the previous one (a type 4 or 6 before it, or a type 4
            // or 7 itself) closes the word before it and starts a new one.
            if (inWord && !continuesWord(lastType, type)) finishWord();
            inWord = true;
            lastType = type;
            form.appendLetter(word, type, value, token);
        }
        // Each piece closes its last word, so no word spans two pieces.
        finishWord();
    }
    finishWord();
    return words;
}

// ---- Key set ----

KeySet prepareKeySet(std::vector<std::string> words, std::span<const int> numbers,
                     Modifier modifier) {
    KeySet set;
    set.modifier = modifier;
    set.keys.reserve(words.size());
    // Given numbers are used only when there is exactly one per word; otherwise each word's index
    // is its number.
    const bool numbered = numbers.size() == words.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        set.keys.push_back({std::move(words[i]), numbered ? numbers[i] : static_cast<int>(i)});
    }
    set.sorted = set.keys;
    // stable_sort keeps K's order among equal keys, so matchKeys finds the earliest of equal keys
    // first.
    if (modifier == Modifier::Word) {
        std::stable_sort(set.sorted.begin(), set.sorted.end(),
                         [](const KeyWord& a, const KeyWord& b) { return a.text < b.text; });
    } else {
        std::stable_sort(
            set.sorted.begin(), set.sorted.end(),
            [](const KeyWord& a, const KeyWord& b) { return a.text.size() < b.text.size(); });
    }
    return set;
}

KeySet prepareKeySet(std::vector<std::string> words, Modifier modifier) {
    return prepareKeySet(std::move(words), std::span<const int>(), modifier);
}

// ---- Tests ----

KeyMatch matchKeys(const KeySet& keys, std::string_view word) {
    const auto& s = keys.sorted;
    if (keys.modifier == Modifier::Word) {
        // A few keys are looked at one by one, lengths first; the first
        // equal one in S is the one the search below finds.
        if (s.size() <= 8) {
            for (const KeyWord& k : s) {
                if (k.text.size() == word.size() && std::string_view(k.text) == word) {
                    return {true, k.number};
                }
            }
            return {};
        }
        // std::string compares bytes as unsigned, the order S is sorted by.
        auto it = std::lower_bound(
            s.begin(), s.end(), word,
            [](const KeyWord& k, std::string_view w) { return std::string_view(k.text) < w; });
        if (it != s.end() && it->text == word) return {true, it->number};
        return {};
    }
    // S is ascending by length here, so the first hit is the shortest matching key. Once a key is
    // longer than the word, every later key is too.
    for (const KeyWord& k : s) {
        const std::string_view key = k.text;
        if (key.size() > word.size()) break;
        bool hit = false;
        switch (keys.modifier) {
            case Modifier::Prefix:
                hit = word.substr(0, key.size()) == key;
                break;
            case Modifier::Suffix:
                // This substr cannot go out of range: the loop has already stopped when key.size()
                // > word.size().
                hit = word.substr(word.size() - key.size()) == key;
                break;
            default:  // Anywhere
                hit = word.find(key) != std::string_view::npos;
                break;
        }
        if (hit) return {true, k.number};
    }
    return {};
}

bool matchWildcard(std::string_view keyWord, std::string_view word, Modifier modifier) {
    // The pattern is keyWord with an optional "*" on each side; it is read
    // in place instead of being built.
    const bool lead = modifier == Modifier::Suffix || modifier == Modifier::Anywhere;
    const bool trail = modifier == Modifier::Prefix || modifier == Modifier::Anywhere;
    const std::size_t offset = lead ? 1 : 0;
    // Example: keyWord "ab" with Anywhere gives the pattern "*ab*": offset 1, length 4, at(0) and
    // at(3) are '*'.
    const std::size_t length = keyWord.size() + offset + (trail ? 1 : 0);
    auto at = [&](std::size_t p) -> char {
        if (p < offset) return '*';
        if (p - offset < keyWord.size()) return keyWord[p - offset];
        return '*';
    };

    // Greedy matching that backs up to the last "*" on a mismatch: linear
    // in practice, never worse than length x word size.
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starS = 0;
    while (s < word.size()) {
        // A "*" is remembered with the text position it was reached at, and it first matches
        // nothing.
        if (p < length && at(p) == '*') {
            starP = p++;
            starS = s;
        } else if (p < length && (at(p) == '?' || at(p) == word[s])) {
            ++p;
            ++s;
        } else if (starP != std::string_view::npos) {
            // On a mismatch after a "*", that star swallows one more character and matching
            // resumes just after it. Example: "*ab*" against "xab": the star takes "", 'x' fails
            // 'a', the star takes "x", then "ab" matches and the last star takes "".
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < length && at(p) == '*') ++p;
    return p == length;
}

bool matchPhrase(const KeySet& keys, std::span<const std::string> words) {
    const std::size_t n = keys.keys.size();
    // Words after the first n are ignored; fewer than n words cannot match.
    if (n == 0 || words.size() < n) return false;
    for (std::size_t j = 0; j < n; ++j) {
        if (!matchWildcard(keys.keys[j].text, words[j], keys.modifier)) return false;
    }
    return true;
}

namespace {

// Series and allKeys: key word i may only be found at j < W - (n - i) + 1.
LineMatch matchLine(const KeySet& keys, std::span<const std::string> lineWords, bool restart) {
    const std::size_t n = keys.keys.size();
    const std::size_t w = lineWords.size();
    LineMatch result;
    if (n == 0 || w == 0 || n > w) return result;
    std::size_t i = 0;
    std::size_t j = 0;
    int anchor = -1;
    // Example: n = 2 and W = 3: key 0 is sought at j < 2 and key 1 at j < 3.
    while (i < n && j < w - (n - i) + 1) {
        if (matchWildcard(keys.keys[i].text, lineWords[j], keys.modifier)) {
            if (i == 0) anchor = static_cast<int>(j);
            ++i;
            // For allKeys, each found key sends the search back to the first word, so one word may
            // serve several keys. The anchor stays where K[0] was found.
            if (restart) {
                j = 0;
                continue;
            }
        }
        ++j;
    }
    if (i == n) {
        result.matched = true;
        result.anchor = anchor;
    }
    return result;
}

}  // namespace

LineMatch matchSeries(const KeySet& keys, std::span<const std::string> lineWords) {
    return matchLine(keys, lineWords, false);
}

LineMatch matchAllKeys(const KeySet& keys, std::span<const std::string> lineWords) {
    return matchLine(keys, lineWords, true);
}

int whichKey(std::string_view word, std::span<const KeyWord> keys, Modifier modifier) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // K is searched in its given order, not by S, so the first matching key in the caller's
        // order wins.
        if (matchWildcard(keys[i].text, word, modifier)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vrb
