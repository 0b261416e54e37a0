// The concordance reader and the token window through which every
// concordance reads the project's files.
//
// The reader walks the files in project order, one physical line at a time,
// with the loaded scanner. It drops line feeds and NULs, inserts an
// end-of-line marker before the end of every physical line, turns comments
// into plain non-letters, follows join markers and end hyphens, removes
// references (which update the citation) and blanks the words of passages
// that the reference filter does not select. After the last file it
// delivers one end-of-file token and then the end-of-all-files token for
// ever.
//
// The window is a circular buffer of kWindowSlots token records. About half
// of it lies ahead of the read position, half behind it; the generators look
// at the text around a match only through it, never past its head.
//
// Neither class is thread-safe; one run uses them at a time.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host.h"
#include "keys/keys.h"
#include "reading/line_skipping.h"
#include "reading/references.h"
#include "scan/automaton.h"
#include "scan/scanning_rules.h"
#include "scan/text_reader.h"

namespace vrb {

// Delivered after the last file, for ever (the end of all files).
inline constexpr int32_t kTokenEndOfAllFiles = 20;

// Letter types: the tokens that form words.
inline bool isLetterToken(int32_t type) {
    return type == kTokenLetter || (type >= kTokenClass6 && type <= kTokenClass0);
}

// What walks over the token window need of a token type, one bit each.
inline constexpr uint8_t kSlotLetter = 1;      // a letter (isWordLetter)
inline constexpr uint8_t kSlotEndsWord = 2;    // its word ends after it (endsWordAfter)
inline constexpr uint8_t kSlotBeginsWord = 4;  // it begins a new word (beginsWord)
inline constexpr uint8_t kSlotUncompared = 8;  // a letter never compared (type 8)
inline constexpr uint8_t kSlotEndOfAll = 16;   // the end of all files

inline uint8_t slotClass(int32_t type) {
    return static_cast<uint8_t>(
        (isWordLetter(type) ? kSlotLetter : 0) | (endsWordAfter(type) ? kSlotEndsWord : 0) |
        (beginsWord(type) ? kSlotBeginsWord : 0) | (type == kTokenClass0 ? kSlotUncompared : 0) |
        (type == kTokenEndOfAllFiles ? kSlotEndOfAll : 0));
}

// One token as the concordances see it.
struct TokenRecord {
    std::string text;                // the characters as read (empty for line ends)
    int32_t type = kTokenEndOfLine;  // automaton token type as changed by the reader; 20 added
    int32_t value = 0;               // letter value (10 k, +1 for a small form); 0 otherwise
    int32_t file = 0;                // file number counted from 0
    int32_t line = 0;                // physical line counted from 1 over the whole run
    int32_t citation = 0;            // the citation current when it was read, by number
                                     // (ConcordanceReader::citationText; 0 is empty)
    int32_t column = 0;  // characters before it on its physical line (as read, not replayed)
};

// Where a physical line that was read lies in its file.
struct LinePlace {
    int64_t offset = 0;      // byte offset of its start in its file; -1 for a decoded file
    int32_t lineInFile = 0;  // counted from 1 in its file; 0 when not known
};

// What the reader needs from the project.
struct ReaderFiles {
    // The text files in project order, as the project stores them.
    std::vector<std::string> files;
    // Folder against which relative file names are resolved; may be empty.
    std::string directory;
    // The code page UTF-8 and UTF-16 texts are transcoded into (the
    // Transcode option), or 0 for none.
    int transcodeCodePage = 0;
};

// The reader's state at the start of a line: what it needs to start
// reading there as if it had read everything before.
struct ReaderCheckpoint {
    int32_t file = 0;    // the file being read (counted from 0)
    int64_t offset = 0;  // byte offset of the line in it
    int32_t line = 0;    // physical lines read before it
    int64_t slots = 0;   // tokens with text delivered before it
    bool inComment = false;
    int32_t referenceFile = 0;  // the file the references name
    ReferenceState references;
    uint64_t sample = 0;  // hash of the bytes just before offset (see index)
    // The reference letters (bit 0 for A) whose value changed since the
    // reader's changes were last cleared (clearChangedLetters), and of
    // those the letters that changed only once (none known: every change
    // may have been one of many).
    uint32_t changedBefore = 0;
    uint32_t changedOnceBefore = 0;
};

// Where a run may leave lines unread: it reads the lines after each
// ranges[i].start up to and including line ranges[i].last, and nothing
// after the last range but what the context of its keys needs.
struct ReaderJumps {
    struct Range {
        ReaderCheckpoint start;
        int32_t last = 0;  // INT32_MAX: to the end
    };
    std::vector<Range> ranges;  // ascending, apart
    ReaderCheckpoint end;       // after the last file
};

// Told of every line the reader passes over: its characters with the
// references taken out, once they took effect and the line was counted.
class PassedLineObserver {
  public:
    virtual ~PassedLineObserver() = default;
    virtual void linePassed(std::string_view text) = 0;
    // An observer that needs only how many characters a line passed over
    // keeps (the references taken out) is told that instead.
    virtual bool wantsCharacters() const { return true; }
    virtual void linePassedSize(std::size_t /*characters*/) {}
};

class ConcordanceReader {
  public:
    // All references must outlive the reader. The automaton must hold the
    // project's scanner; references must have been started (startReferences).
    ConcordanceReader(Automaton& automaton, const ScanningRules& rules, References& references,
                      Host& host);
    ConcordanceReader(const ConcordanceReader&) = delete;
    ConcordanceReader& operator=(const ConcordanceReader&) = delete;

