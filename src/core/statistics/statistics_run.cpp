/*
 * Runs the Statistics page once. Under the workbench's operation guard and busy cursor, it picks a
 * frequency list by source and passes it to ComputeStatistics for the two sub-pages' texts. It
 * then fills the letter grids and their HTML from the project's rules and the vocabulary's letter
 * distribution. Every early return sets only the status and leaves the texts and grids empty.
 * writeStatisticsDocument wraps one sub-page's text as HTML in a file.
 */
#include "statistics/statistics_run.h"

#include <fstream>

#include "workbench.h"

namespace vrb {

StatisticsRunResult BuildStatistics(Workbench& bench, const StatisticsRunSettings& s) {
    StatisticsRunResult r;
    // The guard is taken before the project check, so a held slot reports Busy even when no
    // project is loaded.
    OperationGuard operation(bench);
    if (!operation.held()) {
        r.status = PageRunStatus::Busy;
        return r;
    }
    if (!bench.hasProject()) {
        r.status = PageRunStatus::NoProject;
        return r;
    }
    BusyCursor busy(bench.host());
    const Project& project = bench.project();
    const Vocabulary& v = project.vocabulary;

    std::vector<int32_t> frequencies;
    switch (s.source) {
        case StatisticsSource::Filtered: {
            if (!prepareFilter(s.filterText, bench.filters(), bench.host())) {
                r.status = PageRunStatus::BadFilter;
                return r;
            }
            FilteredCountSettings fs;
            fs.referenceLetters = s.referenceLetters;
            fs.directory = s.directory;
            fs.indexPath = s.indexPath;
            fs.stop = s.stop;
            FilteredCount count = countFilteredWords(bench, fs);
            if (!count.scannerLoaded) {
                r.status = PageRunStatus::NoScanner;
                return r;
            }
            r.stopped = count.stopped;
            frequencies = std::move(count.table.frequencies);
            break;
        }
        case StatisticsSource::KeyWords:
            frequencies = v.selection.frequencies;
            break;
        case StatisticsSource::All:
            frequencies = v.frequencies;
            break;
    }
    // The count is taken here, before the move into ComputeStatistics empties frequencies.
    r.types = static_cast<int64_t>(frequencies.size());
    r.texts = ComputeStatistics(std::move(frequencies), s.source, static_cast<int64_t>(v.size()),
                                v.wordcount);
    r.letters = FillLetterGrids(project.rules.capital, project.rules.smaller, project.rules.others,
                                v.distribution);
    r.letterHtml = LetterFrequencyHtml(r.letters, project.rules.charset);
    return r;
}

bool writeStatisticsDocument(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << statisticsTextHtml(text);
    out.close();
    // close() flushes the stream first, so a write error during that flush still shows in fail().
    return !out.fail();
}

}  // namespace vrb
