// References and citations of a concordance run: the current value of every
// reference letter, the line counter, the end-of-line count, the citation
// template and the citation it renders, and the reference filter's verdict
// on the current position.
//
// The concordance reader drives it:
//   startReferences at the start of every scan of the files;
//   setFile when it opens a file, startLine when it reads a physical line;
//   readReference at a reference begin token (it consumes the reference);
//   countLineEnd for every token it delivers;
//   countHyphenLineEnd when an end hyphen joins a word across a line end.
// Every token read afterwards is stamped with citation(); while selected()
// is false the reader hides the words; when stopRequested() turns true the
// run ends as if Stop had been pressed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scan/scanning_rules.h"
#include "select/filter_table.h"

namespace vrb {

// A raw token of the current file as the reference reader needs it.
struct ReferenceToken {
    std::string text;
    int type = 0;  // automaton token type
};

// Delivers the next raw token of the current file. After the last token of
// the file it delivers the end-of-file type (19) and keeps doing so.
using NextReferenceToken = std::function<ReferenceToken()>;

// What a run needs besides the project's rules; all are read once by
// startReferences.
struct ReferenceSettings {
    std::string citationTemplate;  // the "Reference" field: A-Z, '#', '$', '%', '@', '~'
    bool leadingZero = false;      // "Add leading zero to line numbers"
    int maxDigits = 0;             // digits of the largest line number of the last build
    // The reference filter, or nullptr for none. When set it must outlive the
    // run; its tables and filtered flag are read at each rendering.
    const FilterTables* filter = nullptr;
};

// What of a run's reference state lives on from line to line, apart from
// the settings of the run: the reference letters' values (A to Z, L aside:
// it is rendered from the line counter), the counters, and whether the last
// citation was rendered at a line end. Saved at points of a full scan so
// that a later run can start reading there.
struct ReferenceState {
    std::array<std::string, 26> values;
    int32_t lineCounter = 1;
    int32_t endOfLineCount = 1;
    bool nonBlank = true;
    bool atLineEnd = false;
};

class References {
  public:
    // Automaton token types the reference reader looks at.
    static constexpr int kEndOfLineMarker = 3;
    static constexpr int kReferenceBegin = 14;
    static constexpr int kReferenceEnd = 15;
    static constexpr int kEndOfFile = 19;
    static constexpr int kEndOfFiles = 20;

    // Sets the run state: every value from rules.refvalue (a single blank
    // where that is empty), line counter and end-of-line count 1, the
    // non-blank flag set, the template and line-number format from settings,
    // file and physical line unknown (file index 0 with an empty name, line
    // 1); clears stopRequested and renders the first citation.
    void startReferences(const ScanningRules& rules, const ReferenceSettings& settings);

    // The file now read: its index counted from 0 and its name as the project
    // stores it.
    void setFile(int fileIndex, std::string fileName);
    // A new physical line (counted from 1 over the whole run) is read; clears
    // the non-blank flag.
    void startLine(int physicalLine);

    // Called after a reference begin token: consumes tokens up to and
    // including the reference end. A reference is a letter (a small one
    // counts as its capital), one blank, optional further blanks, and the
    // value up to the reference end, inner blanks kept. A letter L also sets
    // the line counter to the value's leading number. Anything else is
    // skipped and changes nothing, and so is a reference that meets the end
    // of the file (it swallows the rest of the file). A well-formed reference
    // renders the citation. Returns the type of the token that ended it:
    // kReferenceEnd, or kEndOfFile / kEndOfFiles when that was met (the
    // reader must act on it as if it had read it itself).
    int readReference(const NextReferenceToken& nextToken);

    // readReference for a reference that lies whole on one line and whose
    // characters are one token each: inner holds the characters between the
    // reference begin and end, none of them a reference end.
    void readReferenceText(std::string_view inner);

    // While held, renderCitation only notes that the citation is out of date;
    // releasing renders it once, as the last call would have. For passing
    // over text nobody looks at; the filter's verdict is not kept up to date
    // while held, so a run with a reference filter must not hold.
    void holdCitation() { held_ = true; }
    void releaseCitation() {
        held_ = false;
        if (stale_) renderCitation(staleAtLineEnd_);
    }
    // Marks the current line as holding a token other than a single blank.
    void markNonBlank() { nonBlank_ = true; }

    // Counts a delivered token: an end-of-line marker adds one to the
    // end-of-line count, and one to the line counter when a token other than a
    // single blank has been seen on the line, then renders the citation;
    // any other token that is not a single blank marks the line as non-blank.
    void countLineEnd(std::string_view text, int type);

    // An end hyphen joined a word across a line end: the line counter grows
    // by one and the citation is rendered for the next line.
    void countHyphenLineEnd();

    // Rebuilds the citation from the template and evaluates the filter.
    // atLineEnd: the citation applies to the next physical line ('#').
    void renderCitation(bool atLineEnd);

    // The state a full scan has here, and taking it over (with the file
    // and physical line the reader is at); the citation is rendered anew.
    ReferenceState state() const;
    void restore(const ReferenceState& state, int fileIndex, std::string fileName,
                 int physicalLine);

    const std::string& citation() const { return citation_; }
    bool selected() const { return selected_; }
    bool stopRequested() const { return stopRequested_; }
    int32_t lineCounter() const { return lineCounter_; }
    int fileIndex() const { return fileIndex_; }
    int32_t endOfLineCount() const { return endOfLineCount_; }
    // The printf format of line numbers, such as "%05d" or "%5d".
    const std::string& lineNumberFormat() const { return lineNumberFormat_; }
    const std::array<std::string, 256>& values() const { return values_; }
    const std::string& value(char letter) const {
        return values_[static_cast<unsigned char>(letter)];
    }
    // The letters A to Z (bit 0 for A) a reference gave another value since
    // startReferences or the last clearChangedLetters, even when a later
    // reference gave the old value back.
    uint32_t changedLetters() const { return changedLetters_; }
    // Of those, the letters that changed only once: every position since
    // saw either the letter's value from before or the value it has now.
    uint32_t changedOnceLetters() const { return changedLetters_ & ~changedAgainLetters_; }
    void clearChangedLetters() {
        changedLetters_ = 0;
        changedAgainLetters_ = 0;
    }

  private:
    std::string formatLineNumber(int32_t n) const;
    // readReference over any token source: next() gives (text, type).
    template <typename Next>
    int parseReference(Next&& next);

    std::array<std::string, 256> values_;
    int32_t lineCounter_ = 1;
    int32_t endOfLineCount_ = 1;
    bool nonBlank_ = true;
    std::string template_;
    std::string lineNumberFormat_ = "%0d";
    bool leadingZero_ = false;
    int width_ = 0;
    std::string citation_;
    bool selected_ = true;
    bool stopRequested_ = false;
    const FilterTables* filter_ = nullptr;
    int fileIndex_ = 0;
    std::string fileName_;
    int physicalLine_ = 1;
    bool held_ = false;
    bool stale_ = false;
    bool staleAtLineEnd_ = false;
    bool lastAtLineEnd_ = false;  // the argument of the last renderCitation
    uint32_t changedLetters_ = 0;
    uint32_t changedAgainLetters_ = 0;
};

}  // namespace vrb
