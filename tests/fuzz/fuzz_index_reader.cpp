// Fuzzes the positional index reader: any bytes must parse without a fault
// into an index or a status; a parsed index must give checkpoints and word
// blocks within its own bounds (or say they are damaged), and a plan made
// from it (for keys, or for a concordance under the reference filter) must
// go forward through the lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "index/index_planner.h"
#include "index/text_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vrb::TextIndex index;
    if (vrb::parseTextIndex(bytes, index) != vrb::IndexStatus::Ok) return 0;
    if (index.blockCount == 0) std::abort();

    vrb::ReaderCheckpoint c;
    vrb::IndexCheckpoint k;
    for (std::size_t i = 0; i < index.blockCount; ++i) {
        const bool fixed = vrb::indexCheckpointAt(index, i, k);
        if (vrb::indexCheckpoint(index, i, c) && (!fixed || c.line != k.line || c.line < 0)) {
            std::abort();
        }
    }
    std::vector<std::size_t> words;
    std::vector<uint32_t> blocks;
    vrb::IndexWord word;
    for (std::size_t w = 0; w < vrb::indexWordCount(index); ++w) {
        // The word table was walked when the index was parsed: every entry reads.
        if (!vrb::indexWordAt(index, w, word)) std::abort();
        if (!vrb::readPostings(index, w, blocks)) continue;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b] >= index.blockCount) std::abort();
            if (b > 0 && blocks[b] <= blocks[b - 1]) std::abort();
        }
        words.push_back(w);
    }
    vrb::ReaderJumps jumps;
    vrb::ReaderFiles files;  // no files: a plan that starts in one fails its sample check
    if (vrb::planIndexJumps(index, words, 40, files, jumps) == vrb::JumpPlan::Planned) {
        for (std::size_t r = 1; r < jumps.ranges.size(); ++r) {
            if (jumps.ranges[r].start.line <= jumps.ranges[r - 1].start.line) std::abort();
        }
    }
    // A filtered concordance's plan: a select and a stop table on letters the
    // blocks may change, its ranges apart and in order.
    vrb::FilterTables filter;
    filter.filtered = true;
    vrb::ResetFilters(filter);
    filter.select.rowCount = 1;
    filter.select.patternOf(0, 'B') = "x";
    filter.stop.rowCount = 1;
    filter.stop.patternOf(0, 'C') = "y";
    const vrb::ScanningRules rules;
    const vrb::ConcordanceReach reach{40, 40, 400};
    if (vrb::planFilteredConcordanceJumps(index, words, words, filter, "BC", rules, reach, files,
                                          jumps) == vrb::JumpPlan::Planned) {
        for (std::size_t r = 1; r < jumps.ranges.size(); ++r) {
            if (jumps.ranges[r].start.line <= jumps.ranges[r - 1].last) std::abort();
        }
    }
    return 0;
}
