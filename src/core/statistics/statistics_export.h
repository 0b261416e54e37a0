// The Statistics page's three sub-pages as rows for other programs
// (export/row_writer.h), from what the sub-pages show:
//   Word Profile: frequency, words, cumulative_vocabulary,
//     cumulative_word_count, percentage_vocabulary, percentage_word_count;
//   Project Statistics: name, value (a number where the line gives one);
//   Letter Frequencies: letter, code (its character's number), count,
//     percentage (of the letters, or of the non-letters, counted), kind
//     ("letter" or "non-letter").
// Each returns false when out failed.
#pragma once

#include <ostream>
#include <string>

#include "export/row_writer.h"
#include "statistics/letter_frequencies.h"

namespace vrb {

bool writeProfileRows(const std::string& profileText, int codePage, std::ostream& out,
                      ExportFormat format);
bool writeStatisticsRows(const std::string& statisticsText, int codePage, std::ostream& out,
                         ExportFormat format);
bool writeLetterRows(const LetterGrids& grids, int codePage, std::ostream& out,
                     ExportFormat format);

}  // namespace vrb
