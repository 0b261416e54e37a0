/*
 * Turns the automaton's symbols into words: readWord gathers a word's letters, spelling each from
 * its one-byte form, its symbol's small form when capitals are merged, or the scanned token, and
 * key encodes the letters as a four-level key of four-digit codes. A second path reads lines of
 * plain bytes straight from the automaton's cells: setPlainLines builds per-byte tables from the
 * automaton's direct answers, enterPlainLine checks that a line fits them, and readPlainWord finds
 * word spans by table lookups instead of calling next(). Both paths fill the same word, identity
 * and width state, and lettersOfWord rebuilds a plain word's letters so key works for either.
 * nextLine feeds lines from the TextReader, stopping at stopAt_ and telling postings_ where each
 * line began.
 */
#include "scan/word_builder.h"

#include <array>
#include <cstring>

namespace vrb {

namespace {

// "0000" to "9999", four characters each, back to back.
struct CodeTable {
    std::array<char, 40000> text{};
    constexpr CodeTable() {
        // n = 427 writes '0', '4', '2', '7' into text[1708] to text[1711].
        for (int n = 0; n < 10000; ++n) {
            text[4 * n] = static_cast<char>('0' + n / 1000);
            text[4 * n + 1] = static_cast<char>('0' + n / 100 % 10);
            text[4 * n + 2] = static_cast<char>('0' + n / 10 % 10);
            text[4 * n + 3] = static_cast<char>('0' + n % 10);
        }
    }
};

constexpr CodeTable kCodes;
// Placed between the key's levels; no four-digit code is lower than it.
constexpr std::string_view kLevelSeparator = "0000";

}  // namespace

std::string_view keyCode(int n) {
    // Out-of-range codes are clamped: -5 gives "0000", 12000 gives "9999"; 123 gives "0123".
    if (n < 0) n = 0;
    if (n > 9999) n = 9999;
    return std::string_view(kCodes.text.data() + 4 * n, 4);
}

WordBuilder::WordBuilder(SymbolReader& symbols, const Scanner& scanner, bool mergeCapitals,
                         TextReader* text, Host& host)
    : symbols_(symbols), scanner_(scanner), merge_(mergeCapitals), text_(text), host_(host) {
    // Values 0 to 10 * (symbolCount + 1) - 1 are precomputed; any other value is worked out by
    // valueInfo at each lookup.
    const int32_t values = 10 * (scanner.symbolCount() + 1);
    valueInfos_.reserve(static_cast<std::size_t>(values));
    for (int32_t v = 0; v < values; ++v) valueInfos_.push_back(valueInfo(v));
}

WordBuilder::ValueInfo WordBuilder::valueInfo(int32_t value) const {
    const int k0 = symbolOfValue(value);
    // A symbol number outside 1..symbolCount counts as 0, which has no small form.
    const int k = k0 >= 1 && k0 <= scanner_.symbolCount() ? k0 : 0;
    // With merged capitals a letter's code is its symbol's, 10 * k, shared by all values of that
    // symbol; otherwise the value itself. Either is clamped to a key code.
    int code = merge_ ? 10 * k : value;
    code = code < 0 ? 0 : (code > 9999 ? 9999 : code);
    int16_t single = -1;
    if (merge_ && k > 0) {
        const std::string& form = scanner_.symbols.smalls[static_cast<std::size_t>(k - 1)];
        if (form.size() == 1) single = static_cast<unsigned char>(form[0]);
    }
    // The identity is twice the code, leaving the low bit for a first-level letter: merged, k = 3
    // gives code 30 and identity 60, or 61 for a first-level letter. 2 * 9999 fits char16_t.
    return ValueInfo{k, static_cast<char16_t>(2 * code), single};
}

bool WordBuilder::startFile() {
    // Reading begins with no pending symbol; false only when no first line could be read, and the
    // first line takes the plain path when it qualifies.
    current_ = Symbol{};
    plain_ = false;
    if (!nextLine(true)) return false;
    enterPlainLine();
    return true;
}

void WordBuilder::setPlainLines(bool on) {
    plainOn_ = on;
    plain_ = false;
    plainSingle_ = true;
    // Counts gathered under the old tables are flushed first, since flushTallies reads
    // plainLetter_, which the loop below overwrites.
    flushTallies();
    tally_ = symbols_.tally();
    const Automaton& automaton = symbols_.automaton();
    for (int c = 0; c < 256; ++c) {
        const int32_t type = automaton.directType(c);
        // Byte 0 never gets a plain type, so the NUL TextReader stores for a last line without a
        // line end gets kRoleSpecial.
        const bool plain = c != 0 && isPlainLineType(type);
        const auto i = static_cast<std::size_t>(c);
        plainType_[i] = static_cast<int8_t>(plain ? type : -1);
        plainLetter_[i] = plain && isLetterType(type);
        // On a plain line a class-3 letter acts as an ordinary letter; the reference delimiters
        // get roles of their own, and any byte without a plain type gets kRoleSpecial.
        plainRole_[i] = !plain                                         ? kRoleSpecial
                        : type == kTokenLetter || type == kTokenClass3 ? kRoleLetter
                        : type == kTokenClass4                         ? kRoleClass4
                        : type == kTokenClass5                         ? kRoleClass5
                        : type == kTokenClass6                         ? kRoleClass6
                        : type == kTokenClass0                         ? kRoleClass0
                        : type == kTokenReferenceBegin                 ? kRoleReference
                        : type == kTokenReferenceEnd                   ? kRoleReferenceEnd
                                                                       : kRoleOther;
        // How a character after a word's first goes on with it.
        plainStep_[i] = plainRole_[i] == kRoleLetter   ? kStepLetter
                        : plainRole_[i] == kRoleClass0 ? kStepZero
                        : plainRole_[i] == kRoleClass4 ? kStepLast
                                                       : kStepEnd;
        const int32_t value = automaton.directValue(c);
        plainValue_[i] = value;
        // The same lookup as addLetter, so a plain word's identity units match those of the symbol
        // path.
        const ValueInfo info = static_cast<uint32_t>(value) < valueInfos_.size()
                                   ? valueInfos_[static_cast<std::size_t>(value)]
                                   : valueInfo(value);
        const bool firstLevel = type == kTokenLetter || type == kTokenClass6;
        plainIdentity_[i] = static_cast<char16_t>(info.identity + (firstLevel ? 1 : 0));
        // The spelling as addLetter makes it: one byte, or -1 for the
        // symbol's small form of several bytes.
        if (info.single >= 0)
            plainSpelling_[i] = info.single;
        else if (merge_ && info.k > 0)
            plainSpelling_[i] = -1;
        else
            plainSpelling_[i] = static_cast<int16_t>(c);
        // One multi-byte spelling among the plain letters makes spellPlainWord append instead of
        // writing into a presized word.
        if (plainLetter_[i] && plainSpelling_[i] < 0) plainSingle_ = false;
        // A character's width is the bytes it adds to a spelled word: 0 for class 0, 1 for a
        // one-byte spelling, else its small form's length.
        plainWidth_[i] = static_cast<int16_t>(
            type == kTokenClass0 ? 0
            : plainSpelling_[i] >= 0
                ? 1
                : scanner_.symbols.smalls[static_cast<std::size_t>(info.k - 1)].size());
    }
}

const std::vector<WordBuilder::Letter>& WordBuilder::lettersOfWord() const {
    // For a word of the symbol path, the letters addLetter gathered are returned.
    if (!plainWord_) return letters_;
    // The letters of a word read from a plain line: every character of its
    // span but the class-0 letters.
    plainLetters_.clear();
    for (int32_t p = plainWordStart_; p < plainWordEnd_; ++p) {
        const auto c = static_cast<unsigned char>(plainCells_[p]);
        const int32_t t = plainType_[c];
        // Class-0 characters stay in the span but, as in the word loop, add no letter.
        if (t == kTokenClass0) continue;
        const int32_t value = plainValue_[c];
        const ValueInfo info = static_cast<uint32_t>(value) < valueInfos_.size()
                                   ? valueInfos_[static_cast<std::size_t>(value)]
                                   : valueInfo(value);
        plainLetters_.push_back(Letter{info.k, value, t == kTokenLetter || t == kTokenClass6});
    }
    return plainLetters_;
}

bool WordBuilder::enterPlainLine() {
    plain_ = false;
    if (!plainOn_) return false;
    Automaton& automaton = symbols_.automaton();
    // Every scan of the line must take the one-character answer.
    if (!automaton.directAnswersHold() || automaton.pos() != automaton.programEnd()) return false;
    const int32_t* cells = automaton.lineCells();
    const int32_t n = automaton.lineLength();
    uint32_t high = 0;
    uint32_t roles = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto ch = static_cast<uint32_t>(cells[i]);
        // A cell above 255 (a UTF-16 code stored as it is) or a negative one sets bits of high
        // above the low eight and keeps the line off the plain path; masking the index keeps the
        // table lookup in range until that test.
        high |= ch;
        roles |= plainRole_[ch & 0xFF];
    }
    if (high >= 256 || (roles & kRoleSpecial) != 0) return false;
    plain_ = true;
    // postings_ learns of the line before any of its words is read.
    if (postings_ != nullptr) postings_->plainLine();
    plainCells_ = cells;
    plainPos_ = 0;
    plainLen_ = n;
    if (tally_ != nullptr) {
        // Every character is a symbol of its own but those of references:
        // a reference stands as one blank, up to its end delimiter or the
        // end of the line, and the first character after its begin
        // delimiter names a reference letter.
        for (int32_t i = 0; i < n; ++i) {
            const auto c = static_cast<std::size_t>(cells[i]);
            if (plainRole_[c] == kRoleReference) {
                // The character after the begin delimiter names the reference letter, folded to
                // upper case; neither delimiter nor anything between them is counted.
                if (++i < n) {
                    const auto r = static_cast<unsigned char>(cells[i]);
                    if (r >= 'a' && r <= 'z') tally_->refsused[r - 'a' + 'A'] = true;
                    if (r >= 'A' && r <= 'Z') tally_->refsused[r] = true;
                }
                while (i < n && plainRole_[static_cast<std::size_t>(cells[i])] != kRoleReferenceEnd)
                    ++i;
                continue;
            }
            // Counts stay in plainCounts_ until flushTallies adds them to the tally.
            ++plainCounts_[c];
        }
    }
    return true;
}