    // The path a project file name is read from: absolute names as they are,
    // relative ones against directory.
    static std::string resolveFileName(const std::string& name, const std::string& directory);

    // Starts a scan of files: the in-comment state off, the first file
    // opened with its "File %d/%d %s" status. When the first file does not
    // exist, shows "No such file as %s" and returns false; the reader then
    // delivers only the end tokens.
    bool start(const ReaderFiles& files);

    // readConcordanceToken: the next token, stamped with its file, physical
    // line and citation.
    void read(TokenRecord& token) {
        // The common case, inline: a plain character of a line that is cut
        // from its characters, a token of its own.
        if (fastPos_ < fastStop_) {
            const auto ch = static_cast<uint32_t>(fastCells_[fastPos_]);
            if (ch < 256 && fastPlain_[ch]) {
                ++fastPos_;
                setPlain(token, ch, fileIndex_, physicalLine_, fastCitation_, fastPos_ - 1);
                nonBlankSeen_ = nonBlankSeen_ || ch != ' ';
                return;
            }
        }
        readToken(token);
    }

    // Reads up to count tokens into slots[0], slots[1], ... for as long as
    // they are plain characters read inline, each as read would give it;
    // returns how many (0 when the next token is not one of them).
    // classes[k] and values[k] receive the slotClass of the type and the
    // value of slots[k].
    int readPlain(TokenRecord* slots, uint8_t* classes, int32_t* values, int count) {
        int32_t pos = fastPos_;
        const int32_t stop = fastStop_;
        const int32_t* const cells = fastCells_;
        const int32_t file = fileIndex_;
        const int32_t line = physicalLine_;
        const int32_t citation = fastCitation_;
        bool nonBlank = false;
        int n = 0;
        while (n < count && pos < stop) {
            const auto ch = static_cast<uint32_t>(cells[pos]);
            if (ch >= 256 || !fastPlain_[ch]) break;
            setPlain(slots[n++], ch, file, line, citation, pos);
            ++pos;
            classes[n - 1] = fastClass_[ch];
            values[n - 1] = fastValue_[ch];
            nonBlank = nonBlank || ch != ' ';
        }
        fastPos_ = pos;
        nonBlankSeen_ = nonBlankSeen_ || nonBlank;
        return n;
    }

    int32_t physicalLine() const { return physicalLine_; }

    // Where physical line lies in its file, for lines read (not passed over
    // or replayed) while a token of theirs can still be in the window;
    // false when that is no longer known.
    bool linePlace(int32_t line, LinePlace& place) const {
        const LineRecord& r = lines_[static_cast<std::size_t>(line) & (kLinesKept - 1)];
        if (r.line != line || line <= 0) return false;
        place.offset = r.offset;
        place.lineInFile = r.lineInFile;
        return true;
    }

