// File > Save's rows for other programs: CSV, TSV and JSON Lines beside the
// page's own file types, on every page.
#pragma once

#include <string>

#include "pages/pages.h"

namespace vrb::gui {

class CollocatesPanel;

// Added to every Save dialog's wildcard.
inline constexpr const char* kRowsWildcard =
    "|CSV files (*.csv)|*.csv|TSV files (*.tsv)|*.tsv|JSON Lines files (*.jsonl)|*.jsonl";

// Whether path's extension (any case) names rows.
bool IsRowsPath(const std::string& path);

// Writes the rows of a page (see Pages::exportResults) or of the shown
// Collocates view to path, replaced only when complete; false when it
// could not be written.
bool SavePageRows(vrb::Pages& pages, vrb::ScriptPage page, vrb::StatisticsSubPage subPage,
                  const std::string& path);
bool SaveCollocateRows(const CollocatesPanel& panel, int codePage, const std::string& path);

}  // namespace vrb::gui
