// The word builder: assembles words from the symbols of the symbol reader
// and gives each its collation key. Every reader of words (the vocabulary
// build, concordances, keyword files, stop lists) uses it, so that a word is
// the same word everywhere.
//
// A word is a run of letters of classes 1, 2, 3, 4 and 0 (token types 2, 5,
// 6, 8), which may begin with a class-5 letter (type 7) but not continue with
// one; a class-4 letter ends it; a class-6 letter (type 4) is a word of its
// own; class-0 letters belong to the word but add nothing to it. An end
// hyphen at the end of a line (optionally followed by the end-of-line marker)
// joins the word with the first word of the next line.
//
// The key of a word is K1 "0000" K2 "0000" K3 "0000" K4 with four-digit codes:
// K1 the groups (10 x group) of its class 1/2 letters, K2 those of its class
// 3/4/5 letters, K3 10 x k of every letter (k: the symbol's number), K4 the
// letter values (empty when capitals are merged). Byte-wise comparison of
// keys gives alphabetic order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "scan/scan_postings.h"
#include "scan/scanner_generator.h"
#include "scan/symbol_reader.h"
#include "scan/text_reader.h"

namespace vrb {

// The four-digit code of n ("%04d") from a table built once; n is clamped to
// 0..9999 (an alphabet small enough to load never needs more).
std::string_view keyCode(int n);

class WordBuilder {
  public:
    // symbols, scanner and host must outlive the builder. text is the open
    // file the builder reads further lines from; null for a reader of one
    // in-memory line (after that line the builder reports the end of the
    // file). mergeCapitals: words are spelled in small forms and K4 is empty.
    WordBuilder(SymbolReader& symbols, const Scanner& scanner, bool mergeCapitals, TextReader* text,
                Host& host);
    WordBuilder(const WordBuilder&) = delete;
    WordBuilder& operator=(const WordBuilder&) = delete;

    // Starts a file that was just opened: reads its first line (counted) and
    // forgets any pending symbol. False when the file has no line; readWord
    // then reports the end of the file.
    bool startFile();
    // Starts reading a line already stored in the automaton (setInputText):
    // forgets any pending symbol; counts nothing.
    void startLine() {
        current_ = Symbol{};
        plain_ = false;
    }

    // Reads the next word: type 2 with word and key (word may be empty for a
    // word made only of class-0 letters), or the end of the input (type 19
    // or 20) with an empty word and key. Reads further lines as it needs
    // them; the symbol that ended a word stays pending for the next call.
    void readWord(std::string& word, int32_t& type, std::string& key);

    // The same without making the key; key() and identity() then describe
    // the word read last.
    void readWord(std::string& word, int32_t& type);
    // The collation key of the word read last.
    void key(std::string& key) const;
    // A short byte string that identifies the word read last as its key does
    // (two bytes a letter: its code and level), cheaper to hash and compare.
    // For alphabets whose codes fit in four digits (up to 998 symbols, the
    // limit of the key itself) equal identities and equal keys go together.
    std::string_view identity() const {
        if (identityPending_) spellPlainWord(nullptr);
        return std::string_view(reinterpret_cast<const char*>(identity_.data()),
                                2 * identity_.size());
    }

    // The vocabulary build's reading: like readWord, but a word of a plain
    // line (see setPlainLines) is not spelled: word is left empty, width is
    // the length its spelling has, and spelling(), identity() and key()
    // make what they give when asked. For other words width is word's length.
    void readWordUnspelled(std::string& word, int32_t& type, int32_t& width);
    // The spelling of the word read last when readWordUnspelled left it.
    std::string spelling() const {
        std::string word;
        spellPlainWord(&word);
        return word;
    }
    // For a word of a plain line of at most 16 characters (the characters
    // of which alone decide its identity and spelling): those characters,
    // zero-padded, as two numbers; false for any other word.
    bool plainCharacters(uint64_t& a, uint64_t& b) const {
        if (!plainWord_ || plainWordEnd_ - plainWordStart_ > 16) return false;
        a = plainPacked_[0];
        b = plainPacked_[1];
        return true;
    }
    // Whether the word read last came from a plain line, and its characters
    // there (class-0 letters included).
    bool plainWord() const { return plainWord_; }
    void plainWordText(std::string& text) const;

