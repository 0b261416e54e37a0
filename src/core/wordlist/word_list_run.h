// The word-list run: one press of the Word List page's button (or the
// command line's and the script's "wordlist"), from the filter check to the
// heading. The desktop page and the command line only collect the settings,
// call BuildWordList and show what it returns.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "options/options.h"
#include "wordlist/filtered_word_table.h"
#include "wordlist/word_list.h"

namespace vrb {

class Workbench;

struct WordListRunSettings {
    // All or KeyWords (the page's radio buttons), or Filtered (the selection
    // row's "Filtered" check box, which takes precedence in the front ends).
    WordListSource source = WordListSource::All;
    std::string filterText;                   // the filter expression field (Filtered)
    std::string referenceLetters;             // the concordance page's "Reference" field (Filtered)
    std::string directory;                    // folder for relative file names (Filtered)
    std::string indexPath;                    // the project's positional index (Filtered)
    int order = kAscendingAlphabetic;         // the selection row's word order, 0 to 5
    bool invert = false;                      // the selection row's "Invert"
    int layout = kColumnsLeftAligned;         // the page's layout, 0 to 3
    bool frequencies = true;                  // the page's "Frequencies"
    Options options;                          // separator and width of the word list
    const std::atomic<bool>* stop = nullptr;  // Stop flag for the filtered count, or null
};

struct WordListRunResult {
    PageRunStatus status = PageRunStatus::Done;
    // "Word List:  %d words" and its variants; empty unless the run got as far
    // as writing (Done or CannotWrite), so the page keeps its old heading.
    std::string heading;
    int64_t entries = 0;   // N: entries of the table written
    bool stopped = false;  // the filtered count ended early
};

// The run, writing the body to the two forms (either stream may be null).
// In order: for Filtered the filter check ("Bad Filter" stops the run with
// nothing written) and the filtered count; else a copy of the vocabulary or
// the keyword selection; with invert the reverse-spelling table through the
// project's scanner; the sort; the plain and HTML forms; the heading. Uses the
// workbench's operation slot (Busy when it is held, so the caller must not
// hold it) and shows the busy cursor. The vocabulary and the keyword
// selection are never changed.
WordListRunResult BuildWordList(Workbench& bench, const WordListRunSettings& settings,
                                std::ostream* plain, std::ostream* html);

// The same into two files, each truncated; after "Bad Filter" (or any status
// before the writing) both files keep their previous contents. A file that
// cannot be opened gets nothing and gives CannotWrite; the other is written.
WordListRunResult BuildWordList(Workbench& bench, const WordListRunSettings& settings,
                                const std::string& plainPath, const std::string& htmlPath);

// The table a run writes, before the sort: the source (filtered, keywords or
// vocabulary), inverted when settings.invert. For front ends that show a
// table themselves; the filter must have been prepared for Filtered, and for
// invert the workbench's automaton must hold the project's scanner
// (BuildWordList loads it).
WordTable wordListRunTable(Workbench& bench, const WordListRunSettings& settings,
                           bool* stopped = nullptr);

}  // namespace vrb
