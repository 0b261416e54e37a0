/*
 * Holds the state behind the Concordance, Word List and Statistics pages and runs their builds
 * against the workbench's project. ResultRows splits a saved results document into rows for
 * display and copying. Pages keeps the project path, the reference letters, the page settings, and
 * flags that say which results exist in its scratch files. Each run copies page settings into a
 * request or settings struct, hands it to the runner or builder, then records what was made. The
 * reset methods remove scratch files so old results are not reported as made. PagesScriptActions
 * drives the same Pages methods for a script and records failures.
 */
#include "pages/pages.h"

#include "index/text_index.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "file_replace.h"
#include "pages/project_keywords_file.h"
#include "statistics/statistics_run.h"
#include "wordlist/word_list_run.h"

namespace vrb {

namespace fs = std::filesystem;

// Maps a character to its reference template key. Lowercase letters fold to uppercase, and
// uppercase letters and the five symbols are kept. Anything else gives 0; for example, 'b' becomes
// 'B' and '1' gives 0.
char referenceFieldKey(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::islower(u)) return static_cast<char>(std::toupper(u));
    if (std::isupper(u)) return c;
    if (c == '#' || c == '$' || c == '%' || c == '@' || c == '~') return c;
    return 0;
}

// Fails on texts longer than kMaxCitationTemplate or on the first character without a key. On
// failure out keeps the keys converted so far: "ab1" leaves "AB", and an overlong text leaves it
// empty.
bool referenceFieldText(const std::string& text, std::string& out) {
    out.clear();
    if (text.size() > kMaxCitationTemplate) return false;
    for (char c : text) {
        const char k = referenceFieldKey(c);
        if (k == 0) return false;
        out += k;
    }
    return true;
}

namespace {

// Headings the pages show when no results are loaded.
constexpr const char* kWordListHeading = "Word List:";
constexpr const char* kProfileHeading = "Word Frequency Profile";
constexpr const char* kStatisticsHeading = " ";

}  // namespace

// ---- ResultRows ----

void ResultRows::clear() {
    rows_.clear();
    starts_.clear();
}

bool ResultRows::read(const std::string& path) {
    clear();
    // Opened at the end so tellg gives the file size for a single read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return false;
    // The whole document at once: a common word's concordance is a hundred
    // megabytes, too slow to read a byte at a time.
    std::string document(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    // A short read returns false with no rows, since clear() has already run.
    if (!in.read(document.data(), static_cast<std::streamsize>(document.size()))) return false;
    // The document size is an upper bound, because dropping markup lines and break tags only
    // shrinks the text.
    rows_.reserve(document.size());

    // Rows are written straight into rows_; the open row begins at rowStart.
    std::size_t rowStart = 0;
    auto append = [this](std::string_view text) {
        // "</BR>" marks nothing of its own; htmlToText drops it too.
        for (std::size_t at; (at = text.find("</BR>")) != std::string_view::npos;) {
            rows_.append(text.substr(0, at));
            text.remove_prefix(at + 5);
        }
        rows_.append(text);
    };
    // Rows are stored back to back with no separator in rows_, so markup() finds a row's end from
    // the next row's start.
    auto endRow = [this, &rowStart] {
        starts_.push_back(rowStart);
        rowStart = rows_.size();
    };
    const std::string_view all(document);
    std::size_t pos = 0;
    while (pos < all.size()) {
        // CR LF, LF and CR end a line.
        std::size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end;
        if (pos < all.size() && all[pos] == '\r') ++pos;
        // A CR is consumed, then an LF only if it follows that CR or is itself the line end. So
        // "a\r\nb" gives lines "a" and "b", while "a\n\nb" gives "a", "" and "b".
        if (pos < all.size() && all[pos] == '\n' && (pos == end || all[end] == '\r')) ++pos;
        // Nothing after the closing HTML tag line is read.
        if (line.substr(0, 7) == "</HTML>") break;
        // Lines accepted by isResultsMarkupLine add no text to any row.
        if (isResultsMarkupLine(line)) continue;
        // Each "<BR>" closes a row. Lines are joined without a separator, so a row runs on across
        // lines until a break tag.
        for (std::size_t hit; (hit = line.find("<BR>")) != std::string_view::npos;) {
            append(line.substr(0, hit));
            endRow();
            line.remove_prefix(hit + 4);
        }
        append(line);
    }
    // A final row without a closing "<BR>" is kept only if it has text.
    if (rows_.size() > rowStart) endRow();
    return true;
}

std::string_view ResultRows::markup(std::size_t row) const {
    // row must be below size(), because starts_ is indexed without a check.
    const std::size_t begin = starts_[row];
    const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : rows_.size();
    return std::string_view(rows_).substr(begin, end - begin);
}

std::string ResultRows::text(std::size_t first, std::size_t last) const {
    std::string out;
    // A last past the end is clipped, and first greater than last gives an empty string; each row
    // is converted to text and ends with a newline.
    for (std::size_t row = first; row <= last && row < size(); ++row) {
        out += htmlLineToText(std::string(markup(row)));
        out += '\n';
    }
    return out;
}

Pages::Pages(Workbench& bench, ScratchPaths scratch) : bench_(bench), scratch_(std::move(scratch)) {
    // Sets the heading directly instead of calling resetWordListPage, so existing scratch files
    // are not removed at construction.
    wordListHeading_ = kWordListHeading;
    resetStatisticsPage();
}

namespace {

bool writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failed open, write or final flush all give false.
    return static_cast<bool>(out);
}

}  // namespace