    // The text of the citation a token was stamped with. Numbers stay valid
    // while their token can be in the window: more citations are kept than
    // the window has slots, and a new number is taken only when a token is
    // stamped with a citation that differs from the last one.
    const std::string& citationText(int32_t number) const {
        return citations_[static_cast<std::size_t>(number) & (kCitationsKept - 1)];
    }

    // The values of the reference letters (capitals A to Z) that are kept
    // with every citation from now on, for citationLetterValues.
    void keepCitationLetters(std::string letters) { keptLetters_ = std::move(letters); }
    // The kept letters' values when the citation number was taken, in the
    // order keepCitationLetters named them (valid as citationText is); L
    // is the line counter as citations show it.
    const std::vector<std::string>& citationLetterValues(int32_t number) const {
        static const std::vector<std::string> none;
        const auto slot = static_cast<std::size_t>(number) & (kCitationsKept - 1);
        return slot < letterValues_.size() ? letterValues_[slot] : none;
    }

    // Passes over lines that cannot hold a key from the next line read on
    // (see line_skipping.h). Tokens are delivered as without it, except that
    // stretches of lines far from any key are left out.
    void setLineSkipping(LineSkipping plan);
    // Lines passed over so far (for tests and benchmarks).
    int64_t linesPassedOver() const { return linesPassedOver_; }

    // With line skipping on: lines outside jumps' ranges are left unread,
    // the reader taking over each range's start state. The jumps must come
    // from a full scan of the same files with the same scanner and rules.
    // Without line skipping (setLineSkipping never called), every line of a
    // range is read and the reader leaves a range only at its last line,
    // where the full scan's state is a checkpoint's.
    void setJumps(ReaderJumps jumps);
    // observer (nullptr for none) must outlive the reader's use of it.
    void setPassedLineObserver(PassedLineObserver* observer) { observer_ = observer; }
    // Lines left unread by jumps so far.
    int64_t linesJumped() const { return linesJumped_; }

    // Between lines, where a checkpoint can be taken (a full scan only, no
    // skipping): after an end of line was delivered, with nothing carried
    // into the next line but what a checkpoint holds.
    bool atCheckpoint() const {
        return pending_.empty() && !lineOpen_ && !fileDone_ && !allDone_ && text_.isOpen() &&
               !text_.hasPushedBack() && !replaying_ && !fastLine_;
    }
    // The file being read and the byte offset reached in it.
    int fileIndex() const { return fileIndex_; }
    int64_t filePosition() const { return text_.isOpen() ? text_.position() : 0; }
    // The open file's bytes just before filePosition() (TextReader::bytesBefore).
    bool bytesBefore(std::size_t n, std::string_view& out) const {
        return text_.bytesBefore(n, out);
    }
    // The state here (at a checkpoint, or after the last file for the end).
    ReaderCheckpoint checkpoint() const;
    // Starts the record of changed reference letters (changedBefore) anew.
    void clearChangedLetters() { references_.clearChangedLetters(); }

  private:
    // A plain character ch as a token of its own, as read gives it.
    [[gnu::always_inline]] void setPlain(TokenRecord& token, uint32_t ch, int32_t file,
                                         int32_t line, int32_t citation, int32_t column) const {
        if (token.text.size() != 1) token.text.resize(1);
        token.text[0] = static_cast<char>(ch);
        token.type = fastType_[ch];
        token.value = fastValue_[ch];
        token.file = file;
        token.line = line;
        token.citation = citation;
        token.column = column;
    }

    // A line passed over, kept while it may still be needed as the left
    // context of a line that may hold a key: its characters without the
    // references, its file and physical line.
    struct RingLine {
        std::string text;
        int32_t file = 0;
        int32_t line = 0;
    };
    // What the line in the automaton is, for skipping.
    struct LineFacts {
        bool simple = false;     // it may be passed over
        bool candidate = false;  // it may hold a key
        int32_t slots = 0;       // text slots it gives (simple lines)
        // The references on it, first and last character, while they fit.
        static constexpr int kMaxSpans = 8;
        std::array<std::pair<int32_t, int32_t>, kMaxSpans> spans{};
        int spanCount = 0;
    };

