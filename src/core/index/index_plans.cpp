#include <algorithm>
#include <array>
#include <cstring>

#include "index/index_planner.h"

namespace vrb {

namespace {

bool keyMatchesWord(const KeySet& keys, KeyChoice choice, std::string_view text) {
    if (choice == KeyChoice::Keys || choice == KeyChoice::AnyKey) {
        return matchKeys(keys, text).matched;
    }
    for (const KeyWord& k : keys.keys) {
        if (matchWildcard(k.text, text, keys.modifier)) return true;
    }
    return false;
}

// Words longer than this are taken as holding a piece a key matches rather
// than tried piece by piece.
constexpr std::size_t kMaxPiecesTried = 48;

// The words of the index whose form (or a piece of it, with pieces) a key
// of this run could match.
std::vector<std::size_t> matchIndexWords(const TextIndex& index, const MatchingForm& form,
                                         const KeySet& keys, KeyChoice choice, bool pieces) {
    const int which =
        form.exact() ? kFormExact : (form.mapsVariants() ? kFormVariants : kFormSmall);
    std::vector<std::size_t> found;
    const std::size_t count = indexWordCount(index);
    for (std::size_t w = 0; w < count; ++w) {
        std::string_view text;
        // Only the form this run compares is read. An entry that cannot be
        // read is taken (its postings then fail too, and the run reads all
        // the text).
        if (!indexWordForm(index, w, which, text)) {
            found.push_back(w);
            continue;
        }
        bool hit = keyMatchesWord(keys, choice, text);
        if (!hit && pieces) {
            hit = text.size() > kMaxPiecesTried;
            for (std::size_t i = 0; i < text.size() && !hit; ++i) {
                for (std::size_t n = 1; i + n <= text.size() && !hit; ++n) {
                    if (i == 0 && n == text.size()) continue;  // the whole word, tried above
                    hit = keyMatchesWord(keys, choice, text.substr(i, n));
                }
            }
        }
        if (hit) found.push_back(w);
    }
    return found;
}

}  // namespace

std::vector<std::size_t> indexWordsForKeys(const TextIndex& index, const MatchingForm& form,
                                           const KeySet& keys, KeyChoice choice) {
    return matchIndexWords(index, form, keys, choice, false);
}

std::vector<std::size_t> indexWordsWithKeyPieces(const TextIndex& index, const MatchingForm& form,
                                                 const KeySet& keys, KeyChoice choice) {
    return matchIndexWords(index, form, keys, choice, true);
}

namespace {

// The letters A to Z (bit 0 for A) of letters whose value may change what
// table decides: all but those of a kind without a matcher and the
// patterns "*" (what a reset table holds) in every enabled row.
uint32_t testedLetters(const FilterTable& table, std::string_view letters) {
    const int rows = std::min(table.rowCount, kFilterRows);
    uint32_t mask = 0;
    for (const char c : letters) {
        if (c < 'A' || c > 'Z') continue;
        const int32_t kind = table.kindOf(c);
        bool tested =
            kind == kFilterFormula || kind == kFilterNotPattern || kind == kFilterNotFormula;
        for (int r = 0; r < rows && !tested; ++r) {
            tested = kind == kFilterPattern && table.rowEnabled[static_cast<std::size_t>(r)] &&
                     table.patternOf(r, c) != "*";
        }
        if (tested) mask |= 1u << (c - 'A');
    }
    return mask;
}

bool anyRowEnabled(const FilterTable& table) {
    const int rows = std::min(table.rowCount, kFilterRows);
    for (int r = 0; r < rows; ++r) {
        if (table.rowEnabled[static_cast<std::size_t>(r)]) return true;
    }
    return false;
}

}  // namespace

namespace {

// From block b (at: its checkpoint) back to the latest block whose
// checkpoint has at least textBefore text slots before at: b becomes that
// block and back its checkpoint. False when the checkpoints on the way are
// out of order.
bool backForText(const TextIndex& index, const IndexCheckpoint& at, int textBefore, std::size_t& b,
                 IndexCheckpoint& back) {
    back = at;
    while (b > 0 && back.slots > at.slots - textBefore) {
        --b;
        IndexCheckpoint earlier;
        if (!indexCheckpointAt(index, b, earlier) || earlier.line > back.line ||
            earlier.slots > back.slots) {
            return false;
        }
        back = earlier;
    }
    return true;
}

}  // namespace

// How far a plan walks (in blocks, about a megabyte of their records)
// between letting go of the index's pages.
constexpr std::size_t kReleaseBlocks = 16384;

JumpPlan planIndexJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                        int textBefore, const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    const std::size_t count = index.blockCount;
    // The blocks of the words, in order: the plan's cost follows the hits,
    // not the length of the text.
    std::vector<uint32_t> needed;
    std::vector<uint32_t> blocks;
    for (std::size_t w : words) {
        if (!readPostings(index, w, blocks)) return JumpPlan::Damaged;
        needed.insert(needed.end(), blocks.begin(), blocks.end());
    }
    if (needed.size() > count / 16) {
        // Many: by a mark per block.
        std::vector<char> marked(count, 0);
        for (const uint32_t b : needed) marked[b] = 1;
        needed.clear();
        for (std::size_t b = 0; b < count; ++b) {
            if (marked[b]) needed.push_back(static_cast<uint32_t>(b));
        }
    } else if (words.size() > 1) {
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    }
    if (2 * needed.size() > count) return JumpPlan::Dense;
    // A range holds a reader's whole state (near a kilobyte): most plans
    // are made in place, never moved; a plan of very many blocks, whose
    // ranges mostly run together, does not claim room for each of them.
    jumps.ranges.reserve(std::min<std::size_t>(needed.size(), std::size_t{1} << 13));
    IndexCheckpoint at;
    IndexCheckpoint next;
    IndexCheckpoint back;
    std::size_t rangeEnd = 0;  // the block after the last range
    std::size_t released = 0;  // the block where the index's pages last went
    for (const uint32_t b : needed) {
        // The records walked over are not read again: their pages go.
        if (b >= released + kReleaseBlocks) {
            releaseTextIndexPages(index);
            released = b;
        }
        if (!indexCheckpointAt(index, b, at)) return JumpPlan::Damaged;
        int32_t last = INT32_MAX;
        if (b + 1 < count) {
            if (!indexCheckpointAt(index, b + 1, next) || next.line <= at.line)
                return JumpPlan::Damaged;
            last = next.line;
        }
        // Back to a checkpoint with enough text before the block.
        std::size_t s = b;
        if (!backForText(index, at, textBefore, s, back)) return JumpPlan::Damaged;
        // A range that ends at most one block before this one goes on
        // through it: reading a block costs less than starting a range.
        if (!jumps.ranges.empty() && jumps.ranges.back().start.line <= back.line &&
            s <= rangeEnd + 1) {
            jumps.ranges.back().last = std::max(jumps.ranges.back().last, last);
            rangeEnd = b + 1;
            continue;
        }
        if (!jumps.ranges.empty() && back.line <= jumps.ranges.back().last)
            return JumpPlan::Damaged;
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, s, range.start)) return JumpPlan::Damaged;
        range.last = last;
        jumps.ranges.push_back(std::move(range));
        rangeEnd = b + 1;
    }
    if (!jumps.ranges.empty() && index.end.line < jumps.ranges.back().start.line)
        return JumpPlan::Damaged;
    jumps.end = index.end;
    if (!indexSamplesHold(jumps, files)) return JumpPlan::Damaged;
    return JumpPlan::Planned;
}

