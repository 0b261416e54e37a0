// The plan of a concordance run's reading: which stretches of the project's
// text a run reads and from which reader checkpoints. Without a planner a
// run reads all of the text, passing over lines that cannot hold a key (see
// reading/line_skipping.h); a planner narrows the reading to the blocks that
// can. The positional index is the planner there is (index/index_planner.h);
// the runs see only this interface, so that reading a text and planning
// which of it to read stay apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keys/keys.h"
#include "reading/concordance_reader.h"
#include "scan/scanning_rules.h"
#include "select/filter_table.h"

namespace vrb {

// What came of planning. Planned: the jumps hold the plan. Dense: the
// planner would have the run read more than half of the text, so reading
// all of it (with lines passed over) costs no more. Damaged: the planner's
// data cannot be trusted (the run reads everything and says why).
enum class JumpPlan { Planned, Dense, Damaged };

// How much text a concordance run looks at around what it finds, in text
// slots: before and after the block of a hit (its context, a phrase's
// further words), and before a place where the stop table may end the run
// (the scan is that far behind the reader when the stop comes).
struct ConcordanceReach {
    int textBefore = 0;
    int textAfter = 0;
    int beforeStop = 0;
};

class ReadingPlanner {
  public:
    virtual ~ReadingPlanner() = default;

    // Bytes of text in all the files the planner knows.
    virtual int64_t textBytes() const = 0;

    // A run without the reference filter: the blocks that hold a word one of
    // keys can match in form (choice tells how keys are combined), each read
    // from a checkpoint that gives at least textBefore text slots before it.
    virtual JumpPlan planKeys(const MatchingForm& form, const KeySet& keys, KeyChoice choice,
                              int textBefore, const ReaderFiles& files,
                              ReaderJumps& jumps) const = 0;

    // A run under the reference filter (filter's tables in force, letters the
    // citation template): the blocks where the filter may let a key through,
    // widened by reach, and what the stop table needs; the same results as a
    // reading of all the text, provided reach covers what the run looks at.
    virtual JumpPlan planFilteredKeys(const MatchingForm& form, const KeySet& keys,
                                      KeyChoice choice, const FilterTables& filter,
                                      std::string_view letters, const ScanningRules& rules,
                                      const ConcordanceReach& reach, const ReaderFiles& files,
                                      ReaderJumps& jumps) const = 0;

    // A run read in two halves at once: the second half's plan, from a
    // checkpoint near the middle that gives at least textBefore text slots
    // before it, to the end; lastLineOfFirst is the last physical line of
    // the first half. False when no sound middle start exists.
    virtual bool planSecondHalf(int textBefore, const ReaderFiles& files, ReaderJumps& jumps,
                                int32_t& lastLineOfFirst) const = 0;

    // The progress note of a run whose plan came back Damaged.
    virtual std::string damagedNote() const = 0;

    // Called once every plan of a run is made: the planner may let go of
    // what it holds in memory.
    virtual void release() const = 0;
};

}  // namespace vrb