    // The number of the current citation, taking a new one when it changed.
    int32_t stampCitation() {
        const std::string& now = references_.citation();
        if (now != citationText(citationNumber_)) {
            ++citationNumber_;
            // Numbers are taken in turn: the ring grows to its size as they come.
            const auto slot = static_cast<std::size_t>(citationNumber_) & (kCitationsKept - 1);
            if (slot == citations_.size()) {
                citations_.push_back(now);
            } else {
                citations_[slot] = now;
            }
            if (!keptLetters_.empty()) keepLetterValues(slot);
        }
        return citationNumber_;
    }

    // read for everything but the inline case.
    void readToken(TokenRecord& token);

    // The next raw token of the current file: type 19 at its end, for ever.
    // kReplayReady when lines of the ring are to be delivered first.
    void nextRaw(TokenRecord& token);
    // Reads the next line of the current file into the automaton, passing
    // over lines as the plan allows. False at the end of the file.
    bool openLine();
    // Over the automaton's cells (int32_t) or a line's bytes (unsigned char).
    template <typename Char>
    void classifyLine(const Char* c, int32_t n, LineFacts& facts) const;
    template <typename Char>
    bool literalAt(const Char* c, int32_t n, int32_t i, uint32_t which) const;
    template <typename Char>
    void passOver(const Char* c, int32_t n, const LineFacts& facts);
    // Applies the references of a line passed over, in order, and gives
    // keep(from, to) the stretches of characters between them.
    template <typename Char, typename Keep>
    void takeReferences(const Char* c, int32_t n, const LineFacts& facts, Keep&& keep);
    int32_t wordsOnLine() const;
    void nextReplayed(TokenRecord& token);
    // read for a simple line: its tokens straight from its characters.
    void nextFast(TokenRecord& token);
    // Ends the current line: token becomes its end-of-line marker and the
    // end of line waits in pending_.
    void endLine(TokenRecord& token);
    // Stops cutting the current line from its characters.
    void leaveFastLine();
    // Applies the reference whose begin and end characters are c[begin] and
    // c[end], all on the current line.
    template <typename Char>
    void applyReference(const Char* c, int32_t begin, int32_t end);
    void pushBack(TokenRecord token) { pending_.push_back(std::move(token)); }
    // Opens the files from index next on until one opens; false after the last.
    bool openNextFile();
    void progressAtLineEnd();
    // Moves to the next range of jumps_ when the next line lies outside the
    // current one; true when it moved.
    bool jump();
    // Without line skipping: the next line starts where a range ends (or
    // before the first one), in the state of a checkpoint.
    bool atRangeEnd() const;
    void restore(const ReaderCheckpoint& at);

    Automaton& automaton_;
    References& references_;
    Host& host_;
    TextReader text_;
    std::string eolText_;
    ReaderFiles files_;
    int fileIndex_ = -1;  // the file being read
    int32_t physicalLine_ = 0;
    bool lineOpen_ = false;  // the automaton holds a line with tokens left
    bool fileDone_ = true;   // the current file is exhausted
    bool allDone_ = false;   // the last file is exhausted
    bool sentEndOfFile_ = false;
    bool inComment_ = false;
    int64_t fileSize_ = 0;
    // Citations by number, a power of two more than the window's slots.
    static constexpr int32_t kCitationsKept = 32768;
    std::vector<std::string> citations_;
    // The places of the lines read, by physical line, as many as citations.
    struct LineRecord {
        int32_t line = 0;
        int32_t lineInFile = 0;
        int64_t offset = 0;
    };
    static constexpr int32_t kLinesKept = kCitationsKept;
    std::vector<LineRecord> lines_ = std::vector<LineRecord>(kLinesKept);
    std::string keptLetters_;
    std::vector<std::vector<std::string>> letterValues_;  // beside citations_
    void keepLetterValues(std::size_t slot);
    int32_t fileFirstLine_ = 0;  // physical lines before the file's first; -1: not known
    int32_t citationNumber_ = 0;
    std::vector<TokenRecord> pending_;  // pushed back raw tokens, last out first
    TokenRecord scratch_;