bool planSecondHalf(const TextIndex& index, int textBefore, const ReaderFiles& files,
                    ReaderJumps& jumps, int32_t& lastLineOfFirst) {
    jumps = ReaderJumps();
    const std::size_t count = index.blockCount;
    if (count < 4) return false;
    IndexCheckpoint at;
    if (!indexCheckpointAt(index, count / 2, at) || at.line <= 0) return false;
    // Back to a checkpoint with enough text before the half's first line,
    // as for the block of a hit.
    std::size_t s = count / 2;
    IndexCheckpoint back;
    if (!backForText(index, at, textBefore, s, back) || s == 0) return false;
    ReaderJumps::Range range;
    if (!indexCheckpoint(index, s, range.start)) return false;
    range.last = INT32_MAX;
    jumps.ranges.push_back(std::move(range));
    jumps.end = index.end;
    if (index.end.line < at.line || !indexSamplesHold(jumps, files)) {
        jumps = ReaderJumps();
        return false;
    }
    lastLineOfFirst = at.line;
    return true;
}

namespace {

// What the reference filter may do in each block of an index, from the
// values at the start of the run and the letters each block changes.
struct FilterBlocks {
    static constexpr uint8_t kMaySelect = 1;      // the select table may let a position through
    static constexpr uint8_t kSelectChanges = 2;  // a letter the select table tests changes
    static constexpr uint8_t kMayStop = 4;        // the stop table may end the run in it
    std::vector<uint8_t> flags;                   // per block before stopAt
    // The first block that starts with the decision to stop (the block
    // count when there is none): everything from there on is read.
    std::size_t stopAt = 0;
    // Where each block begins, up to block stopAt + 1; at the block count,
    // the end of the files.
    std::vector<int32_t> lines;
    std::vector<int64_t> slots;
};

// What table may decide at the positions of a block that starts with
// values, where the letters of changed (bit 0 for A) change: those of again
// more than once, to values nobody recorded, so they may hold any value;
// each other one once, so a position has either its value from the block's
// start or the one from its end (ends, A to Z). Every mix of the two is
// tried (the order of the changes is not known); past kMostMixed letters
// changed once they count as free too.
struct BlockDecision {
    bool mayPass = false;
    bool mayDiffer = false;  // positions of the block may be decided apart
};
constexpr int kMostMixed = 6;
BlockDecision decideInBlock(const FilterTable& table, std::array<std::string, 256>& values,
                            const std::array<std::string, 26>& ends, std::string_view letters,
                            uint32_t changed, uint32_t again) {
    BlockDecision d;
    const uint32_t free = changed & again;
    const uint32_t once = changed & ~again;
    int mixed[32];
    int k = 0;
    for (int i = 0; i < 26; ++i) {
        if (once & (1u << i)) mixed[k++] = i;
    }
    if (k > kMostMixed) {
        d.mayPass = PositionMayPass(table, values, letters, changed);
        d.mayDiffer = true;
        return d;
    }
    std::array<std::string, kMostMixed> starts;
    for (int i = 0; i < k; ++i) starts[i] = values['A' + mixed[i]];
    bool anyFails = false;
    for (uint32_t m = 0; m < (1u << k); ++m) {
        for (int i = 0; i < k; ++i) {
            values['A' + mixed[i]] = (m >> i) & 1u ? ends[mixed[i]] : starts[i];
        }
        if (PositionMayPass(table, values, letters, free)) {
            d.mayPass = true;
        } else {
            anyFails = true;
        }
    }
    for (int i = 0; i < k; ++i) values['A' + mixed[i]] = std::move(starts[i]);
    // A free letter may make a position fail where another passes.
    d.mayDiffer = free != 0 || (d.mayPass && anyFails);
    return d;
}

// In a block where no letter the filter tests changes value, every position
// has the decision of the block's start. A block where one changes may
// select (or stop) unless no value its positions can see passes (see
// decideInBlock). Dense when the filter is off or tests a letter whose value
// the reader sets itself (L, the line counter, rendered at every line).
JumpPlan walkFilterBlocks(const TextIndex& index, const FilterTables& filter,
                          std::string_view letters, const ScanningRules& rules, FilterBlocks& out) {
    if (!filter.filtered) return JumpPlan::Dense;
    const bool selecting = anyRowEnabled(filter.select);
    const bool stopping = anyRowEnabled(filter.stop);
    const uint32_t selectLetters = selecting ? testedLetters(filter.select, letters) : 0;
    const uint32_t stopLetters = stopping ? testedLetters(filter.stop, letters) : 0;
    if (((selectLetters | stopLetters) >> ('L' - 'A')) & 1u) return JumpPlan::Dense;
    const uint32_t tested = selectLetters | stopLetters;

    // The values at the start of the run; the letters of A to Z are taken
    // from each block's end where a tested letter changes inside it.
    std::array<std::string, 256> values;
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = rules.refvalue[c].empty() ? std::string(" ") : rules.refvalue[c];
    }
    std::array<std::string, 26> ends;
    const std::size_t count = index.blockCount;
    out.flags.assign(count, 0);
    out.lines.assign(count + 1, 0);
    out.slots.assign(count + 1, 0);
    out.lines[count] = index.end.line;
    out.slots[count] = index.end.slots;
    out.stopAt = count;
    IndexCheckpoint at;
    IndexCheckpoint next;
    ReaderCheckpoint full;
    bool select = !selecting || PositionPasses(filter.select, values, letters);
    bool stop = stopping && PositionPasses(filter.stop, values, letters);
    bool reload = false;  // a tested letter changed in the block before
    if (count > 0 && !indexCheckpointAt(index, 0, next)) return JumpPlan::Damaged;
    for (std::size_t b = 0; b < count; ++b) {
        at = next;  // each record is read (and its hash checked) once
        out.lines[b] = at.line;
        out.slots[b] = at.slots;
        uint32_t changed = index.end.changedBefore;
        uint32_t once = index.end.changedOnceBefore;
        if (b + 1 < count) {
            if (!indexCheckpointAt(index, b + 1, next) || next.line <= at.line ||
                next.slots < at.slots) {
                return JumpPlan::Damaged;
            }
            changed = next.changedBefore;
            once = next.changedOnceBefore;
            out.lines[b + 1] = next.line;
            out.slots[b + 1] = next.slots;
        }
        if (reload) {
            for (std::size_t i = 0; i < 26; ++i) values['A' + i] = std::move(ends[i]);
            select = !selecting || PositionPasses(filter.select, values, letters);
            stop = stopping && PositionPasses(filter.stop, values, letters);
        }
        reload = (changed & tested) != 0;
        if (stop) {
            out.stopAt = b;
            break;
        }
        if (reload) {
            // The values at the block's end: the next block's start.
            if (b + 1 < count) {
                if (!indexCheckpoint(index, b + 1, full)) return JumpPlan::Damaged;
                for (std::size_t i = 0; i < 26; ++i) ends[i] = full.references.values[i];
            } else {
                for (std::size_t i = 0; i < 26; ++i) ends[i] = index.end.references.values[i];
            }
        }
        // A letter not known to have changed only once may have taken any
        // value in between.
        const uint32_t again = changed & ~once;
        uint8_t flags = select ? FilterBlocks::kMaySelect : 0;
        if (changed & selectLetters) {
            const BlockDecision d =
                decideInBlock(filter.select, values, ends, letters, changed & selectLetters, again);
            if (d.mayPass) flags |= FilterBlocks::kMaySelect;
            if (d.mayDiffer) flags |= FilterBlocks::kSelectChanges;
        }
        if (changed & stopLetters) {
            if (decideInBlock(filter.stop, values, ends, letters, changed & stopLetters, again)
                    .mayPass) {
                flags |= FilterBlocks::kMayStop;
            }
        }
        out.flags[b] = flags;
    }
    return JumpPlan::Planned;
}

