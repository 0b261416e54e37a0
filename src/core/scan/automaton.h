// The automaton interpreter that cuts every line of text into symbols.
//
// A program is text, one state per line: "label: test true-successor
// false-successor". The loader turns each token into one integer cell; the
// program, the current input line and the run-time stack of sub-machine
// calls share one array of kCellCount cells that is allocated once when the
// automaton is made. State d has its test at cell 3d + 7, so state 1 starts
// at cell 10 and cells 0 to 9 stay zero.
//
// Cell code: 4n + k with kind k and number n (n = code / 4, truncating).
//   kind 0  test: call the sub-machine whose test cell is n;
//           successor: go to the state whose test cell is n.
//   kind 1  special test n (S1..S16 below).
//   kind 2  true if the current character equals n (consumes it).
//   kind 3  true if the current character differs from n (consumes it).
//   successor 0 (T) returns true, a negative successor (F) returns false.
// A sub-machine that returns false gives back all the input it consumed, so
// a call used as a test is a look-ahead with backtracking.
//
// Safety: nothing reads or writes outside the cells or the tables. A program
// that does not fit is refused ("Alphabet is too large") and leaves the
// automaton empty; a run that would push frames past the last cell, or that
// enters a state outside the loaded program, is stopped: scanToken then
// returns kScanStopped, reports type kTokenEndOfLine with the characters
// consumed so far, and abandons the rest of the line.
//
// Speed: loading also prepares two shortcuts that give exactly the tokens,
// values and types the cell-by-cell run gives (the cross-check tests run
// both on random input). A sub-machine call whose callee would fail (or
// succeed) on the current character without consuming anything and without
// touching value or type is skipped: per call state a table maps each
// character to the state where such calls stop being skippable. And a
// character for which the whole scan would come down to the class-table
// lookup (S6) is answered from a per-character table without running the
// program at all: for a program without multi-character symbols that is
// every character, for one with digraphs every character that begins none.
// Both shortcuts are used only while the stack has room for every frame the
// run would push, so a run that would be stopped is still stopped.
//
// Not thread-safe; one operation uses the automaton at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "scan/class_tables.h"