void WordBuilder::flushTallies() {
    if (tally_ == nullptr) return;
    // Every nonzero count is added and reset, so a second flush adds nothing.
    for (std::size_t c = 0; c < 256; ++c) {
        if (plainCounts_[c] == 0) continue;
        tally_->distribution[c] += plainCounts_[c];
        tally_->firstLetters[c] |= plainLetter_[c];
        plainCounts_[c] = 0;
    }
}

bool WordBuilder::readPlainWord(std::string& word, bool spell, int32_t& width) {
    const int32_t* cells = plainCells_;
    const int32_t n = plainLen_;
    int32_t p = plainPos_;
    // Find the first letter of a word.
    constexpr uint32_t kBegins = 1u << kRoleLetter | 1u << kRoleClass0 | 1u << kRoleClass5 |
                                 1u << kRoleClass4 | 1u << kRoleClass6;
    uint8_t role = 0;
    for (;; ++p) {
        if (p >= n) {
            plainPos_ = p;
            return false;
        }
        role = plainRole_[static_cast<std::size_t>(cells[p])];
        if ((kBegins >> role) & 1u) break;
        if (role == kRoleReference) {
            // Passed over up to its end delimiter (the loop's step passes
            // that), or to the end of the line.
            ++p;
            while (p < n && plainRole_[static_cast<std::size_t>(cells[p])] != kRoleReferenceEnd)
                ++p;
            // At the line's end p steps back one, so the loop's ++p lands on n and the next turn
            // returns false rather than passing n.
            if (p == n) --p;
        }
    }

    // The word's characters: a class-5 letter may only begin it, a class-4
    // letter ends it, a class-6 letter is a word by itself.
    const int32_t start = p;
    int32_t letters = 1;
    ++p;
    // A class-6 or class-4 character found first is the whole word; otherwise the steps decide:
    // kStepEnd stops before the character, which stays for the next search, kStepZero goes on
    // without a letter, kStepLast takes the character and ends.
    if (role != kRoleClass6 && role != kRoleClass4) {
        // A class-0 character adds no letter, so a word of class-0 characters only has 0 letters.
        if (role == kRoleClass0) letters = 0;
        for (; p < n; ++p) {
            const uint8_t step = plainStep_[static_cast<std::size_t>(cells[p])];
            if (step == kStepEnd) break;
            if (step != kStepZero) ++letters;
            if (step == kStepLast) {
                ++p;
                break;
            }
        }
    }
    // A word of up to 16 characters packed for plainCharacters, byte i of
    // the 16 its character i, without a loop.
    if (p - start <= 16) {
        // Cells here are below 256, as enterPlainLine checked, so each fits its byte: "cat" gives
        // a = 'c' | 'a' << 8 | 't' << 16 and b = 0. A longer word leaves plainPacked_ as it was.
        const int32_t* w = cells + start;
        uint64_t a = 0, b = 0;
        auto at = [w](int i) { return static_cast<uint64_t>(static_cast<uint32_t>(w[i])); };
        // clang-format off
        switch (p - start) {
            case 16: b |= at(15) << 56; [[fallthrough]];
            case 15: b |= at(14) << 48; [[fallthrough]];
            case 14: b |= at(13) << 40; [[fallthrough]];
            case 13: b |= at(12) << 32; [[fallthrough]];
            case 12: b |= at(11) << 24; [[fallthrough]];
            case 11: b |= at(10) << 16; [[fallthrough]];
            case 10: b |= at(9) << 8; [[fallthrough]];
            case 9: b |= at(8); [[fallthrough]];
            case 8: a |= at(7) << 56; [[fallthrough]];
            case 7: a |= at(6) << 48; [[fallthrough]];
            case 6: a |= at(5) << 40; [[fallthrough]];
            case 5: a |= at(4) << 32; [[fallthrough]];
            case 4: a |= at(3) << 24; [[fallthrough]];
            case 3: a |= at(2) << 16; [[fallthrough]];
            case 2: a |= at(1) << 8; [[fallthrough]];
            default: a |= at(0);
        }
        // clang-format on
        plainPacked_[0] = a;
        plainPacked_[1] = b;
    }
    plainWord_ = true;
    plainWordStart_ = start;
    // The search for the next word starts right after this one.
    plainWordEnd_ = plainPos_ = p;
    plainLetterCount_ = letters;
    // With one-byte spellings only, the width is the letter count; otherwise the widths of the
    // span's characters are summed.
    if (plainSingle_) {
        width = letters;
    } else {
        width = 0;
        for (int32_t i = start; i < p; ++i)
            width += plainWidth_[static_cast<std::size_t>(cells[i])];
    }
    if (spell) {
        spellPlainWord(&word);
    } else {
        // Unspelled, the identity is not built yet; identityPending_ marks that spellPlainWord
        // still has to build it.
        identityPending_ = true;
    }
    return true;
}