    // ---- A scan of one file in two parts (the vocabulary build) ----
    //
    // The only state that crosses a line end is the pending symbol: at the
    // start of a line that follows a line read to its end, it is the end
    // of that line and nothing else is under way. (Comments, join markers
    // and references end at the end of their line; the text reader, for a
    // file of single bytes, carries nothing into a line after LF.) A word
    // joined by an end hyphen reads its next line in the middle of a word.

    // The first part: readWord reports the end of the file instead of
    // reading the line that begins at byte offset of the open file, when
    // it comes to it at the start of a word (stopped() then tells). A line
    // joined across it is read: the stop is dropped. offset -1: none.
    void stopAt(int64_t offset) {
        stopAt_ = offset;
        stopped_ = false;
    }
    bool stopped() const { return stopped_; }
    // After stopped(): reads on from the stop as if there had been none.
    void resume() {
        stopAt_ = -1;
        stopped_ = false;
        current_ = Symbol{};
        current_.type = kTokenEndOfLine;
    }
    // The second part: the open file stands at a line start that the first
    // part stops at; reading begins there in the state described above.
    void startAtLine() {
        current_ = Symbol{};
        current_.type = kTokenEndOfLine;
        plain_ = false;
    }

    // Tells postings (null for none) of every line read from a file and of
    // every line cut as a plain line; postings must outlive the builder.
    void setScanPostings(ScanPostings* postings) { postings_ = postings; }

    // Lines read since construction (every line stored, including lines
    // joined by an end hyphen). The host's yield() runs every yieldInterval
    // lines (500 unless changed; 0 = never).
    int64_t lines() const { return lines_; }
    // Characters of the lines read since construction, one more for each
    // line end.
    int64_t characters() const { return characters_; }
    void setYieldInterval(int64_t lines) { yieldInterval_ = lines; }

    // Plain lines: a line of a file whose every character is a one-character
    // answer of the automaton and none of them a comment delimiter, join
    // marker, end hyphen, end-of-line marker or NUL is cut into words
    // straight from its characters, without the symbol reader, giving the
    // same words, keys, counts and tallies. Off unless turned on; the
    // automaton must hold the program it will read with. The character
    // tallies of plain lines reach the vocabulary at flushTallies.
    void setPlainLines(bool on);
    void flushTallies();
    // Length of the longest word returned since construction.
    int32_t maxWordWidth() const { return maxWordWidth_; }

  private:
    void next() { symbols_.readSymbol(current_); }
    // Reads the next line; false at the end of the file (or without a file,
    // when it marks the automaton's end of file), or at the stop (stopAt).
    // atWordStart: no word is being read.
    bool nextLine(bool atWordStart);
    // Adds the current letter (types 2, 5, 6; 7 counted as 5) to word and keys.
    void addLetter(std::string& word, bool firstLevel) {
        addLetter(word, current_.value, current_.token, firstLevel);
    }
    void addLetter(std::string& word, int32_t value, std::string_view token, bool firstLevel);
    // When the line just read is plain: reads it from its cells from now on.
    bool enterPlainLine();
    // The plain line is used up: the automaton stands at its end and the
    // pending symbol is the end of the line, as after reading it symbol by
    // symbol.
    void leavePlainLine() {
        plain_ = false;
        symbols_.automaton().skipTo(plainLen_);
        current_.token.clear();
        current_.value = 0;
        current_.type = kTokenEndOfLine;
    }
    // The next word of the plain line; false when the line is used up.
    bool readPlainWord(std::string& word, bool spell, int32_t& width);
    // Makes the identity (and with word the spelling) of the word read
    // last from its characters on the plain line.
    void spellPlainWord(std::string* word) const;
    void readWord(std::string& word, int32_t& type, bool spell, int32_t& width);

    int groupOf(int k) const;

