/*
 * Runs the command-line counterpart of the desktop, where a Desk holds the bench's project state,
 * a scratch folder and the page and selection settings, and carries out script actions. Opening a
 * project or committing a text file goes through the bench, then resetPages clears earlier results
 * and page settings before the citation template is taken from the project's reference letters.
 * Concordance, word list and statistics runs turn the page settings into run settings, clear the
 * host's progress display afterwards and keep their results for saveResults. Options come from the
 * stored options file with --option overrides laid over them, and failures are reported on stderr
 * and recorded in failed_.
 */
#include "desk.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "alphabet/alphabet_file.h"
#include "alphabet/code_pages.h"
#include "options/options.h"
#include "output/save_results.h"
#include "statistics/statistics_run.h"
#include "wordlist/word_list_run.h"

namespace vrb::cli {

namespace fs = std::filesystem;

// ---- Scratch files ----

ScratchFiles::ScratchFiles() {
    // TMPDIR is used only when it is set and non-empty, otherwise /tmp; mkdtemp rewrites the
    // trailing XXXXXX in place, so it needs a writable NUL-terminated buffer rather than the
    // string's own data.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrb-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // If mkdtemp fails dir_ stays empty, which the destructor takes to mean there is nothing to
    // remove.
    if (mkdtemp(buffer.data()) != nullptr) dir_ = buffer.data();
}

ScratchFiles::~ScratchFiles() {
    if (dir_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ec);
}

// ---- Helpers ----

std::string operatingSystemText() {
    struct utsname u {};
    // When uname fails the fixed text "Linux" stands in; otherwise the system name and release are
    // joined by a space.
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

fs::path programFolder() {
    std::error_code ec;
    // /proc/self/exe links to the running executable; if the link cannot be read, the current
    // working directory is used instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

namespace {

// The stored options with the command line's values over them.
class OverlayStore : public OptionStore {
  public:
    explicit OverlayStore(const OptionStore& base) : base_(base) {}
    // A key written from the command line hides the stored value, and every other key falls
    // through to the base store.
    std::optional<std::string> read(const std::string& key) const override {
        auto it = values_.find(key);
        if (it != values_.end()) return it->second;
        return base_.read(key);
    }
    void write(const std::string& key, const std::string& value) override { values_[key] = value; }
    // Overrides live only in memory for this run, so nothing is written back and flush reports
    // success.
    bool flush() override { return true; }

  private:
    // Held by reference, so the base store must outlive the overlay, as the local store in
    // loadOptions does.
    const OptionStore& base_;
    std::map<std::string, std::string> values_;
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Spellings are matched case-insensitively, so "Yes" and "ON" become "1" and "off" becomes "0";
// anything else yields nullopt for the caller to report.
std::optional<std::string> boolText(const std::string& value) {
    const std::string v = lower(value);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return "1";
    if (v == "0" || v == "false" || v == "no" || v == "off") return "0";
    return std::nullopt;
}

}  // namespace

// ---- Desk ----

Desk::Desk(CliHost& host) : host_(host), bench_(host) {}

bool Desk::loadAlphabets(const std::string& path) {
    // An empty path means the library file beside the executable, and a missing default file is
    // not an error.
    fs::path library = path.empty() ? programFolder() / kAlphabetLibraryName : fs::path(path);
    std::error_code ec;
    if (path.empty() && !fs::exists(library, ec)) return true;  // the built-in alphabet serves
    // Only NotOpened and Refused count as failures; any other status returns true.
    AlphabetFileResult r = loadAlphabetFile(library, false, bench_.alphabets(), host_);
    if (r.status == AlphabetFileStatus::NotOpened) {
        std::fprintf(stderr, "vrb: cannot read the alphabet file %s\n", library.c_str());
        return false;
    }
    if (r.status == AlphabetFileStatus::Refused) {
        std::fprintf(stderr, "vrb: %s is not an alphabet file\n", library.c_str());
        return false;
    }
    return true;
}

bool Desk::loadOptions(const std::vector<std::string>& overrides, std::string& error) {
    IniOptionStore stored(defaultOptionsFile());
    OverlayStore store(stored);
    for (const std::string& o : overrides) {
        // When there is no '=', eq is npos and substr takes the whole text as the name; the check
        // below then rejects it.
        const std::size_t eq = o.find('=');
        const std::string name = o.substr(0, eq);
        const OptionSpec* spec = nullptr;
        // Names match case-insensitively, so "kdot=1" finds the spec named Kdot; if several specs
        // matched, the last one would be kept.
        for (const OptionSpec& s : optionSpecs())
            if (lower(name) == lower(s.name)) spec = &s;
        if (eq == std::string::npos || spec == nullptr) {
            error =
                "--option takes Name=Value with one of the names Kdot, Bold, Let, Repeated, "
                "Whole, Context, RefSep, OccFreq, CitRefs, LeadingZero, SepWordlist, "
                "WordlistWidth (got '" +
                o + "')";
            return false;
        }
        std::string value = o.substr(eq + 1);
        if (spec->type == OptionType::Bool) {
            std::optional<std::string> b = boolText(value);
            if (!b) {
                error = std::string("option ") + spec->name + " takes 0 or 1 (got '" + value + "')";
                return false;
            }
            value = *b;
        } else if (spec->type == OptionType::Int) {
            // Int values must be one to three decimal digits no greater than 100: "100" passes,
            // "101" and "1000" fail, and "" or "-1" fail the digit test, which also keeps atoi
            // away from overflow.
            bool digits = !value.empty() && value.size() <= 3;
            for (char c : value) digits = digits && c >= '0' && c <= '9';
            if (!digits || std::atoi(value.c_str()) > 100) {
                error = std::string("option ") + spec->name +
                        " takes a number from 0 to 100 (got '" + value + "')";
                return false;
            }
        }
        // The value is written under the spec's key, not under the name as typed, so later reads
        // by key find the override.
        store.write(spec->key, value);
    }
    // The bench's options are replaced by loading through the overlay, so overrides win over
    // stored values.
    bench_.options() = vrb::loadOptions(store);
    return true;
}

void Desk::resetPages() {
    // What opening or committing a project clears (the desktop's page reset
    // and display refresh).
    concordancePage.keyText.clear();
    concordancePage.keyChoice = "Keys";
    concordancePage.modifier = "prefix";
    concordancePage.keyWords = false;
    concordancePage.indexMode = false;
    concordancePage.sortOrder = KwicSortOrder::AsItOccurs;
    std::error_code ec;
    // Result files from an earlier project are deleted; errors, such as a file not existing, are
    // ignored.
    fs::remove(resultsPath(), ec);
    fs::remove(wordListTextPath(), ec);
    wordListMade_ = false;
    statistics_ = StatisticsTexts{};
    // The profile heading is set again after the statistics texts are reset to their defaults.
    statistics_.profileHeading = "Word Frequency Profile";
    letterGrids_ = LetterGrids{};
}

bool Desk::openProject(const std::string& path) {
    ProjectActivation a = bench_.openProject(path);
    host_.clearProgress();
    // On failure the previous project path and reference letters are kept.
    if (!a.ok) return false;
    projectPath_ = path;
    referenceLetters_ = a.referenceLetters;
    return true;
}

bool Desk::commit(const ProjectDescription& description) {
    // A description that fails validation returns before anything is committed; after a commit,
    // the path and letters are taken even when a.ok is false.
    if (!bench_.validateProject(description)) return false;
    ProjectActivation a = bench_.commitProject(description);
    host_.clearProgress();
    projectPath_ = description.projectPath;
    referenceLetters_ = a.referenceLetters;
    return a.ok;
}

bool Desk::saveProject(const std::string& path) {
    if (!bench_.saveProject(path, operatingSystemText())) return false;
    projectPath_ = path;
    return true;
}

std::string Desk::projectDirectory() const {
    if (projectPath_.empty()) return std::string();
    std::error_code ec;
    // A relative project path resolves against the current directory, and an empty one gives an
    // empty directory.
    fs::path p = fs::absolute(projectPath_, ec);
    return p.parent_path().string();
}

std::string Desk::projectFolder() const {
    return projectDirectory();
}

ConcordanceResult Desk::runConcordance(ConcordanceKind kind) {
    ConcordanceRequest request;
    const ConcordancePage& p = concordancePage;
    request.keyText = p.keyText;
    request.keyChoice = p.keyChoice;
    request.modifier = p.modifier;
    request.exact = p.exact;
    // Key Words takes precedence over the keys table, and the keys table over the key box.
    request.source = p.keyWords ? KeySource::KeyWords
                                : (p.useKeysTable ? KeySource::KeysTable : KeySource::KeyBox);
    request.kind = kind;
    request.indexMode = p.indexMode;
    request.sortOrder = p.sortOrder;
    request.citationTemplate = p.citationTemplate;
    request.filtered = selection.filtered;
    request.filterText = selection.filterText;
    request.options = bench_.options();
    request.wordOrder = selection.wordOrder;
    request.invert = selection.invert;
    request.resultsPath = resultsPath();
    request.workPath = scratch_.path("work.tmp");
    request.projectDirectory = projectDirectory();

    // Hands the runner the bench's current project, scanner, automaton, filters and keys table,
    // together with the host and the stop flag shared with the word list and statistics runs.
    ConcordanceSession session{bench_.project(),
                               bench_.scanner(),
                               bench_.automaton(),
                               bench_.filters(),
                               bench_.keysTable(),
                               host_,
                               stop_};
    ConcordanceResult result = runner_.run(request, session);
    host_.clearProgress();
    return result;
}

// Bad Filter and the other failures of a page run were shown by the core.
bool Desk::runWordList() {
    if (!bench_.hasProject()) return false;
    WordListRunSettings settings;
    // A filtered selection wins over the page's Key Words choice; otherwise every word is listed.
    settings.source = selection.filtered      ? WordListSource::Filtered
                      : wordListPage.keyWords ? WordListSource::KeyWords
                                              : WordListSource::All;
    settings.filterText = selection.filterText;
    settings.referenceLetters = concordancePage.citationTemplate;
    settings.directory = projectDirectory();
    settings.order = selection.wordOrder;
    settings.invert = selection.invert;
    settings.layout = wordListPage.layout;
    settings.frequencies = wordListPage.frequencies;
    settings.options = bench_.options();
    settings.stop = &stop_;
    WordListRunResult r =
        BuildWordList(bench_, settings, wordListTextPath(), scratch_.path("wordlist.htm"));
    host_.clearProgress();
    // Only a write failure marks the run as failed; other statuses that are not Done just return
    // false, since the core already showed them.
    if (r.status == PageRunStatus::CannotWrite) {
        std::fprintf(stderr, "vrb: cannot write the word list's scratch files\n");
        failed_ = true;
    }
    if (r.status != PageRunStatus::Done) return false;
    wordListHeading_ = r.heading;
    // wordListMade_ is what lets saveResults save the word list.
    wordListMade_ = true;
    return true;
}

bool Desk::runStatistics() {
    if (!bench_.hasProject()) return false;
    StatisticsRunSettings settings;
    settings.source = selection.filtered        ? StatisticsSource::Filtered
                      : statisticsPage.keyWords ? StatisticsSource::KeyWords
                                                : StatisticsSource::All;
    settings.filterText = selection.filterText;
    settings.referenceLetters = concordancePage.citationTemplate;
    settings.directory = projectDirectory();
    settings.stop = &stop_;
    StatisticsRunResult r = BuildStatistics(bench_, settings);
    host_.clearProgress();
    // On failure the previous statistics texts and letter grids are kept.
    if (r.status != PageRunStatus::Done) return false;
    statistics_ = std::move(r.texts);
    letterGrids_ = std::move(r.letters);
    return true;
}

// ---- ScriptActions ----

void Desk::openProjectFile(const std::string& path, const std::string&) {
    if (!openProject(path)) {
        failed_ = true;
        return;
    }
    resetPages();
    // The reset leaves the citation template alone, so it is set here from the project's reference
    // letters.
    concordancePage.citationTemplate = referenceLetters_;
}

void Desk::openTextFile(const std::string& path) {
    // The desktop shows the project dialog with the defaults for this file;
    // here those defaults are committed as they are.
    ProjectDescription d = bench_.newProjectDescription();
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec);
    d.files = {file.string()};
    d.title = file.stem().string();
    // For "notes/Psalms.txt" the title is "Psalms" and the project path is the absolute notes
    // folder joined with "Psalms.vrb".
    d.projectPath = (file.parent_path() / (file.stem().string() + ".vrb")).string();
    d.os = operatingSystemText();
    // The pages are reset and the template is set even when the commit fails.
    if (!commit(d)) failed_ = true;
    resetPages();
    concordancePage.citationTemplate = referenceLetters_;
}

void Desk::echo(const std::string& text) {
    // The host's progress display is cleared before printing, and stdout is flushed so the line
    // appears at once.
    host_.clearProgress();
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

void Desk::makeConcordance(ScriptConcordance kind) {
    if (!bench_.hasProject()) return;
    // The script's Kwic kind maps to Kwic, and every other kind maps to Line.
    ConcordanceResult r = runConcordance(kind == ScriptConcordance::Kwic ? ConcordanceKind::Kwic
                                                                         : ConcordanceKind::Line);
    if (!r.summary.empty()) std::fprintf(stderr, "%s\n", r.summary.c_str());
}

void Desk::saveResults(ScriptPage page, StatisticsSubPage subPage, const std::string& path) {
    // Without a project there is no project folder and nothing to save.
    if (!bench_.hasProject()) return;
    RtfSettings rtf;
    rtf.face = bench_.project().rules.fontname;
    rtf.charset = bench_.project().rules.charset;
    // status starts as NoResults, so a word list that was not made saves nothing and is not
    // reported as a failure.
    SaveStatus status = SaveStatus::NoResults;
    switch (page) {
        case ScriptPage::Concordance:
            status = saveConcordanceResults(resultsPath(), path, rtf, host_);
            break;
        case ScriptPage::WordList:
            if (wordListMade_) status = saveWordListResults(wordListTextPath(), path, rtf, host_);
            break;
        case ScriptPage::Statistics:
            switch (subPage) {
                case StatisticsSubPage::WordProfile:
                    status = saveStatisticsText(statistics_.profileText, path, rtf, host_);
                    break;
                case StatisticsSubPage::ProjectStatistics:
                    status = saveStatisticsText(statistics_.statisticsText, path, rtf, host_);
                    break;
                case StatisticsSubPage::LetterFrequencies:
                    status = saveLetterFrequencies(letterGrids_, path, rtf, host_);
                    break;
            }
            break;
    }
    // Only WriteFailed is reported; NoResults passes silently.
    if (status == SaveStatus::WriteFailed) {
        std::fprintf(stderr, "vrb: cannot write %s\n", path.c_str());
        failed_ = true;
    }
}

void Desk::sleep(int seconds) {
    // Zero or negative durations return at once, and the check keeps a negative count from being
    // cast to a huge unsigned value.
    if (seconds > 0) ::sleep(static_cast<unsigned>(seconds));
}

}  // namespace vrb::cli