void WordBuilder::plainWordText(std::string& text) const {
    // The raw characters of the span, class-0 ones included, one byte each.
    text.resize(static_cast<std::size_t>(plainWordEnd_ - plainWordStart_));
    for (int32_t i = plainWordStart_; i < plainWordEnd_; ++i)
        text[static_cast<std::size_t>(i - plainWordStart_)] = static_cast<char>(plainCells_[i]);
}

void WordBuilder::spellPlainWord(std::string* word) const {
    const int32_t* cells = plainCells_;
    const int32_t start = plainWordStart_;
    const int32_t p = plainWordEnd_;
    identityPending_ = false;
    // identity_ gets one unit per letter, so it is sized by plainLetterCount_ and written through
    // a pointer.
    identity_.resize(static_cast<std::size_t>(plainLetterCount_));
    char16_t* unit = identity_.data();
    // With no word wanted, only the identity is built.
    if (word == nullptr) {
        for (int32_t i = start; i < p; ++i) {
            const auto c = static_cast<std::size_t>(cells[i]);
            if (plainRole_[c] != kRoleClass0) *unit++ = plainIdentity_[c];
        }
    } else if (plainSingle_) {
        // Every letter spells one byte here, so the word is presized to the letter count.
        word->resize(static_cast<std::size_t>(plainLetterCount_));
        char* out = word->data();
        for (int32_t i = start; i < p; ++i) {
            const auto c = static_cast<std::size_t>(cells[i]);
            if (plainRole_[c] == kRoleClass0) continue;
            *unit++ = plainIdentity_[c];
            *out++ = static_cast<char>(plainSpelling_[c]);
        }
    } else {
        for (int32_t i = start; i < p; ++i) {
            const auto c = static_cast<std::size_t>(cells[i]);
            if (plainRole_[c] == kRoleClass0) continue;
            *unit++ = plainIdentity_[c];
            if (plainSpelling_[c] >= 0) {
                word->push_back(static_cast<char>(plainSpelling_[c]));
            } else {
                // A spelling of -1 stands for the symbol's small form, found again from the value.
                const int32_t k = symbolOfValue(plainValue_[c]);
                *word += scanner_.symbols.smalls[static_cast<std::size_t>(k - 1)];
            }
        }
    }
}

