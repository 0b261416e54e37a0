/*
 * Runs the word-list page under the workbench's operation guard and a busy cursor. It checks the
 * project and the filter, loads the scanner when needed, and builds the table from the vocabulary,
 * the keywords or a filtered count, then passes it through wordListTable. Next it hands the table,
 * with settings derived from the options, to a writer chosen by the entry point. Finally it fills
 * the result with status, entry count, stop flag and heading. The export entry sorts and writes
 * rows; the build entries write the text and HTML forms.
 */
#include "wordlist/word_list_run.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "alphabet/code_pages.h"
#include "wordlist/word_key_reader.h"
#include "wordlist/word_list_export.h"
#include "workbench.h"

namespace vrb {

namespace {

WordListSettings writeSettings(const Workbench& bench, const WordListRunSettings& s) {
    const Project& project = bench.project();
    WordListSettings w;
    w.order = s.order;
    w.layout = s.layout;
    w.frequencies = s.frequencies;
    w.separator = s.options.sepWordlist;
    w.width = wordListWidth(s.options.wordlistWidth);
    // The stored width is a number from a file, and it sizes every column:
    // it is held to what the words themselves need. A width up to the line
    // width is taken as it is (a word of the text may have left the list).
    const Vocabulary& v = project.vocabulary;
    std::size_t longest = 0;
    for (const std::string& word : v.words) longest = std::max(longest, word.size());
    for (const std::string& word : v.selection.words) longest = std::max(longest, word.size());
    // For example, with a longest word of 12 and a width of 80, a stored 200 becomes 80, a stored
    // 50 stays 50 and a negative value becomes 0.
    const int64_t bound = std::max<int64_t>(static_cast<int64_t>(longest), w.width);
    w.longestWord = static_cast<int>(std::clamp<int64_t>(v.maxwordwidth, 0, bound));
    w.charsetName = charsetName(project.rules.charset);
    return w;
}

// Everything before the writing; on Done `table` holds the table to write.
PageRunStatus prepareTable(Workbench& bench, const WordListRunSettings& s, WordTable& table,
                           bool& stopped) {
    if (!bench.hasProject()) return PageRunStatus::NoProject;
    // A bad filter ends the run before any reading.
    if (s.source == WordListSource::Filtered &&
        !prepareFilter(s.filterText, bench.filters(), bench.host())) {
        return PageRunStatus::BadFilter;
    }
    // Loading here lets a scanner failure be reported as NoScanner before any table is built.
    if (s.invert || s.source == WordListSource::Filtered) {
        // Both read words with the project's scanner.
        const Scanner& scanner = bench.scanner();
        if (!bench.automaton().loadProgram(scanner.program, scanner.classTables, bench.host()))
            return PageRunStatus::NoScanner;
    }
    table = wordListRunTable(bench, s, &stopped);
    return PageRunStatus::Done;
}

WordListRunResult finish(Workbench& bench, const WordListRunSettings& s, WordTable& table,
                         bool stopped, bool written) {
    const Vocabulary& v = bench.project().vocabulary;
    WordListRunResult r;
    // A failed write still reports the entry count and heading; only the status differs.
    r.status = written ? PageRunStatus::Done : PageRunStatus::CannotWrite;
    r.entries = static_cast<int64_t>(table.size());
    r.stopped = stopped;
    r.heading = wordListHeading(s.source, r.entries, static_cast<int64_t>(v.size()),
                                static_cast<int64_t>(v.selection.size()));
    return r;
}

}  // namespace

WordTable wordListRunTable(Workbench& bench, const WordListRunSettings& s, bool* stopped) {
    const Vocabulary& v = bench.project().vocabulary;
    WordTable source;
    if (s.source == WordListSource::Filtered) {
        FilteredCountSettings fs;
        fs.referenceLetters = s.referenceLetters;
        fs.directory = s.directory;
        fs.indexPath = s.indexPath;
        fs.stop = s.stop;
        FilteredCount count = countFilteredWords(bench, fs);
        // stopped may be null. Only the filtered count can end early, so the other sources report
        // false.
        if (stopped) *stopped = count.stopped;
        source = std::move(count.table);
    } else {
        if (stopped) *stopped = false;
        source = s.source == WordListSource::KeyWords ? wordTableFromKeywords(v.selection)
                                                      : wordTableFromVocabulary(v);
    }
    // The key reader is made after prepareTable has loaded the automaton for inverted and filtered
    // runs.
    return wordListTable(std::move(source), s.invert, makeWordKeyReader(bench));
}

namespace {

// The steps every word list run shares; write puts the sorted table out and
// tells whether it was written.
template <class Write>
WordListRunResult runWordList(Workbench& bench, const WordListRunSettings& s, Write write) {
    WordListRunResult r;
    OperationGuard operation(bench);
    // Another workbench operation holds the guard, so Busy is returned without touching the
    // project.
    if (!operation.held()) {
        r.status = PageRunStatus::Busy;
        return r;
    }
    BusyCursor busy(bench.host());
    WordTable table;
    bool stopped = false;
    r.status = prepareTable(bench, s, table, stopped);
    // NoProject, BadFilter and NoScanner return here, and nothing is written.
    if (r.status != PageRunStatus::Done) return r;
    const bool written = write(table, writeSettings(bench, s));
    return finish(bench, s, table, stopped, written);
}

}  // namespace

WordListRunResult ExportWordList(Workbench& bench, const WordListRunSettings& s,
                                 std::ostream& out, ExportFormat format) {
    return runWordList(bench, s, [&](WordTable& table, const auto& settings) {
        // Export sorts the table itself, as WriteWordList does for the text forms. The automaton
        // is loaded again because plain unfiltered runs never loaded it and the key reader runs on
        // it for every row.
        if (!table.empty()) SortWordTable(table, 0, static_cast<int>(table.size()) - 1, s.order);
        const Scanner& scanner = bench.scanner();
        if (!bench.automaton().loadProgram(scanner.program, scanner.classTables, bench.host()))
            return false;
        (void)settings;
        // The font encoding's code page decides whether lengths count bytes or UTF-8 characters.
        return writeWordListRows(table, s.order, s.invert, makeWordKeyReader(bench),
                                 bench.project().rules.fontencoding, out, format);
    });
}

WordListRunResult BuildWordList(Workbench& bench, const WordListRunSettings& s, std::ostream* plain,
                                std::ostream* html) {
    return runWordList(bench, s, [&](WordTable& table, const auto& settings) {
        WriteWordList(table, settings, plain, html);
        // A null stream counts as written. A stream left bad by the writing makes the status
        // CannotWrite.
        return (!plain || plain->good()) && (!html || html->good());
    });
}

WordListRunResult BuildWordList(Workbench& bench, const WordListRunSettings& s,
                                const std::string& plainPath, const std::string& htmlPath) {
    return runWordList(bench, s, [&](WordTable& table, const auto& settings) {
        return WriteWordListFiles(table, settings, plainPath, htmlPath);
    });
}

}  // namespace vrb