// The end of a plan: Dense when it would read every block, Damaged when the
// last range starts after the end or the bytes before a start have changed.
JumpPlan finishPlan(const TextIndex& index, std::size_t readCount, const ReaderFiles& files,
                    ReaderJumps& jumps) {
    if (readCount >= index.blockCount) {
        jumps = ReaderJumps();
        return JumpPlan::Dense;
    }
    if (!jumps.ranges.empty() && index.end.line < jumps.ranges.back().start.line)
        return JumpPlan::Damaged;
    jumps.end = index.end;
    if (!indexSamplesHold(jumps, files)) return JumpPlan::Damaged;
    return JumpPlan::Planned;
}

}  // namespace

JumpPlan planFilteredJumps(const TextIndex& index, const FilterTables& filter,
                           std::string_view letters, const ScanningRules& rules,
                           const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    FilterBlocks blocks;
    const JumpPlan walked = walkFilterBlocks(index, filter, letters, rules, blocks);
    if (walked != JumpPlan::Planned) return walked;
    const std::size_t count = index.blockCount;
    std::size_t readCount = 0;
    // A block where the select table may let a word through is read, and so
    // is one where the stop table may stop: the reader then decides as the
    // full scan does, and stops where it stops.
    auto read = [&](std::size_t b, int32_t last) {
        ++readCount;
        if (!jumps.ranges.empty() && jumps.ranges.back().last == blocks.lines[b]) {
            jumps.ranges.back().last = last;
            return true;
        }
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, b, range.start)) return false;
        range.last = last;
        jumps.ranges.push_back(std::move(range));
        return true;
    };
    constexpr uint8_t kRead = FilterBlocks::kMaySelect | FilterBlocks::kMayStop;
    for (std::size_t b = 0; b < blocks.stopAt; ++b) {
        if (!(blocks.flags[b] & kRead)) continue;
        if (!read(b, b + 1 < count ? blocks.lines[b + 1] : INT32_MAX)) return JumpPlan::Damaged;
    }
    if (blocks.stopAt < count) {
        if (!read(blocks.stopAt, INT32_MAX)) return JumpPlan::Damaged;
        readCount += count - blocks.stopAt - 1;
    }
    return finishPlan(index, readCount, files, jumps);
}