// ---- the project ----

void Pages::resetPages() {
    // Resets the Concordance controls, empties the key box and restores the citation template to
    // the project's reference letters, then drops every page's results.
    resetConcordancePage();
    ConcordancePage& c = concordancePage;
    c.keyText.clear();
    c.citationTemplate = referenceLetters_;
    clearResults();
}

void Pages::clearResults() {
    clearConcordanceResults();
    resetWordListPage();
    resetStatisticsPage();
}

void Pages::clearConcordanceResults() {
    concordanceStatus_ = " ";
    concordanceMade_ = false;
    std::error_code ec;
    // Removal errors go into ec and are ignored; a missing file is not a failure.
    fs::remove(scratch_.concordanceResults, ec);
}

void Pages::resetWordListPage() {
    std::error_code ec;
    fs::remove(scratch_.wordListText, ec);
    fs::remove(scratch_.wordListHtml, ec);
    wordListMade_ = false;
    wordListHeading_ = kWordListHeading;
}

void Pages::resetStatisticsPage() {
    statistics_ = StatisticsTexts{};
    statistics_.profileHeading = kProfileHeading;
    statistics_.statisticsHeading = kStatisticsHeading;
    letterGrids_ = LetterGrids{};
}

void Pages::clearStatisticsDisplays() {
    // Keeps the Statistics heading across the reset, while the other statistics texts and the
    // letter grids are cleared.
    const std::string heading = statistics_.statisticsHeading;
    resetStatisticsPage();
    statistics_.statisticsHeading = heading;
}

bool Pages::openProject(const std::string& path) {
    ProjectActivation a = bench_.openProject(path);
    // The host's progress display is ended whether or not the open succeeded.
    host().progressDone();
    // On failure the previous project path and reference letters stay.
    if (!a.ok) return false;
    projectPath_ = path;
    referenceLetters_ = a.referenceLetters;
    return true;
}

bool Pages::commit(const ProjectDescription& description) {
    // A description that fails validation changes nothing. After a commit, the path and letters
    // are updated even when a.ok is false.
    if (!bench_.validateProject(description)) return false;
    ProjectActivation a = bench_.commitProject(description);
    host().progressDone();
    projectPath_ = description.projectPath;
    referenceLetters_ = a.referenceLetters;
    return a.ok;
}

bool Pages::saveProject(const std::string& path, const std::string& os) {
    if (!bench_.saveProject(path, os)) return false;
    projectPath_ = path;
    return true;
}

std::string Pages::projectDirectory() const {
    // Empty without a project path; otherwise the parent of the absolute path. With a current
    // directory of /w, "p/x.vrb" gives "/w/p".
    if (projectPath_.empty()) return std::string();
    std::error_code ec;
    fs::path p = fs::absolute(projectPath_, ec);
    return p.parent_path().string();
}

