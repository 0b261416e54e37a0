/*
 * Decides from a path's extension whether a save is a rows export, and writes the rows of a page
 * or of the shown Collocates view. The Collocates writer goes through a FileReplacement, so the
 * target is replaced only when the whole file has been written and committed.
 */
#include "app/save_rows.h"

#include <wx/notebook.h>

#include <fstream>

#include "analysis/analysis_export.h"
#include "collocates/collocates_panel.h"
#include "file_replace.h"

namespace vrb::gui {

namespace {

bool formatOf(const std::string& path, vrb::ExportFormat& format) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name, so "/a.b/report" has no extension and
    // is not rows.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return vrb::exportFormatFromName(std::string_view(path).substr(dot + 1), format);
}

}  // namespace

bool IsRowsPath(const std::string& path) {
    vrb::ExportFormat format;
    return formatOf(path, format);
}

bool SavePageRows(vrb::Pages& pages, vrb::ScriptPage page, vrb::StatisticsSubPage subPage,
                  const std::string& path) {
    return pages.exportResults(page, subPage, path) != vrb::SaveStatus::WriteFailed;
}

bool SaveCollocateRows(const CollocatesPanel& panel, int codePage, const std::string& path) {
    vrb::ExportFormat format;
    if (!formatOf(path, format)) return false;
    const bool clusters = panel.Views()->GetCurrentPage() == panel.Clusters();
    vrb::FileReplacement target;
    if (!target.open(path)) return false;
    std::ofstream out(target.path(), std::ios::binary | std::ios::trunc);
    const bool written =
        clusters
            ? vrb::writeClusterRows(panel.Clusters()->Result().rows, codePage, out, format)
            : vrb::writeCollocateRows(panel.Collocates()->Result().rows, codePage, out, format);
    out.close();
    // The writer's result and the stream's state after close must both hold before commit replaces
    // the target.
    return written && out && target.commit();
}

}  // namespace vrb::gui