JumpPlan planFilteredConcordanceJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                                      const std::vector<std::size_t>& pieceWords,
                                      const FilterTables& filter, std::string_view letters,
                                      const ScanningRules& rules, const ConcordanceReach& reach,
                                      const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    // The line counter counts lines with something other than blanks on
    // them, and the filter turns the letters it hides into blanks: under it
    // the counter is not the one the index saw.
    if (letters.find('L') != std::string_view::npos) return JumpPlan::Dense;
    FilterBlocks blocks;
    const JumpPlan walked = walkFilterBlocks(index, filter, letters, rules, blocks);
    if (walked != JumpPlan::Planned) return walked;
    const std::size_t count = index.blockCount;
    const std::vector<int64_t>& slots = blocks.slots;

    // The blocks that may hold a hit: a key's word where it may be seen,
    // and a word with a piece a key matches where the selection may change
    // inside the block (a reference inside the word may hide the rest).
    std::vector<char> needed(count, 0);
    std::vector<uint32_t> posted;
    auto mark = [&](const std::vector<std::size_t>& which, uint8_t flags) {
        for (const std::size_t w : which) {
            if (!readPostings(index, w, posted)) return false;
            for (const uint32_t b : posted) {
                if (b < blocks.stopAt && (blocks.flags[b] & flags) == flags) needed[b] = 1;
            }
        }
        return true;
    };
    if (!mark(words, FilterBlocks::kMaySelect) ||
        !mark(pieceWords, FilterBlocks::kMaySelect | FilterBlocks::kSelectChanges)) {
        return JumpPlan::Damaged;
    }

    // Each needed block with the blocks before it that hold its left
    // context and those after it that hold what the run reads on. The scan
    // is behind the reader when a stop comes, so a block where the run may
    // stop is read with the text the scan may still be in; from the block
    // that starts with the decision to stop, the run reads on until it stops.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const auto slotsEnd = slots.begin() + static_cast<std::ptrdiff_t>(blocks.stopAt + 1);
    for (std::size_t b = 0; b < count; ++b) {
        const bool stops =
            b == blocks.stopAt || (b < blocks.stopAt && (blocks.flags[b] & FilterBlocks::kMayStop));
        if (!stops && !needed[b]) continue;
        const int64_t before =
            stops ? std::max(reach.beforeStop, reach.textBefore) : reach.textBefore;
        // The last block that starts at least `before` slots before b.
        const auto from = std::upper_bound(
            slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(b + 1), slots[b] - before);
        const std::size_t s =
            from == slots.begin() ? 0 : static_cast<std::size_t>(from - slots.begin()) - 1;
        std::size_t e = count - 1;
        if (b < blocks.stopAt) {
            // The first block end at least textAfter slots after b's end.
            const auto to = std::lower_bound(slots.begin() + static_cast<std::ptrdiff_t>(b + 1),
                                             slotsEnd, slots[b + 1] + reach.textAfter);
            e = to == slotsEnd ? blocks.stopAt - 1
                               : static_cast<std::size_t>(to - slots.begin()) - 1;
        }
        spans.emplace_back(s, e);
        if (stops && b == blocks.stopAt) break;
    }
    // Ranges at most one block apart are read as one.
    std::sort(spans.begin(), spans.end());
    std::size_t readCount = 0;
    for (std::size_t i = 0; i < spans.size();) {
        const std::size_t first = spans[i].first;
        std::size_t last = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= last + 2; ++i) {
            last = std::max(last, spans[i].second);
        }
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, first, range.start)) return JumpPlan::Damaged;
        range.last = last + 1 < count ? blocks.lines[last + 1] : INT32_MAX;
        if (!jumps.ranges.empty() && range.start.line <= jumps.ranges.back().last)
            return JumpPlan::Damaged;
        jumps.ranges.push_back(std::move(range));
        readCount += last - first + 1;
    }
    return finishPlan(index, readCount, files, jumps);
}