bool Pages::isProjectInput(const std::string& path) const {
    std::vector<std::string> inputs;
    if (!projectPath_.empty()) {
        // The project file, its text index and its keywords file count as inputs only when a
        // project path is set. The project's text files always count, resolved against the project
        // folder.
        inputs = {projectPath_, textIndexPath(projectPath_), projectKeywordsPath(projectPath_)};
    }
    for (const std::string& f : bench_.project().files)
        inputs.push_back(ConcordanceReader::resolveFileName(f, projectDirectory()));
    std::error_code ec;
    // Each input matches by sameFile or by canonical path after links are followed. If path cannot
    // be canonicalized, only sameFile is tried.
    const fs::path real = fs::weakly_canonical(resolveFileLinks(path), ec);
    for (const std::string& input : inputs) {
        std::error_code ic;
        if (sameFile(path, input)) return true;
        if (!ec && fs::weakly_canonical(input, ic) == real && !ic) return true;
    }
    return false;
}

// ---- the Concordance page ----

void Pages::resetConcordancePage() {
    ConcordancePage& c = concordancePage;
    c.keyChoice = "Keys";
    c.modifier = "prefix";
    c.keyWords = false;
    c.savedExact = false;
    c.exact = c.savedExact;
    // The reset enables the key box, so the keys table is no longer in use.
    c.useKeysTable = false;
    c.indexMode = false;
    c.sortOrder = KwicSortOrder::AsItOccurs;
    concordanceStatus_ = " ";
}

void Pages::selectKeyWords() {
    ConcordancePage& c = concordancePage;
    // Exact is saved only when KeyWords was off, so a repeated selection does not replace the
    // saved value with the forced one.
    if (!c.keyWords) c.savedExact = c.exact;
    c.keyWords = true;
    // While KeyWords is selected, Exact is forced to the opposite of the project's merge-capitals
    // rule.
    c.exact = !bench_.project().rules.mergecapitals;
}

void Pages::selectModifier(const std::string& modifier) {
    ConcordancePage& c = concordancePage;
    c.modifier = modifier;
    // Leaving KeyWords restores the Exact value saved when it was selected.
    if (c.keyWords) c.exact = c.savedExact;
    c.keyWords = false;
}

void Pages::setExact(bool exact) {
    concordancePage.exact = exact;
    concordancePage.savedExact = exact;
}

ConcordanceControls Pages::concordanceControls() const {
    const ConcordancePage& c = concordancePage;
    ConcordanceControls s;
    // KeyWords and the keys table can apply together; each only switches off its own controls, and
    // everything else keeps the ConcordanceControls defaults.
    if (c.keyWords) {
        s.keyBox = false;
        s.exact = false;
        s.editKeysTable = false;
        s.useKeysTable = false;
    }
    if (c.useKeysTable) {
        s.keyBox = false;
        s.keyWordsAndModifiers = false;
        s.lockShown = true;
    }
    return s;
}

std::string Pages::modeLabel() const {
    return concordancePage.indexMode ? "Index:" : "Concordance:";
}

ConcordanceResult Pages::runConcordance(ConcordanceKind kind) {
    return runConcordance(kind, nullptr);
}

ConcordanceResult Pages::exportConcordance(ConcordanceKind kind, std::ostream& out,
                                           ExportFormat format, bool keepLineEnds, int shard) {
    ConcordanceRequest rows;
    rows.exportTo = &out;
    rows.exportFormat = format;
    rows.exportLineEnds = keepLineEnds;
    rows.exportShard = shard;
    return runConcordance(kind, &rows);
}