namespace vrb {

// ---- Token types reported by scanToken ----
inline constexpr int32_t kTokenNoClass = 0;          // a character of no class
inline constexpr int32_t kTokenDot = 1;              // class "."
inline constexpr int32_t kTokenLetter = 2;           // classes "1" and "2": letters, variants
inline constexpr int32_t kTokenEolMarker = 3;        // class "/": end-of-line marker
inline constexpr int32_t kTokenClass6 = 4;           // class "6" letter
inline constexpr int32_t kTokenClass3 = 5;           // class "3" letter
inline constexpr int32_t kTokenClass4 = 6;           // class "4" letter
inline constexpr int32_t kTokenClass5 = 7;           // class "5" letter
inline constexpr int32_t kTokenClass0 = 8;           // class "0" letter
inline constexpr int32_t kTokenJoin = 9;             // class "+": join marker
inline constexpr int32_t kTokenEndHyphen = 10;       // class "-": hyphen at a line end
inline constexpr int32_t kTokenHash = 11;            // class "#"
inline constexpr int32_t kTokenCommentBegin = 12;    // class "(": comment begins
inline constexpr int32_t kTokenCommentEnd = 13;      // class ")": comment ends
inline constexpr int32_t kTokenReferenceBegin = 14;  // class "<": reference begins
inline constexpr int32_t kTokenReferenceEnd = 15;    // class ">": reference ends
inline constexpr int32_t kTokenLineEnd = 16;         // class ":": line feed or the line's NUL
inline constexpr int32_t kTokenEndOfLine = 18;       // the input line is used up
inline constexpr int32_t kTokenEndOfFile = 19;       // the file is exhausted

// Types of the characters a plain line holds: no class, dot, letters, hash
// and the reference delimiters. Every other type (end-of-line marker, join,
// end hyphen, comment delimiters, line end) changes how a line is read, so a
// line holding one goes through the full scan.
constexpr bool isPlainLineType(int32_t type) {
    switch (type) {
        case kTokenNoClass:
        case kTokenDot:
        case kTokenLetter:
        case kTokenClass6:
        case kTokenClass3:
        case kTokenClass4:
        case kTokenClass5:
        case kTokenClass0:
        case kTokenHash:
        case kTokenReferenceBegin:
        case kTokenReferenceEnd:
            return true;
        default:
            return false;
    }
}

// Token type of a class character ('1', '(', ...); 0 for any other value.
int32_t tokenTypeOfClass(int32_t classChar);
// True for classes whose tokens carry a letter value.
bool isValueBearingClass(int32_t classChar);

// ---- Test kinds of a cell (code - 4 * (code / 4)) ----
inline constexpr int32_t kKindCall = 0;      // call a sub-machine / go to a state
inline constexpr int32_t kKindSpecial = 1;   // special test S1..S16
inline constexpr int32_t kKindEqual = 2;     // character equals n ("L" n, "C" c)
inline constexpr int32_t kKindNotEqual = 3;  // character differs from n ("N" c)

inline constexpr int32_t kCodeTrue = 0;    // successor "T": return true
inline constexpr int32_t kCodeFalse = -1;  // successor "F": return false

// ---- Special tests (kind 1). "F cell" is the false-successor cell / 4 ----
inline constexpr int32_t kTestClassType = 1;   // S1: type from the class named by F cell
inline constexpr int32_t kTestAuxValue = 2;    // S2: value := aux value[F cell]
inline constexpr int32_t kTestNop = 3;         // S3: succeeds
inline constexpr int32_t kTestAuxClass = 4;    // S4: like S6 over the aux tables
inline constexpr int32_t kTestClassValue = 5;  // S5: value := class value[F cell]
inline constexpr int32_t kTestClassChar = 6;   // S6: one-character symbol from the class tables
inline constexpr int32_t kTestSetValue = 7;    // S7: value := F cell, go on at true-successor
inline constexpr int32_t kTestAtLineEnd = 8;   // S8: current character is 0; consumes nothing
inline constexpr int32_t kTestNop9 = 9;        // S9: succeeds
inline constexpr int32_t kTestNop10 = 10;      // S10: succeeds
inline constexpr int32_t kTestNop11 = 11;      // S11: succeeds
inline constexpr int32_t kTestSkip12 = 12;     // S12: consumes one character
inline constexpr int32_t kTestSkip13 = 13;     // S13: consumes one character
inline constexpr int32_t kTestSkip14 = 14;     // S14: consumes one character
inline constexpr int32_t kTestRange15 = 15;    // S15: range test over the next 5 cells
inline constexpr int32_t kTestRange16 = 16;    // S16: same as S15

// Status of scanToken.
inline constexpr int kScanDone = 0;      // one token scanned (or type 18 / 19 reported)
inline constexpr int kScanStopped = -1;  // no program, or the run was stopped (see above)

// The second kind table, index table and value table read only by S2, S4,
// S15 and S16 (generated scanners contain none of these). Entries outside
// a span read as 0. The spans must stay valid during the scanToken call.
struct AuxTables {
    std::span<const int32_t> kind;
    std::span<const int32_t> index;
    std::span<const int32_t> value;
};

class Automaton {
  public:
    static constexpr int32_t kCellCount = 50081;
    // A program cell may not be stored at this index or beyond.
    static constexpr int32_t kProgramLimit = 50000;
    static constexpr int32_t kFirstProgramCell = 10;
    // Test cell of the state where every scan enters (state 5).
    static constexpr int32_t kEntryCell = 22;

    Automaton();
    Automaton(const Automaton&) = delete;
    Automaton& operator=(const Automaton&) = delete;

    // Loads a program text and copies the class tables that S5 and S6 read.
    // Discards the previous program and input; clears atEndOfFile. When the
    // program needs a cell at kProgramLimit or beyond, shows "Alphabet is too
    // large" through host, leaves the automaton empty and returns false.
    // Loading stops at the line "::" or at the end of the text.
    bool loadProgram(std::string_view text, const ClassTables& tables, Host& host);
    // The same with empty class tables.
    bool loadProgram(std::string_view text, Host& host);
    bool isLoaded() const { return loaded_; }

    // Stores text and its terminating NUL, one character per cell, as the
    // current input; the NUL is scanned like any character. Clears
    // atEndOfFile. Text that does not fit in the cells after the program is
    // cut to the length that fits (only possible for very large programs).
    void setInputText(std::string_view text);

    // Runs the program once from the current position and reports the next
    // symbol: token receives the characters consumed (cleared first, its
    // capacity reused), value and type the symbol's value and token type.
    // Type kTokenEndOfFile after the file is exhausted, kTokenEndOfLine when
    // the input is used up. aux may be null. Returns kScanDone, or
    // kScanStopped (with type kTokenEndOfLine) when no program is loaded or
    // the run had to be stopped.
    int scanToken(std::string& token, int32_t& value, int32_t& type,
                  const AuxTables* aux = nullptr) {
        // The one-character answer, inline; everything else runs the program.
        if (pos_ < top_ && top_ < directTopLimit_ && shortcuts_ && !atEndOfFile_) {
            const int32_t ch = cells_[static_cast<size_t>(pos_)];
            if (static_cast<uint32_t>(ch) < 256 && directType_[static_cast<size_t>(ch)] >= 0) {
                token.resize(1);
                token[0] = static_cast<char>(ch);
                value = directValue_[static_cast<size_t>(ch)];
                type = directType_[static_cast<size_t>(ch)];
                ++pos_;
                return kScanDone;
            }
        }
        return run(token, value, type, aux);
    }

