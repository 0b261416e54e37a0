// Making a project's positional index: one full scan of the files with the
// concordance reader, as a concordance run reads them, recording the words
// of every block and the reader's state where each block begins.
#pragma once

#include <atomic>

#include "concordance/concordance_reader.h"
#include "index/text_index.h"
#include "project/scanning_rules.h"
#include "scan/scanner_generator.h"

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

}  // namespace vrb