bool WordBuilder::nextLine(bool atWordStart) {
    Automaton& automaton = symbols_.automaton();
    // With no reader the end of input is marked at once.
    if (text_ == nullptr) {
        automaton.setAtEndOfFile(true);
        return false;
    }
    const int64_t start = text_->position();
    // stopAt_ ends reading only at a word start exactly on that offset. position() counts a
    // pushed-back character as consumed, so with one waiting the line really began before it.
    // Reached any other way, the stop is dropped and reading goes on.
    if (stopAt_ >= 0 && start >= stopAt_) {
        if (atWordStart && start == stopAt_ && !text_->hasPushedBack()) {
            stopped_ = true;
            automaton.setAtEndOfFile(true);
            return false;
        }
        stopAt_ = -1;
    }
    // On failure readInputLine has already marked the automaton's end of file.
    if (text_->readInputLine(automaton, host_) != 0) return false;
    // postings_ gets the offset where this line began, taken before the line was read.
    if (postings_ != nullptr) postings_->lineRead(start);
    ++lines_;
    characters_ += automaton.top() - automaton.programEnd() + 1;
    // Host::yield runs every yieldInterval_ lines; an interval of 0 or less never calls it.
    if (yieldInterval_ > 0 && lines_ % yieldInterval_ == 0) host_.yield();
    return true;
}