    // Line skipping.
    bool skipping_ = false;  // lines may be passed over now
    bool planned_ = false;   // setLineSkipping was called
    bool judged_ = false;    // whether skipping pays has been decided
    // Skipping is judged by the lines from where reading began: the start,
    // or the first checkpoint jumped to (the lines before it were not read).
    bool jumpedIn_ = false;
    int32_t judgeFromLine_ = 0;
    int64_t judgeFromPassed_ = 0;
    LineSkipping plan_;
    bool inReference_ = false;     // a reference is being read
    bool topLevel_ = false;        // nextRaw was called for read's own token
    bool followsSpecial_ = false;  // the line before was not simple
    bool held_ = false;            // the citation is held while lines are passed over
    int32_t afterText_ = 0;        // text slots still to be read in full
    int32_t afterWords_ = 0;       // words still to be read in full
    std::vector<RingLine> ring_;   // circular
    std::size_t ringFirst_ = 0;
    std::size_t ringCount_ = 0;
    int64_t ringSlots_ = 0;
    // Delivering the ring: the line and position within it (its text, then
    // the end-of-line marker, then the end of line).
    bool replaying_ = false;
    std::size_t replayLine_ = 0;
    std::size_t replayPos_ = 0;
    int64_t linesPassedOver_ = 0;
    bool jumping_ = false;
    PassedLineObserver* observer_ = nullptr;
    ReaderJumps jumps_;
    std::size_t jumpRange_ = 0;
    int64_t linesJumped_ = 0;
    // The line being cut from its characters (while they are tokens of
    // their own) and the next of them.
    bool fastLine_ = false;
    int32_t fastPos_ = 0;
    // The stretch read inline: up to fastStop_ (0 when there is none) or the
    // first character that is not plain (fastPlain_), their token types and
    // values, their citation number.
    std::array<bool, 256> fastPlain_{};
    std::array<uint8_t, 256> fastKind_{};  // LineSkipping kinds: special, reference begin
    std::array<bool, 256> fastRefEnd_{};
    int32_t fastZero_ = 0;  // fastCells_ when no line is read inline
    const int32_t* fastCells_ = &fastZero_;
    int32_t fastStop_ = 0;
    int32_t fastCitation_ = 0;
    bool nonBlankSeen_ = false;  // a character other than a blank was read inline
    std::array<int32_t, 256> fastType_{};
    std::array<uint8_t, 256> fastClass_{};  // slotClass of fastType_
    std::array<int32_t, 256> fastValue_{};
    std::string referenceText_;
};

// The circular token window.
class TokenWindow {
  public:
    static constexpr int kWindowSlots = 25005;
    static constexpr int kStartSlot = 12502;

    TokenWindow();

    // Every slot blank (text " ", type 18); read position and head 12,502.
    void reset();
    // Fills slots 12,502 to 25,003 from reader, stopping early at type 20.
    void fill(ConcordanceReader& reader);
    // Reads one token into the head slot and moves head and read position on.
    void advance(ConcordanceReader& reader) {
        TokenRecord& slot = slotAt(head_);
        reader.read(slot);
        setCompact(head_, slot);
        head_ = next(head_);
        read_ = next(read_);
    }

    // The same as up to count calls of advance while the tokens read are
    // plain characters read inline (ConcordanceReader::readPlain); returns
    // how many were read, 0 when the next token is not one of them.
    int advancePlain(ConcordanceReader& reader, int count) {
        const int room = kWindowSlots - head_;
        const auto at = static_cast<std::size_t>(head_);
        const int n =
            reader.readPlain(&slots_[at], &classes_[at], &values_[at], count < room ? count : room);
        for (int k = head_; k < n + head_ && k < kClassPad; ++k) {
            classes_[static_cast<std::size_t>(kWindowSlots + k)] =
                classes_[static_cast<std::size_t>(k)];
        }
        head_ += n;
        if (head_ == kWindowSlots) head_ = 0;
        read_ += n;
        if (read_ >= kWindowSlots) read_ -= kWindowSlots;
        return n;
    }

