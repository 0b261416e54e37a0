// Making a project's positional index: one full scan of the files with the
// concordance reader, as a concordance run reads them, recording the words
// of every block and the reader's state where each block begins.
#pragma once

#include <atomic>
#include <memory>

#include "index/text_index.h"
#include "reading/concordance_reader.h"
#include "scan/index_maker.h"
#include "scan/scan_postings.h"
#include "scan/scanner_generator.h"
#include "scan/scanning_rules.h"

namespace vrb {

// Builds the index of files as read with scanner and rules. Uses an
// automaton and references of its own and reports nothing, so it may run
// on a thread of its own beside the vocabulary build (scanner and rules
// must not change meanwhile). False when no index can be made (the scanner
// does not load, the first file is missing) or cancel was set.
// blockBytes: the least text a block holds (tests use small blocks).
bool buildTextIndex(const Scanner& scanner, const ScanningRules& rules, const ReaderFiles& files,
                    TextIndex& index, const std::atomic<bool>* cancel = nullptr,
                    int64_t blockBytes = kIndexBlockBytes);

// The same in two steps, for a scan beside the vocabulary build that leaves
// the words of the lines the reader passes over to that build's postings
// (ScanPostings of blockBytes): its blocks begin only where a segment of
// the postings begins.
class IndexBuilder {
  public:
    IndexBuilder(const Scanner& scanner, const ScanningRules& rules, const ReaderFiles& files,
                 TextIndex& index, int64_t blockBytes = kIndexBlockBytes);
    ~IndexBuilder();
    IndexBuilder(const IndexBuilder&) = delete;
    IndexBuilder& operator=(const IndexBuilder&) = delete;

    // Reads the files (false as buildTextIndex). With postings, the words
    // of lines passed over are not cut here: they are taken from postings
    // (consumed here until the vocabulary scan closes them) by finish.
    bool scan(const std::atomic<bool>* cancel, ScanPostings* postings);
    // Completes the index after scan, with the words of postings (null when
    // scan cut every line itself). False when there is no index: the scan
    // failed, or postings do not tell the words of every line passed over
    // (the vocabulary build saw the lines otherwise); buildTextIndex then
    // makes it.
    bool finish(ScanPostings* postings);

  private:
    struct Scan;
    std::unique_ptr<Scan> scan_;
};

// The index made beside a vocabulary build (its options.index): into index,
// with relative file names read against directory.
class ProjectIndexMaker final : public IndexMaker {
  public:
    ProjectIndexMaker(TextIndex& index, std::string directory);
    ~ProjectIndexMaker() override;
    ProjectIndexMaker(const ProjectIndexMaker&) = delete;
    ProjectIndexMaker& operator=(const ProjectIndexMaker&) = delete;

    void prepare(const Scanner& scanner, const ScanningRules& rules,
                 const std::vector<std::string>& files, int transcodeCodePage,
                 int64_t blockBytes) override;
    bool scan(ScanPostings* postings) override;
    bool finish(ScanPostings* postings) override;
    bool rescan() override;

  private:
    TextIndex& index_;
    const Scanner* scanner_ = nullptr;
    const ScanningRules* rules_ = nullptr;
    ReaderFiles files_;
    int64_t blockBytes_ = kIndexBlockBytes;
    std::unique_ptr<IndexBuilder> builder_;
};

}  // namespace vrb
