// The keyword selection and the working marks of the keywords dialog.
//
// Each vocabulary word has one selected flag used as two bits: bit 0
// (kKeywordBit) says the word is a keyword, bit 1 (kWorkingMarkBit) is the
// dialog's working mark. Outside an editing session every flag is 0 or 1.
// A session starts with beginKeywordEditing (the marks become a copy of the
// keywords), changes only the marks, and ends with commitKeywordEditing (the
// marks become the keywords and the selection lists are rebuilt) or
// cancelKeywordEditing (the marks are dropped; keywords unchanged).
//
// Every function works on the flags by vocabulary index; none searches.
// The flags list must be as long as the word list (as a build or a project
// file leaves it); missing flags are treated as 0 and never written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/vocabulary.h"

namespace vrb {

inline constexpr int32_t kKeywordBit = 1;
inline constexpr int32_t kWorkingMarkBit = 2;

// The dialog's "Add by" / "Remove by" radio buttons.
enum class MarkMode { kAdd, kRemove };

// The ">", "<" and "=" rows of the frequency and length boxes.
enum class Comparison { kGreater, kLess, kEqual };

// The "Prefix", "Suffix" and "Anywhere" rows of the pattern box.
enum class PatternKind { kPrefix, kSuffix, kAnywhere };

// --- Editing session -------------------------------------------------------

// Opening the dialog: every flag of exactly 1 becomes 3 (the keyword gets its
// working mark). Returns the number of marked words.
int32_t beginKeywordEditing(Vocabulary& vocabulary);

// OK: every flag is shifted right by one bit (3, 2 -> 1; 1, 0 -> 0), then the
// selection lists are rebuilt from the flags.
void commitKeywordEditing(Vocabulary& vocabulary);

// Cancel, the close box and Escape: every flag keeps only bit 0.
void cancelKeywordEditing(Vocabulary& vocabulary);

// Empties the selection lists and appends word, frequency and index of every
// vocabulary word whose flag is greater than 0, in vocabulary order.
void rebuildKeywordSelection(Vocabulary& vocabulary);

// The main window's keyword summary field for the current selection lists:
// "%d words: " and the first three keywords each followed by ",", or
// "No words selected".
std::string keywordSelectionSummary(const Vocabulary& vocabulary);

// --- Working marks -----------------------------------------------------------

// Number of words whose working mark is set.
int32_t countMarked(const Vocabulary& vocabulary);
// The dialog's count fields: "%ld words".
std::string wordsCountText(int64_t count);

// Add sets the working mark (flag OR 2); Remove clears it (flag AND 1).
inline void applyMarkMode(int32_t& flag, MarkMode mode) {
    if (mode == MarkMode::kAdd)
        flag |= kWorkingMarkBit;
    else
        flag &= kKeywordBit;
}

// A field of the frequency and length boxes as a number: its leading decimal
// digits (after optional blanks and a sign), 0 when there are none; values
// beyond the int32 range are clamped.
int32_t fieldNumber(std::string_view text);

// Applies mode to every word whose frequency compares with n as asked.
void markByFrequency(Vocabulary& vocabulary, Comparison comparison, int32_t n, MarkMode mode);

// Applies mode to every word whose length in bytes (as stored) compares with n.
void markByLength(Vocabulary& vocabulary, Comparison comparison, int32_t n, MarkMode mode);

// The wildcard pattern of a pattern row: text + "*" (Prefix), "*" + text
// (Suffix), "*" + text + "*" (Anywhere). text may hold "*" and "?" itself.
std::string keywordPattern(PatternKind kind, std::string_view text);

// Applies mode to every word that matches the pattern of text as a whole
// word ("*" any run, "?" one byte, case-sensitive). An empty text changes
// nothing.
void markByPattern(Vocabulary& vocabulary, PatternKind kind, std::string_view text, MarkMode mode);

// "Filter": applies mode to the words at the given vocabulary indexes (the
// highlighted items of the vocabulary list in add mode, of the keyword list
// in remove mode). Indexes outside the vocabulary are ignored.
void markIndexes(Vocabulary& vocabulary, const std::vector<int32_t>& indexes, MarkMode mode);

// A double click: sets (mark) or clears the working mark of one word.
void setWorkingMark(Vocabulary& vocabulary, int32_t index, bool mark);

// "Clear": clears every working mark.
void clearWorkingMarks(Vocabulary& vocabulary);

}  // namespace vrb
