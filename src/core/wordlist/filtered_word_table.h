// The filtered count: the words of the project's files that the reference
// filter lets through, read with the concordance reader, as a WordTable.
// Also the filter check that the word list and statistics runs share.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"
#include "wordlist/word_table.h"

namespace vrb {

class Workbench;

// The outcome of a word-list or statistics run.
enum class PageRunStatus {
    Done,         // the results were made
    NoProject,    // the workbench holds no project: nothing was done
    Busy,         // another workbench operation runs: nothing was done
    BadFilter,    // "Bad Filter" was shown: nothing was done
    NoScanner,    // the project's scanner could not be loaded
    CannotWrite,  // a document could not be written (the other one still was)
};

// The check every filtered run makes before it reads: an invalid expression
// shows "Bad Filter" (caption "Message") and returns false with the tables
// unchanged; a valid one is applied to the tables (which are reset first)
// and switches the filter on.
bool prepareFilter(const std::string& filterText, FilterTables& tables, Host& host);

struct FilteredCountSettings {
    // The concordance page's "Reference" field: the citation template and the
    // letters the filter tests, in order.
    std::string referenceLetters;
    // Folder against which relative file names of the project are read.
    std::string directory;
    // The Stop button's flag, or null; reading ends when it is set.
    const std::atomic<bool>* stop = nullptr;
    // The project's positional index (textIndexPath of the project file), or
    // empty. With the filter on, a valid index lets the count leave unread
    // the blocks whose words the filter hides and those after it stops.
    std::string indexPath;
};

// Reads every file of the workbench's project with the concordance reader
// under the workbench's filter tables (in force when filters().filtered is
// set; the caller applies the expression first, see prepareFilter) and
// counts each word the reader delivers under its collation key: equal keys
// add to one entry, which keeps the display form of its first occurrence.
// Words of passages the select table does not select are hidden by the
// reader and not counted. Reading ends after the last file, when the stop
// table stops the run (the word being read then still counts) or when the
// Stop flag is set. The entries come in key order, ranks 0, 1, 2, ...;
// counts above the largest int32 are held at that value.
//
// The workbench's automaton must hold the project's scanner; it is loaded
// here, and when that fails the table is empty and scannerLoaded is false.
// Words are formed as the vocabulary build forms them, with the project's
// capital rule, so a run without filter gives the vocabulary's words.
struct FilteredCount {
    WordTable table;
    bool scannerLoaded = true;
    bool stopped = false;  // ended by the stop table or the Stop flag
    int64_t tokens = 0;    // words counted (the sum of the counts, unclamped)
    bool indexUsed = false;  // the index let the count leave text unread
    int64_t linesJumped = 0;  // lines left unread
};
FilteredCount countFilteredWords(Workbench& bench, const FilteredCountSettings& settings);

// The same count from its parts (the workbench's project, scanner,
// automaton, filter tables, host and options).
struct FilteredCountSources {
    const Project& project;
    const Scanner& scanner;
    Automaton& automaton;
    const FilterTables& filter;
    Host& host;
    bool leadingZero = false;  // the option "Add leading zero to line numbers"
    bool transcode = false;    // the Transcode option
};
FilteredCount countFilteredWords(const FilteredCountSources& sources,
                                 const FilteredCountSettings& settings);

// countFilteredWords(...).table.
WordTable FilteredWordTable(Workbench& bench, const FilteredCountSettings& settings);

}  // namespace vrb