int64_t IndexPlanner::textBytes() const {
    int64_t bytes = 0;
    for (const IndexedFile& f : index_.files) bytes += std::max<int64_t>(f.size, 0);
    return bytes;
}

JumpPlan IndexPlanner::planKeys(const MatchingForm& form, const KeySet& keys, KeyChoice choice,
                                int textBefore, const ReaderFiles& files,
                                ReaderJumps& jumps) const {
    return planIndexJumps(index_, indexWordsForKeys(index_, form, keys, choice), textBefore, files,
                          jumps);
}

JumpPlan IndexPlanner::planFilteredKeys(const MatchingForm& form, const KeySet& keys,
                                        KeyChoice choice, const FilterTables& filter,
                                        std::string_view letters, const ScanningRules& rules,
                                        const ConcordanceReach& reach, const ReaderFiles& files,
                                        ReaderJumps& jumps) const {
    return planFilteredConcordanceJumps(index_, indexWordsForKeys(index_, form, keys, choice),
                                        indexWordsWithKeyPieces(index_, form, keys, choice), filter,
                                        letters, rules, reach, files, jumps);
}

bool IndexPlanner::planSecondHalf(int textBefore, const ReaderFiles& files, ReaderJumps& jumps,
                                  int32_t& lastLineOfFirst) const {
    return vrb::planSecondHalf(index_, textBefore, files, jumps, lastLineOfFirst);
}

std::string IndexPlanner::damagedNote() const {
    return indexFallbackNote(IndexStatus::Damaged);
}

void IndexPlanner::release() const {
    releaseTextIndexPages(index_);
}

}  // namespace vrb
