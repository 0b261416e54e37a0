// How the vocabulary build makes the positional index: a scan on a thread
// of its own, beside the build's own reading of the same files. The build
// hands it the scanner it generated and the project's files and rules, and
// posts the words of the lines the index scan passes over (ScanPostings).
// The index (index/index_builder.h) implements it; the build knows no more
// of the index than this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_postings.h"
#include "scan/scanner_generator.h"
#include "scan/scanning_rules.h"

namespace vrb {

class IndexMaker {
  public:
    virtual ~IndexMaker() = default;

    // Before the scan's thread starts. Everything referred to outlives the
    // scan; texts are transcoded from UTF-8 and UTF-16 into transcodeCodePage
    // (0: none), as the build reads them; blockBytes is the stretch of text
    // the index's blocks begin in.
    virtual void prepare(const Scanner& scanner, const ScanningRules& rules,
                         const std::vector<std::string>& files, int transcodeCodePage,
                         int64_t blockBytes) = 0;
    // On the scan's thread: reads the files, taking the words of the lines
    // it passes over from postings when given. False when it did not read
    // them all.
    virtual bool scan(ScanPostings* postings) = 0;
    // Completes the index once the build's reading is done (on the same
    // thread); false when the two readings did not see the lines alike.
    virtual bool finish(ScanPostings* postings) = 0;
    // After finish failed: the index again, from a scan that cuts every
    // line itself.
    virtual bool rescan() = 0;
};

}  // namespace vrb