int WordBuilder::groupOf(int k) const {
    // Symbol k's group from the scanner's table, 0 for any k outside it.
    return k >= 1 && k <= static_cast<int>(scanner_.groups.size())
               ? scanner_.groups[static_cast<std::size_t>(k - 1)]
               : 0;
}

void WordBuilder::addLetter(std::string& word, int32_t value, std::string_view token,
                            bool firstLevel) {
    // Values outside the precomputed range are worked out on the spot.
    const ValueInfo info = static_cast<uint32_t>(value) < valueInfos_.size()
                               ? valueInfos_[static_cast<std::size_t>(value)]
                               : valueInfo(value);
    letters_.push_back(Letter{info.k, value, firstLevel});
    // Each letter adds exactly one identity unit, whatever its spelling's length.
    identity_.push_back(static_cast<char16_t>(info.identity + (firstLevel ? 1 : 0)));
    // The spelling: the symbol's one-byte form, its whole small form when merging, else the
    // scanned token itself.
    if (info.single >= 0) {
        word.push_back(static_cast<char>(info.single));
    } else if (merge_ && info.k > 0) {
        word += scanner_.symbols.smalls[static_cast<std::size_t>(info.k - 1)];
    } else if (token.size() == 1) {
        word.push_back(token[0]);
    } else {
        word += token;
    }
}

void WordBuilder::readWord(std::string& word, int32_t& type, std::string& key) {
    readWord(word, type);
    // Only a word gets a key; at the end of input the key is empty.
    if (type == kTokenLetter)
        this->key(key);
    else
        key.clear();
}

void WordBuilder::key(std::string& key) const {
    const std::vector<Letter>& letters = lettersOfWord();
    std::size_t first = 0;
    // first counts the first-level letters, whose group codes fill level 0; the others fill level
    // 1.
    for (const Letter& letter : letters) first += letter.first ? 1 : 0;
    const std::size_t n = letters.size();
    // Four bytes per entry: level 0 holds the group codes of first-level letters, level 1 those of
    // the others, level 2 every letter's symbol code, level 3 its value code, empty when merging;
    // the 12 bytes are the three separators. Three letters, two of them first-level, merged: 8 + 4
    // + 12 + 0 + 12 = 36 bytes, ending with a separator.
    const std::size_t levelSize[4] = {4 * first, 4 * (n - first), 4 * n, merge_ ? 0 : 4 * n};
    key.resize(levelSize[0] + levelSize[1] + levelSize[2] + levelSize[3] + 12);
    // Where each level and each separator starts.
    char* level[4];
    level[0] = key.data();
    for (int i = 1; i < 4; ++i) {
        char* separator = level[i - 1] + levelSize[i - 1];
        std::memcpy(separator, kLevelSeparator.data(), 4);
        level[i] = separator + 4;
    }
    for (const Letter& letter : letters) {
        // groupLevel is a reference, so advancing it moves that level's own write position.
        char*& groupLevel = level[letter.first ? 0 : 1];
        // Symbol 3 in group 2 writes "0020" into its group level and "0030" into level 2.
        std::memcpy(groupLevel, keyCode(10 * groupOf(letter.k)).data(), 4);
        groupLevel += 4;
        std::memcpy(level[2], keyCode(10 * letter.k).data(), 4);
        level[2] += 4;
        if (!merge_) {
            // Value codes are clamped by keyCode, so all values above 9999 share "9999".
            std::memcpy(level[3], keyCode(letter.value).data(), 4);
            level[3] += 4;
        }
    }
}

