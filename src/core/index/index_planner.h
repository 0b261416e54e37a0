// Reading plans from the positional index (index/text_index.h): which
// blocks of the text a concordance run or a filtered count reads, and from
// which checkpoints. IndexPlanner hands them to a run as its ReadingPlanner,
// so that the runs never see the index itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/text_index.h"
#include "keys/keys.h"
#include "plan/reading_plan.h"
#include "reading/concordance_reader.h"
#include "scan/scanning_rules.h"
#include "select/filter_table.h"

namespace vrb {

// The words of the index that a key of this run could match: Key Choices
// "Keys" and "anyKey" by the plain test, the others by the wildcard test of
// any key word (the phrase, series and all-keys hits all stand on such a
// word). form tells which comparison form the run uses.
std::vector<std::size_t> indexWordsForKeys(const TextIndex& index, const MatchingForm& form,
                                           const KeySet& keys, KeyChoice choice);
// The same, and also the words of which a piece (a run of their letters)
// a key could match: what shows of a word when the reference filter hides
// the letters before or after a reference inside it.
std::vector<std::size_t> indexWordsWithKeyPieces(const TextIndex& index, const MatchingForm& form,
                                                 const KeySet& keys, KeyChoice choice);

// The reading plan of a run: the blocks that hold one of words, each from
// the checkpoint that gives at least textBefore text slots before it.
// Damaged when the postings cannot be read or the bytes before a place it
// starts from are not those the index saw (the run then reads everything).
// Dense when the words stand in more than half of the blocks: reading all
// the text (with lines passed over) costs no more.
JumpPlan planIndexJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                        int textBefore, const ReaderFiles& files, ReaderJumps& jumps);

// A run read in two halves at once: the second half's reading plan, from
// the checkpoint of the middle block, or one before it that gives at least
// textBefore text slots before it, to the end; lastLineOfFirst is the last
// physical line of the first half (the second half's hits stand after it).
// False when the index has too few blocks or cannot give a sound start.
bool planSecondHalf(const TextIndex& index, int textBefore, const ReaderFiles& files,
                    ReaderJumps& jumps, int32_t& lastLineOfFirst);

// The reading plan of a count of the words the reference filter lets
// through (filter's tables in force, letters the citation template): the
// blocks whose words the select table may let through, and everything from
// the first block where the stop table may end the run. In a block where no
// letter the filter tests changes value, every position has the decision of
// the block's start; a block where one changes is read. Dense (read all the
// text) when the filter is off, when it tests a letter whose value the
// reader sets itself (L), or when every block must be read.
JumpPlan planFilteredJumps(const TextIndex& index, const FilterTables& filter,
                           std::string_view letters, const ScanningRules& rules,
                           const ReaderFiles& files, ReaderJumps& jumps);

// The reading plan of a concordance run (KWIC, Line or Index) under the
// reference filter, for the index words a key could match (words, see
// indexWordsForKeys) and those with a piece it could match (pieceWords, see
// indexWordsWithKeyPieces): the blocks of words the select table may let
// through, and those of pieceWords where a letter the select table tests
// changes while it may let something through (a reference inside a word
// may leave a piece of it visible that the index does not hold as a word);
// each widened by reach on both sides.
// A block where the stop table may end the run is read with reach.beforeStop
// before it, and from the first block that starts with the decision to stop
// the run reads on until it stops. The same results as a scan of all the text,
// provided reach covers what the run looks at. Dense as planFilteredJumps,
// when the citations show the line counter (L: it counts the lines that show
// more than blanks, and the filter blanks the letters it hides), or when
// nothing would be left unread.
JumpPlan planFilteredConcordanceJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                                      const std::vector<std::size_t>& pieceWords,
                                      const FilterTables& filter, std::string_view letters,
                                      const ScanningRules& rules, const ConcordanceReach& reach,
                                      const ReaderFiles& files, ReaderJumps& jumps);

// The plans of one valid, loaded index for one run.
class IndexPlanner final : public ReadingPlanner {
  public:
    explicit IndexPlanner(const TextIndex& index) : index_(index) {}

    int64_t textBytes() const override;
    JumpPlan planKeys(const MatchingForm& form, const KeySet& keys, KeyChoice choice,
                      int textBefore, const ReaderFiles& files, ReaderJumps& jumps) const override;
    JumpPlan planFilteredKeys(const MatchingForm& form, const KeySet& keys, KeyChoice choice,
                              const FilterTables& filter, std::string_view letters,
                              const ScanningRules& rules, const ConcordanceReach& reach,
                              const ReaderFiles& files, ReaderJumps& jumps) const override;
    bool planSecondHalf(int textBefore, const ReaderFiles& files, ReaderJumps& jumps,
                        int32_t& lastLineOfFirst) const override;
    std::string damagedNote() const override;
    void release() const override;

  private:
    const TextIndex& index_;
};

}  // namespace vrb
