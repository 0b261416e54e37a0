// The word list as rows for other programs (export/row_writer.h): one row
// per word of the list in the list's order, with the columns
//   word, frequency, rank (the row's place, from 1), length (characters),
//   collation_key (the key the word order compares: four-digit codes),
//   sort_key (orders the rows as the list does).
// For the alphabetic orders the sort key is the collation key (complemented
// for the descending order), so that the lists of two parts of a corpus,
// merged and sorted by it, stand in the whole corpus's order; the frequency
// and length orders put the padded number first.
#pragma once

#include <ostream>

#include "export/row_writer.h"
#include "wordlist/word_list_run.h"

namespace vrb {

// The rows of a sorted table (order and invert as the run sorted it); read
// gives each word's collation key; false when out failed.
bool writeWordListRows(const WordTable& table, int order, bool invert, const WordKeyReader& read,
                       int codePage, std::ostream& out, ExportFormat format);

// The word-list run of BuildWordList with the rows written to out instead
// of the text and HTML forms.
WordListRunResult ExportWordList(Workbench& bench, const WordListRunSettings& settings,
                                 std::ostream& out, ExportFormat format);

}  // namespace vrb