    static int next(int slot) { return slot + 1 == kWindowSlots ? 0 : slot + 1; }
    static int prev(int slot) { return slot == 0 ? kWindowSlots - 1 : slot - 1; }
    // Slots from `from` forward to `to` (0 when equal).
    static int distance(int from, int to) {
        return to >= from ? to - from : to + kWindowSlots - from;
    }

    // Slots are written only by the window's own reads.
    const TokenRecord& at(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    // The slotClass of a slot's type and its value, from compact copies
    // that walks over many slots read faster than the slots themselves.
    uint8_t classAt(int slot) const { return classes_[static_cast<size_t>(slot)]; }
    int32_t valueAt(int slot) const { return values_[static_cast<size_t>(slot)]; }

    // The first slot from `from` on, before the head, whose class has one of
    // bits; the head when there is none.
    int firstWith(int from, uint8_t bits) const {
        const uint64_t mask = kEachByte * bits;
        int slot = from;
        for (int left = distance(from, head_); left > 0; left -= 8) {
            const uint64_t found = classesAt(slot) & mask;
            if (found != 0) {
                const int k = std::countr_zero(found) >> 3;
                return k < left ? wrap(slot + k) : head_;
            }
            slot = wrap(slot + 8);
        }
        return head_;
    }
    // The slot after the word that begins with the letter at `from` (where
    // continuesWord fails); the head when the word may go on past it.
    int wordEnd(int from) const {
        int last = from;  // the slot before `slot`
        int slot = next(from);
        for (int left = distance(slot, head_); left > 0; left -= 8) {
            const uint64_t v = classesAt(slot);
            const uint64_t before = classesAt(last);
            // Not a letter, after a letter that ends its word, or a letter
            // that begins one.
            const uint64_t ends =
                (~v & kEachByte) | ((before >> 1) & kEachByte) | ((v >> 2) & kEachByte);
            if (ends != 0) {
                const int k = std::countr_zero(ends) >> 3;
                return k < left ? wrap(slot + k) : head_;
            }
            last = wrap(last + 8);
            slot = wrap(slot + 8);
        }
        return head_;
    }
    int readPosition() const { return read_; }
    int head() const { return head_; }
    // Walks stay inside the window: forward a walk may reach the head slot
    // as its exclusive end but not pass it (the head holds no text read yet);
    // backward it may not enter the head slot (the oldest token, next to be
    // overwritten, and blank or stale).
    bool canStepForward(int slot) const { return slot != head_; }
    bool canStepBackward(int slot) const { return prev(slot) != head_; }
    const TokenRecord& current() const { return at(read_); }

  private:
    static_assert(std::endian::native == std::endian::little,
                  "the walks read the classes of eight slots as one word");
    static constexpr uint64_t kEachByte = 0x0101010101010101ULL;
    // classes_ goes on past the last slot with the first kClassPad slots'
    // classes again, so that eight can be read from any slot.
    static constexpr int kClassPad = 8;

    TokenRecord& slotAt(int slot) { return slots_[static_cast<size_t>(slot)]; }
    static int wrap(int slot) { return slot >= kWindowSlots ? slot - kWindowSlots : slot; }
    uint64_t classesAt(int slot) const {
        uint64_t v;
        std::memcpy(&v, classes_.data() + slot, sizeof v);
        return v;
    }
    void setCompact(int at, const TokenRecord& slot) {
        const uint8_t c = slotClass(slot.type);
        classes_[static_cast<std::size_t>(at)] = c;
        if (at < kClassPad) classes_[static_cast<std::size_t>(kWindowSlots + at)] = c;
        values_[static_cast<std::size_t>(at)] = slot.value;
    }

    std::vector<TokenRecord> slots_;
    std::vector<uint8_t> classes_;  // slotClass(slots_[i].type), then kClassPad more
    std::vector<int32_t> values_;   // slots_[i].value
    int read_ = kStartSlot;
    int head_ = kStartSlot;
};

}  // namespace vrb
