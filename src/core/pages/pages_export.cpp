// The pages' results as rows for other programs.
#include <fstream>

#include "file_replace.h"
#include "pages/pages.h"
#include "statistics/statistics_export.h"
#include "wordlist/word_list_export.h"

namespace vrb {

// Without a project this returns NoProject at once and writes nothing. Otherwise the run uses the
// same settings the page's own run takes, and the host is told its progress is done whatever the
// run's status.
WordListRunResult Pages::exportWordList(std::ostream& out, ExportFormat format) {
    if (!bench_.hasProject()) {
        WordListRunResult none;
        none.status = PageRunStatus::NoProject;
        return none;
    }
    WordListRunResult r = ExportWordList(bench_, wordListRunSettings(), out, format);
    host().progressDone();
    return r;
}

SaveStatus Pages::exportResults(ScriptPage page, StatisticsSubPage subPage, std::ostream& out,
                                ExportFormat format) {
    // The project's font encoding, which the statistics row writers are given so that they can
    // read the page's texts.
    const int codePage = bench_.project().rules.fontencoding;
    bool written = false;
    switch (page) {
        case ScriptPage::Concordance: {
            if (!hasConcordanceResults()) return SaveStatus::NoResults;
            // The export repeats the button of the last run that wrote the results document. A run
            // that was stopped, or did not end Done, counts as not written.
            const ConcordanceResult r = exportConcordance(lastConcordanceKind(), out, format);
            written = r.status == ConcordanceRunStatus::Done && !r.stopped;
            break;
        }
        case ScriptPage::WordList:
            // A word list must have been made once; the list is then made again with the current
            // settings rather than copied from the scratch files.
            if (!wordListMade_) return SaveStatus::NoResults;
            written = exportWordList(out, format).status == PageRunStatus::Done;
            break;
        case ScriptPage::Statistics:
            switch (subPage) {
                case StatisticsSubPage::WordProfile:
                    written = writeProfileRows(statistics_.profileText, codePage, out, format);
                    break;
                case StatisticsSubPage::ProjectStatistics:
                    written =
                        writeStatisticsRows(statistics_.statisticsText, codePage, out, format);
                    break;
                case StatisticsSubPage::LetterFrequencies:
                    written = writeLetterRows(letterGrids_, codePage, out, format);
                    break;
            }
            break;
    }
    // Flushing before the stream is tested makes buffered write errors count. The result is Saved
    // only when the writer succeeded and out is still good.
    out.flush();
    return written && out ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

SaveStatus Pages::exportResults(ScriptPage page, StatisticsSubPage subPage,
                                const std::string& path) {
    // The extension is what follows the last '.', and only when that dot comes after the last '/'.
    // For example, "dir.v2/rows" is NotSaved, while "rows.CSV" passes "CSV" to
    // exportFormatFromName.
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    ExportFormat format = ExportFormat::Csv;
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        !exportFormatFromName(std::string_view(path).substr(dot + 1), format)) {
        return SaveStatus::NotSaved;
    }
    FileReplacement target(&host());
    if (!target.open(path)) return SaveStatus::WriteFailed;
    std::ofstream out(target.path(), std::ios::binary | std::ios::trunc);
    if (!out) return SaveStatus::WriteFailed;
    const SaveStatus status = exportResults(page, subPage, out, format);
    // Closing first makes the final flush part of the check below. On any failure commit is
    // skipped, so path is not replaced.
    out.close();
    if (status != SaveStatus::Saved) return status;
    return out && target.commit() ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

}  // namespace vrb