    // A letter of the word being read, as its key needs it.
    struct Letter {
        int32_t k;      // symbol number, 0 when unknown
        int32_t value;  // letter value
        bool first;     // first key level (classes 1 and 2)
    };

    // The letters of the word read last.
    const std::vector<Letter>& lettersOfWord() const;

    // What addLetter needs of a letter value, made once per builder for
    // every value 0 .. 10 x symbolCount + 9.
    struct ValueInfo {
        int32_t k;          // symbol number, 0 when unknown
        char16_t identity;  // the identity unit without its first-level bit
        int16_t single;     // the merged spelling when one character, else -1
    };
    ValueInfo valueInfo(int32_t value) const;

    SymbolReader& symbols_;
    const Scanner& scanner_;
    std::vector<ValueInfo> valueInfos_;
    bool merge_;
    TextReader* text_;
    Host& host_;
    Symbol current_;
    std::vector<Letter> letters_;
    mutable std::u16string identity_;
    mutable bool identityPending_ = false;  // identity_ is still to be made
    int64_t lines_ = 0;
    int64_t characters_ = 0;
    int64_t yieldInterval_ = 500;
    int32_t maxWordWidth_ = 0;
    int64_t stopAt_ = -1;
    bool stopped_ = false;

    // Plain lines: per character its direct token type, -1 when a line
    // holding it must go through the symbol reader; the direct value.
    bool plainOn_ = false;
    std::array<int8_t, 256> plainType_{};
    std::array<int32_t, 256> plainValue_{};
    // What a character of a plain line does: the low bits its role in a
    // word; kRoleSpecial when a line holding it is not plain.
    static constexpr uint8_t kRoleOther = 0;
    static constexpr uint8_t kRoleLetter = 1;  // classes 1, 2, 3
    static constexpr uint8_t kRoleClass4 = 2;
    static constexpr uint8_t kRoleClass5 = 3;
    static constexpr uint8_t kRoleClass6 = 4;
    static constexpr uint8_t kRoleClass0 = 5;
    static constexpr uint8_t kRoleReference = 6;
    static constexpr uint8_t kRoleReferenceEnd = 7;
    static constexpr uint8_t kRoleSpecial = 8;
    static constexpr uint8_t kRoleMask = 15;
    std::array<uint8_t, 256> plainRole_{};
    // What a character does after a word's first: ends it (not part of
    // it), is a letter of it, a class-0 letter of it, or its last letter.
    static constexpr uint8_t kStepEnd = 0;
    static constexpr uint8_t kStepLetter = 1;
    static constexpr uint8_t kStepZero = 2;
    static constexpr uint8_t kStepLast = 3;
    std::array<uint8_t, 256> plainStep_{};
    // The character counts of plain lines, until flushTallies.
    std::array<int64_t, 256> plainCounts_{};
    std::array<bool, 256> plainLetter_{};        // a letter token (types 2, 4-8)
    bool plainSingle_ = true;                    // every letter is spelled by one byte
    std::array<char16_t, 256> plainIdentity_{};  // the letter's identity unit
    std::array<int16_t, 256> plainSpelling_{};   // its spelling byte, -1 for a longer one
    std::array<int16_t, 256> plainWidth_{};      // the length of its spelling
    Vocabulary* tally_ = nullptr;
    ScanPostings* postings_ = nullptr;
    bool plain_ = false;  // the current line is read as a plain line
    const int32_t* plainCells_ = nullptr;
    int32_t plainPos_ = 0;
    int32_t plainLen_ = 0;
    // The word read last came from a plain line: its letters are the
    // characters plainCells_[plainWordStart_, plainWordEnd_) but class 0.
    bool plainWord_ = false;
    int32_t plainWordStart_ = 0;
    int32_t plainWordEnd_ = 0;
    int32_t plainLetterCount_ = 0;      // its characters but class 0
    uint64_t plainPacked_[2] = {0, 0};  // its first 16 characters (plainCharacters)
    mutable std::vector<Letter> plainLetters_;
};

}  // namespace vrb