    bool atEndOfFile() const { return atEndOfFile_; }
    void setAtEndOfFile(bool on) { atEndOfFile_ = on; }

    // ---- For the text reader, which decodes a line straight into the cells ----
    // The first input cell; lineCapacity() characters may be written there.
    int32_t* lineCells() { return cells_.data() + programEnd_; }
    const int32_t* lineCells() const { return cells_.data() + programEnd_; }
    // Characters of the current line (as endLine stored them).
    int32_t lineLength() const { return top_ - programEnd_; }
    // Characters of a line that fit before the cell for its terminator.
    int32_t lineCapacity() const { return kCellCount - programEnd_ - 1; }
    // Ends a line of length characters written into lineCells(): stores the
    // terminator 0 after them, top := its index, pos := programEnd; clears
    // atEndOfFile. length is cut to lineCapacity().
    void endLine(int32_t length);
    // Moves the read position of the current line to offset characters
    // from its start (at most its end), where a symbol begins: as if the
    // symbols before it had been scanned.
    void skipTo(int32_t offset) { pos_ = programEnd_ + std::clamp(offset, 0, top_ - programEnd_); }

    // The one-character answer for ch: the token type a scan starting at ch
    // reports (the token being ch alone), or -1 when such a scan runs the
    // program (ch may begin a longer symbol) or ch is not below 256.
    int32_t directType(int32_t ch) const {
        return static_cast<uint32_t>(ch) < 256 ? directType_[static_cast<size_t>(ch)] : -1;
    }
    // The value that goes with directType(ch).
    int32_t directValue(int32_t ch) const {
        return static_cast<uint32_t>(ch) < 256 ? directValue_[static_cast<size_t>(ch)] : 0;
    }
    // True while scans of the current line take the one-character answers
    // (shortcuts on, the line short enough to leave the stack its room).
    bool directAnswersHold() const { return shortcuts_ && top_ < directTopLimit_ && !atEndOfFile_; }

    // The longest line for which directAnswersHold would be true; -1 when
    // there is none.
    int32_t directLineLimit() const {
        if (!shortcuts_ || directTopLimit_ <= programEnd_) return -1;
        return std::min(lineCapacity(), directTopLimit_ - programEnd_ - 1);
    }

    // Turns the shortcuts described above on (the default) or off; off runs
    // every scan cell by cell. For cross-checks and benchmarks.
    void setShortcuts(bool on) { shortcuts_ = on; }
    bool shortcuts() const { return shortcuts_; }

    // ---- Inspection ----
    int32_t programEnd() const { return programEnd_; }
    int32_t top() const { return top_; }
    int32_t pos() const { return pos_; }
    // The loaded program cells (10 up to programEnd).
    std::span<const int32_t> programCells() const;
    // The loaded program as text, one state per line ("5: 28 6 7") and the
    // end line "::"; loading it again gives the same cells. States with
    // letter tests show printable characters 33..126 as "C" c, others as "L" n.
    std::string dumpProgram() const;

  private:
    // Frames a skipped call may need above the stack top (the call itself
    // and the calls it would make in turn).
    static constexpr int32_t kSkipFrames = 4;
    // Results of running a sub-machine on one character without consuming.
    enum class Outcome { Unknown, ReturnsTrue, ReturnsFalse };

    void clearProgram();
    void prepareShortcuts();
    Outcome simulate(int32_t s, int32_t ch, int32_t framesLeft, int32_t& budget) const;
    int32_t skipFrom(int32_t s, int32_t ch) const;
    bool isPureSuccess(int32_t s) const;
    // The full interpreter; scanToken tries the one-character table first.
    int run(std::string& token, int32_t& value, int32_t& type, const AuxTables* aux);

    std::vector<int32_t> cells_;
    ClassTables classes_{};
    int32_t programEnd_ = kFirstProgramCell;
    int32_t top_ = kFirstProgramCell;
    int32_t pos_ = kFirstProgramCell;
    bool atEndOfFile_ = false;
    bool loaded_ = false;
    bool shortcuts_ = true;

    // Per cell index: the skip table of a call state, or -1.
    std::vector<int32_t> skipIndex_;
    // 256 landing states per table, back to back.
    std::vector<int32_t> skipTables_;
    // Per character: the token type when the scan is a plain class-table
    // lookup, -1 otherwise; and the value it yields.
    std::array<int8_t, 256> directType_{};
    std::array<int32_t, 256> directValue_{};
    // The one-character answer holds while the line's end cell is below this.
    int32_t directTopLimit_ = 0;
};

}  // namespace vrb