void WordBuilder::readWord(std::string& word, int32_t& type) {
    int32_t width = 0;
    // The width is computed and dropped.
    readWord(word, type, true, width);
}

void WordBuilder::readWordUnspelled(std::string& word, int32_t& type, int32_t& width) {
    // Only a word of a plain line is left unspelled, with word empty; on the symbol path addLetter
    // always spells.
    readWord(word, type, false, width);
}

void WordBuilder::readWord(std::string& word, int32_t& type, bool spell, int32_t& width) {
    // Every call starts from empty letter and identity state; plainWord_ is set again only when a
    // plain word is read.
    word.clear();
    letters_.clear();
    identity_.clear();
    plainWord_ = false;
    identityPending_ = false;
    width = 0;
    if (plain_) {
        // On a plain line the next word comes straight from the cells; when none is left the
        // symbol path resumes after leavePlainLine.
        if (readPlainWord(word, spell, width)) {
            type = kTokenLetter;
            if (width > maxWordWidth_) maxWordWidth_ = width;
            return;
        }
        leavePlainLine();
    }
    if (isEndOfInput(current_.type)) {
        type = current_.type;
        return;
    }

    // Find the first letter of a word, reading lines as needed.
    bool inWord = false;
    for (;;) {
        if (current_.type == kTokenEndOfLine) {
            // At each line end the next line is read. If it takes the plain path and holds a word,
            // that word is returned; if it holds none, continue reads the following line, since
            // current_ is still at the end of line. Otherwise next() scans the line by symbols, or
            // meets the end of input that a failed nextLine marked.
            if (nextLine(true) && enterPlainLine()) {
                if (readPlainWord(word, spell, width)) {
                    type = kTokenLetter;
                    if (width > maxWordWidth_) maxWordWidth_ = width;
                    return;
                }
                leavePlainLine();
                continue;
            }
            next();
        }
        const int32_t t = current_.type;
        // These may begin a word; class 5 may do so only here.
        if (t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 || t == kTokenClass0 ||
            t == kTokenClass5) {
            inWord = true;
            break;
        }
        if (t == kTokenClass6) {
            // A class-6 letter is a word by itself.
            addLetter(word, true);
            // next() moves past the class-6 letter; the word loop is skipped since inWord stays
            // false.
            next();
            break;
        }
        if (isEndOfInput(t)) {
            type = t;
            return;
        }
        // Other symbols between words are passed over.
        next();
    }

    // The word loop: a class-5 letter may only begin a word.
    bool first = true;
    while (inWord) {
        const int32_t t = current_.type;
        // A class-5 symbol counts only as the first letter; later it ends the word like any other
        // non-letter.
        const bool letter = t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 ||
                            (first && t == kTokenClass5);
        if (letter) {
            addLetter(word, t == kTokenLetter);
            if (t == kTokenClass4) {
                next();
                break;
            }
        } else if (t != kTokenClass0) {
            break;  // the symbol that ended the word stays pending
        }
        first = false;
        next();
        // A hyphen at a line's end continues the word on the next line, skipping an end-of-line
        // marker, and several in a row are all passed. nextLine(false) drops a stop offset instead
        // of splitting the word there, and the continued line is scanned by symbols, not as a
        // plain line.
        while (current_.type == kTokenEndHyphen) {
            next();
            if (current_.type == kTokenEolMarker) next();
            if (current_.type == kTokenEndOfLine) {
                nextLine(false);
                next();
            }
        }
    }

    type = kTokenLetter;
    // On the symbol path the width is the spelled word's length in bytes.
    width = static_cast<int32_t>(word.size());
    if (width > maxWordWidth_) maxWordWidth_ = width;
}

}  // namespace vrb