ConcordanceResult Pages::runConcordance(ConcordanceKind kind,
                                        const ConcordanceRequest* exportRows) {
    // A run already in progress returns Busy without touching the page state.
    if (runner_.running()) {
        ConcordanceResult busy;
        busy.status = ConcordanceRunStatus::Busy;
        return busy;
    }
    const ConcordancePage& p = concordancePage;
    ConcordanceRequest request;
    request.keyText = p.keyText;
    request.keyChoice = p.keyChoice;
    request.modifier = p.modifier;
    request.exact = p.exact;
    // KeyWords takes precedence over the keys table, which takes precedence over the key box.
    request.source = p.keyWords ? KeySource::KeyWords
                                : (p.useKeysTable ? KeySource::KeysTable : KeySource::KeyBox);
    request.kind = kind;
    request.indexMode = p.indexMode;
    request.sortOrder = p.sortOrder;
    request.citationTemplate = p.citationTemplate.substr(0, kMaxCitationTemplate);
    request.filtered = selection.filtered;
    request.filterText = selection.filterText;
    request.options = bench_.options();
    request.options.transcode = bench_.transcodes();
    request.wordOrder = selection.wordOrder;
    request.invert = selection.invert;
    request.resultsPath = scratch_.concordanceResults;
    request.workPath = scratch_.concordanceWork;
    request.projectDirectory = projectDirectory();
    request.useIndex = useIndex_;
    request.textCopyFd = textCopyFd_;
    request.keepDocument = keepDocument_;
    if (!projectPath_.empty()) request.indexPath = textIndexPath(projectPath_);
    if (exportRows) {
        request.exportTo = exportRows->exportTo;
        request.exportFormat = exportRows->exportFormat;
        request.exportLineEnds = exportRows->exportLineEnds;
        request.exportShard = exportRows->exportShard;
        // Exports pass -1 as the text copy descriptor in place of textCopyFd_.
        request.textCopyFd = -1;
    }

    ConcordanceSession session{bench_.project(),
                               bench_.scanner(),
                               bench_.automaton(),
                               bench_.filters(),
                               bench_.keysTable(),
                               bench_.host(),
                               stop_};
    ConcordanceResult result = runner_.run(request, session);
    host().progressDone();
    // Exports leave the status text, the made flag and the last kind unchanged.
    if (exportRows) return result;
    // An empty summary keeps the previous status text.
    if (!result.summary.empty()) concordanceStatus_ = result.summary;
    if (result.status == ConcordanceRunStatus::Done) {
        concordanceMade_ = true;
        lastKind_ = kind;
    }
    return result;
}

bool Pages::hasConcordanceResults() const {
    std::error_code ec;
    // Needs both a completed run since the last reset and the results file still on disk.
    return concordanceMade_ && fs::is_regular_file(scratch_.concordanceResults, ec);
}

// ---- the Word List page ----

WordListRunResult Pages::runWordList() {
    if (!bench_.hasProject()) {
        WordListRunResult none;
        none.status = PageRunStatus::NoProject;
        return none;
    }
    const WordListRunSettings settings = wordListRunSettings();
    WordListRunResult r =
        BuildWordList(bench_, settings, scratch_.wordListText, scratch_.wordListHtml);
    host().progressDone();
    if (!r.heading.empty()) wordListHeading_ = r.heading;
    if (r.status == PageRunStatus::Done) wordListMade_ = true;
    return r;
}

WordListRunSettings Pages::wordListRunSettings() {
    WordListRunSettings settings;
    // A filtered selection takes precedence over the page's KeyWords option.
    settings.source = selection.filtered      ? WordListSource::Filtered
                      : wordListPage.keyWords ? WordListSource::KeyWords
                                              : WordListSource::All;
    settings.filterText = selection.filterText;
    settings.referenceLetters = concordancePage.citationTemplate;
    settings.directory = projectDirectory();
    if (!projectPath_.empty()) settings.indexPath = textIndexPath(projectPath_);
    settings.order = selection.wordOrder;
    settings.invert = selection.invert;
    settings.layout = wordListPage.layout;
    settings.frequencies = wordListPage.frequencies;
    settings.options = bench_.options();
    settings.options.transcode = bench_.transcodes();
    settings.stop = &stop_;
    // stop_ is cleared here and its address passed in settings, so a stop request during the build
    // can reach it.
    stop_ = false;
    return settings;
}

// ---- the Statistics page ----

StatisticsRunResult Pages::runStatistics() {
    if (!bench_.hasProject()) {
        StatisticsRunResult none;
        none.status = PageRunStatus::NoProject;
        return none;
    }
    StatisticsRunSettings settings;
    settings.source = selection.filtered        ? StatisticsSource::Filtered
                      : statisticsPage.keyWords ? StatisticsSource::KeyWords
                                                : StatisticsSource::All;
    settings.filterText = selection.filterText;
    settings.referenceLetters = concordancePage.citationTemplate;
    settings.directory = projectDirectory();
    if (!projectPath_.empty()) settings.indexPath = textIndexPath(projectPath_);
    settings.stop = &stop_;
    stop_ = false;
    StatisticsRunResult r = BuildStatistics(bench_, settings);
    host().progressDone();
    // Runs that do not finish keep the previous statistics texts and letter grids.
    if (r.status == PageRunStatus::Done) {
        statistics_ = r.texts;
        letterGrids_ = r.letters;
    }
    return r;
}

// ---- Save, Print and Preview ----

RtfSettings Pages::rtfSettings(const PageSettings& page) const {
    RtfSettings rtf;
    rtf.face = bench_.project().rules.fontname;
    rtf.charset = bench_.project().rules.charset;
    rtf.page = page;
    return rtf;
}

