// The statistics run: one press of the Statistics page's button (or the
// command line's and the script's "statistics"): the filter check, the
// source's frequencies, the Project Statistics and Word Profile texts with
// their headings, and the letter frequency grids. The front ends show what
// BuildStatistics returns.
#pragma once

#include <atomic>
#include <string>

#include "statistics/letter_frequencies.h"
#include "statistics/statistics.h"
#include "wordlist/filtered_word_table.h"

namespace vrb {

class Workbench;

struct StatisticsRunSettings {
    // All or KeyWords (the page's radio buttons), or Filtered (the selection
    // row's "Filtered" check box, which takes precedence in the front ends).
    StatisticsSource source = StatisticsSource::All;
    std::string filterText;                   // the filter expression field (Filtered)
    std::string referenceLetters;             // the concordance page's "Reference" field (Filtered)
    std::string directory;                    // folder for relative file names (Filtered)
    std::string indexPath;                    // the project's positional index (Filtered)
    const std::atomic<bool>* stop = nullptr;  // Stop flag for the filtered count, or null
};

struct StatisticsRunResult {
    PageRunStatus status = PageRunStatus::Done;
    // Texts and headings of the two sub-pages (empty unless Done).
    StatisticsTexts texts;
    // The letter frequency grids and their printable document (charset of
    // the project's font).
    LetterGrids letters;
    std::string letterHtml;
    int64_t types = 0;     // n: words of the source
    bool stopped = false;  // the filtered count ended early
};

// The run. For Filtered: the filter check ("Bad Filter" stops the run with
// nothing made) and the filtered count; else the frequencies of the
// vocabulary or the keyword selection. V is the vocabulary's size, W the
// project's word count; where a percentage would divide by zero "n/a" stands
// in its place. Uses the workbench's operation slot (Busy when it is held)
// and shows the busy cursor; nothing of the project changes.
StatisticsRunResult BuildStatistics(Workbench& bench, const StatisticsRunSettings& settings);

// Writes one sub-page's text as the document that is printed or saved for
// it ("<html><head></head><body><pre>", the text, "</pre></body></html>").
// False when the file could not be written.
bool writeStatisticsDocument(const std::string& text, const std::string& path);

}  // namespace vrb