SaveStatus Pages::saveResults(ScriptPage page, StatisticsSubPage subPage, const std::string& path,
                              const PageSettings& settings) {
    const RtfSettings rtf = rtfSettings(settings);
    switch (page) {
        case ScriptPage::Concordance:
            return saveConcordanceResults(scratch_.concordanceResults, path, rtf, host());
        case ScriptPage::WordList:
            // Word List saving requires a completed run since the last reset.
            if (!wordListMade_) return SaveStatus::NoResults;
            return saveWordListResults(scratch_.wordListText, path, rtf, host());
        case ScriptPage::Statistics:
            switch (subPage) {
                case StatisticsSubPage::WordProfile:
                    return saveStatisticsText(statistics_.profileText, path, rtf, host());
                case StatisticsSubPage::ProjectStatistics:
                    return saveStatisticsText(statistics_.statisticsText, path, rtf, host());
                case StatisticsSubPage::LetterFrequencies:
                    return saveLetterFrequencies(letterGrids_, path, rtf, host());
            }
    }
    // Reached only with enum values outside the listed cases.
    return SaveStatus::NoResults;
}

std::string Pages::printDocument(ScriptPage page, StatisticsSubPage subPage) {
    std::error_code ec;
    switch (page) {
        case ScriptPage::Concordance:
            // Concordance and Word List print their scratch files as they are; an absent file
            // gives an empty path.
            return fs::is_regular_file(scratch_.concordanceResults, ec)
                       ? scratch_.concordanceResults
                       : std::string();
        case ScriptPage::WordList:
            return fs::is_regular_file(scratch_.wordListHtml, ec) ? scratch_.wordListHtml
                                                                  : std::string();
        case ScriptPage::Statistics:
            break;
    }
    // Statistics documents are rewritten into the one statisticsPrint file on each call, so each
    // print replaces the last one.
    bool written = false;
    switch (subPage) {
        case StatisticsSubPage::WordProfile:
            written = writeStatisticsDocument(statistics_.profileText, scratch_.statisticsPrint);
            break;
        case StatisticsSubPage::ProjectStatistics:
            written = writeStatisticsDocument(statistics_.statisticsText, scratch_.statisticsPrint);
            break;
        case StatisticsSubPage::LetterFrequencies: {
            const std::string html =
                LetterFrequencyHtml(letterGrids_, bench_.project().rules.charset);
            written = writeTextFile(scratch_.statisticsPrint, html);
            break;
        }
    }
    return written ? scratch_.statisticsPrint : std::string();
}

// ---- PagesScriptActions ----

void PagesScriptActions::selectKeyWords() {
    pages_.selectKeyWords();
}

void PagesScriptActions::makeConcordance(ScriptConcordance kind) {
    // Without a project the request is skipped and concordanceMade is not called.
    if (!pages_.bench().hasProject()) return;
    const ConcordanceResult r = pages_.runConcordance(
        kind == ScriptConcordance::Kwic ? ConcordanceKind::Kwic : ConcordanceKind::Line);
    concordanceMade(r);
}

void PagesScriptActions::makeWordList() {
    const WordListRunResult r = pages_.runWordList();
    // Only CannotWrite counts as a script failure; NoProject and other statuses pass silently.
    if (r.status == PageRunStatus::CannotWrite) {
        failed_ = true;
        saveFailed(pages_.scratch().wordListText);
    }
}

void PagesScriptActions::makeStatistics() {
    pages_.runStatistics();
}

void PagesScriptActions::saveResults(ScriptPage page, StatisticsSubPage subPage,
                                     const std::string& path) {
    // Without a project there is no project folder and nothing to save.
    if (!pages_.bench().hasProject()) return;
    // The chosen statistics sub-page is also recorded on the page.
    if (page == ScriptPage::Statistics) pages_.statisticsSubPage = subPage;
    // Refuses to write over the project file, its index, its keywords file or any of its text
    // files.
    if (pages_.isProjectInput(path)) {
        failed_ = true;
        saveRefused(path);
        return;
    }
    // Only WriteFailed marks the script as failed; NoResults is not treated as an error.
    if (pages_.saveResults(page, subPage, path) == SaveStatus::WriteFailed) {
        failed_ = true;
        saveFailed(path);
    }
}

}  // namespace vrb
