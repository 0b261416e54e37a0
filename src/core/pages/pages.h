// The model of the main window's pages: the selection row, the Concordance,
// Word List and Statistics pages with their settings, their runs, the
// results they show and the scratch files the results are written to.
//
// The desktop pages are views of this model (a control reads or writes a
// field, a button calls a run), the command line sets the same fields from
// its flags, and both script runners drive the same runs through
// PagesScriptActions. So whatever the desktop shows, the command line makes
// with the same bytes.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "run/concordance_run.h"
#include "output/conversions.h"
#include "output/save_results.h"
#include "script/script_runner.h"
#include "statistics/letter_frequencies.h"
#include "statistics/statistics.h"
#include "statistics/statistics_run.h"
#include "wordlist/word_list.h"
#include "wordlist/word_list_run.h"
#include "wordlist/word_table.h"
#include "workbench.h"

namespace vrb {

// The longest citation template the "Reference" field takes: every field
// (26 letters and # $ % @ ~) once with room to spare. Each one is written
// into every citation, so a longer template only multiplies the output.
inline constexpr std::size_t kMaxCitationTemplate = 40;

// The selection row of the main window.
struct SelectionRow {
    int wordOrder = kAscendingAlphabetic;  // 0 to 5
    bool invert = false;
    bool filtered = false;
    std::string filterText;
};

// The entries of the Key Choice box, the Modifier buttons and the KWIC sort
// box, in the order the page shows them.
inline constexpr const char* kKeyChoices[] = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};
inline constexpr const char* kModifiers[] = {"prefix", "suffix", "word", "anywhere"};
inline constexpr const char* kKwicSortOrders[] = {"As it occurs", "Left context",
                                                  "Right context"};

struct ConcordancePage {
    std::string keyText;
    std::string keyChoice = "Keys";
    std::string modifier = "prefix";
    bool exact = false;
    // Exact as the user left it while the KeyWords button keeps the box
    // disabled (set to the opposite of the project's capital option).
    bool savedExact = false;
    bool keyWords = false;      // the KeyWords radio button
    bool useKeysTable = false;  // "Use Keys table"
    bool indexMode = false;     // "Index" instead of "Concordance"
    KwicSortOrder sortOrder = KwicSortOrder::AsItOccurs;
    std::string citationTemplate;  // the "Reference" field
};

// Which controls of the Concordance page are enabled, and whether the lock
// stands beside the keys table's row count. Follows from the page's fields.
struct ConcordanceControls {
    bool keyBox = true;  // the key box and Key Choice
    bool exact = true;
    bool editKeysTable = true;
    bool useKeysTable = true;
    bool keyWordsAndModifiers = true;  // KeyWords and the four Modifier buttons
    bool lockShown = false;
};

struct WordListPage {
    bool keyWords = false;  // "KeyWords" instead of "All"
    int layout = kColumnsLeftAligned;
    bool frequencies = true;
};

struct StatisticsPage {
    bool keyWords = false;
};

// The files the pages write their results to. They need not exist; each
// run overwrites its own.
struct ScratchPaths {
    std::string concordanceResults;  // the results document of the Concordance page
    std::string concordanceWork;     // the concordance's work file
    std::string wordListText;        // the word list's plain form (shown and saved)
    std::string wordListHtml;        // the word list's HTML form (printed)
    std::string statisticsPrint;     // HTML written to print a Statistics sub-page
};

// The results document as the Concordance page shows it: one row for each
// line of text, a line ending at each "<BR>" as htmlToText ends it (file
// line ends inside a row do not count). The head and tail lines are left
// out. A row keeps its markup ("<B>", "&nbsp;", character references)
// without the "<BR></BR>" that ended it. The document is read once into one
// buffer, so that a view can show any row without reading the file again.
class ResultRows {
  public:
    // Reads the document at path; false (and no rows) when it cannot be read.
    bool read(const std::string& path);
    void clear();

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The markup of a row (row < size()).
    std::string_view markup(std::size_t row) const;
    // The rows first to last (inclusive) as plain text, each followed by a
    // line end: what htmlToText makes of them.
    std::string text(std::size_t first, std::size_t last) const;

  private:
    std::string rows_;                 // the rows' markup, one after the other
    std::vector<std::size_t> starts_;  // where each row begins in rows_
};

// A reference field key as the page's filter takes it: small letters become
// capitals; other letters and "#", "$", "%", "@", "~" pass; anything else
// gives 0 (the key is ignored).
char referenceFieldKey(char c);
// A whole template through the same filter; false when a character is
// refused or the template is longer than kMaxCitationTemplate.
bool referenceFieldText(const std::string& text, std::string& out);

class Pages {
  public:
    // bench must outlive the pages; so must its host.
    Pages(Workbench& bench, ScratchPaths scratch);
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    Workbench& bench() { return bench_; }
    Host& host() { return bench_.host(); }
    const ScratchPaths& scratch() const { return scratch_; }

    SelectionRow selection;
    ConcordancePage concordancePage;
    WordListPage wordListPage;
    StatisticsPage statisticsPage;

    // The page shown in the notebook, and the sub-page of the Statistics page.
    ScriptPage page = ScriptPage::Concordance;
    StatisticsSubPage statisticsSubPage = StatisticsSubPage::WordProfile;

    // ---- the project ----
    // Reads a project file; false when it could not be read completely.
    // The pages keep their settings: a front end that shows the project
    // afresh calls resetPages.
    bool openProject(const std::string& path);
    // Commits a description (vocabulary built when it says so).
    bool commit(const ProjectDescription& description);
    // Writes the project file to path (the project's file from then on).
    bool saveProject(const std::string& path, const std::string& os);
    // The project file path (status field 1); "" when not saved.
    const std::string& projectPath() const { return projectPath_; }
    void setProjectPath(const std::string& path) { projectPath_ = path; }
    // The folder relative text file names are read against.
    std::string projectDirectory() const;
    // True when path names (by any name) the project file, its index, its
    // keyword selection or one of its text files: what a save must never
    // write over.
    bool isProjectInput(const std::string& path) const;
    // The reference letters of the project (what a reset puts into "Reference").
    const std::string& referenceLetters() const { return referenceLetters_; }
    void setReferenceLetters(const std::string& letters) { referenceLetters_ = letters; }
    // What opening or committing a project clears on the desktop: the page
    // reset and the refresh of the displays; the "Reference" field takes the
    // project's reference letters. Results files are removed.
    void resetPages();
    // Forgets the results the pages show (the display refresh of an open):
    // results files removed, headings and status line back to their start.
    void clearResults();
    // Forgets the Concordance page's results only.
    void clearConcordanceResults();

    // ---- the Concordance page ----
    // The reset of the Concordance page: prefix and Concordance selected,
    // saved Exact cleared and Exact set to it, Key Choice "Keys", the keys
    // table switched off, the KWIC sort order "As it occurs", the status
    // line " ". The key text, the citation template and the results file
    // stay as they are.
    void resetConcordancePage();
    // The KeyWords radio button: keeps Exact as the user left it and sets it
    // to the opposite of the project's capital option ("merge" clears it).
    void selectKeyWords();
    // One of the four Modifier buttons: Exact comes back as the user left it.
    void selectModifier(const std::string& modifier);
    // The Exact box changed by the user.
    void setExact(bool exact);
    void setUseKeysTable(bool use) { concordancePage.useKeysTable = use; }
    ConcordanceControls concordanceControls() const;
    // "Concordance:" or "Index:".
    std::string modeLabel() const;

    // The Kwic or Line button. The results document goes to
    // scratch().concordanceResults. While a run is active (a second press
    // from an event the run lets through) nothing happens: Busy.
    ConcordanceResult runConcordance(ConcordanceKind kind);
    // Off: runs read all the text even when the project's index is valid.
    void setUseIndex(bool use) { useIndex_ = use; }
    // A descriptor the next concordance runs also write their results'
    // text to as they go (ConcordanceRequest::textCopyFd); -1 for none.
    // Without keepDocument the text is all they write: no results document
    // is left for the page (a command that exits after the run).
    void setTextCopy(int fd, bool keepDocument = true) {
        textCopyFd_ = fd;
        keepDocument_ = keepDocument;
    }
    // The next concordance run as rows for other programs: written to out
    // (which must outlive the run) instead of the results document, which
    // stays as it was, and the page's status with it.
    ConcordanceResult exportConcordance(ConcordanceKind kind, std::ostream& out,
                                        ExportFormat format, bool keepLineEnds = false,
                                        int shard = 0);
    // The button of the last run that wrote the results document.
    ConcordanceKind lastConcordanceKind() const { return lastKind_; }
    bool concordanceRunning() const { return runner_.running(); }
    // The Stop button: the running scan ends at its next test of the flag.
    void requestStop() { stop_ = true; }
    // The status line after the last run (its summary), " " at the start.
    const std::string& concordanceStatus() const { return concordanceStatus_; }
    // True once a run wrote a results document that is still there.
    bool hasConcordanceResults() const;

    // ---- the Word List page ----
    // The button: the plain form to scratch().wordListText and the HTML form
    // to scratch().wordListHtml. Failures ("Bad Filter") were shown through
    // the host; the page then keeps its text and heading.
    WordListRunResult runWordList();
    const std::string& wordListHeading() const { return wordListHeading_; }
    bool hasWordList() const { return wordListMade_; }
    // The page's reset: no word list (both scratch files removed) and the
    // heading "Word List:" again. The page's settings stay.
    void resetWordListPage();
    // A new display font empties the shown list: no word list until the
    // next run; the heading and the scratch files stay.
    void clearWordListDisplay() { wordListMade_ = false; }

    // ---- the Statistics page ----
    StatisticsRunResult runStatistics();
    const StatisticsTexts& statistics() const { return statistics_; }
    const LetterGrids& letterGrids() const { return letterGrids_; }
    // The page's reset: empty texts and grids, the headings as at the start
    // ("Word Frequency Profile" and a single blank). The settings stay.
    void resetStatisticsPage();
    // A new display font empties the texts and the grids and puts back the
    // profile heading "Word Frequency Profile"; the statistics heading stays.
    void clearStatisticsDisplays();

    // ---- Save, Print and Preview ----
    // The RTF face and charset of the project with these page settings.
    RtfSettings rtfSettings(const PageSettings& page = PageSettings()) const;
    // Saves the results of a page (for the Statistics page, of the sub-page)
    // to path; the extension chooses the format.
    SaveStatus saveResults(ScriptPage page, StatisticsSubPage subPage, const std::string& path,
                           const PageSettings& settings = PageSettings());
    // The HTML document that Print and Preview show for a page: the results
    // file, the word list's HTML form, or (Statistics) a document written
    // into scratch().statisticsPrint. "" when the page has nothing to print.
    std::string printDocument(ScriptPage page, StatisticsSubPage subPage);
    // Rows for other programs (CSV, TSV, JSON Lines) of a page's results:
    // the concordance (the button of its last run) and the word list are
    // run again with the page's settings, every row of them; the
    // statistics sub-page is written from what it shows. NoResults when the
    // page has none yet (the concordance and word list pages), WriteFailed
    // when out failed or a run did not finish.
    SaveStatus exportResults(ScriptPage page, StatisticsSubPage subPage, std::ostream& out,
                             ExportFormat format);
    // The same into path (replaced only when complete), the format by its
    // extension (.csv, .tsv, .jsonl, any case); NotSaved for another.
    SaveStatus exportResults(ScriptPage page, StatisticsSubPage subPage, const std::string& path);
    // The word list run alone, as exportResults runs it.
    WordListRunResult exportWordList(std::ostream& out, ExportFormat format);

  private:
    Workbench& bench_;
    ScratchPaths scratch_;
    ConcordanceRunner runner_;
    std::atomic<bool> stop_{false};
    std::string projectPath_;
    std::string referenceLetters_;
    std::string concordanceStatus_ = " ";
    bool concordanceMade_ = false;
    bool useIndex_ = true;
    ConcordanceResult runConcordance(ConcordanceKind kind, const ConcordanceRequest* exportRows);
    WordListRunSettings wordListRunSettings();
    ConcordanceKind lastKind_ = ConcordanceKind::Kwic;
    int textCopyFd_ = -1;
    bool keepDocument_ = true;
    std::string wordListHeading_;
    bool wordListMade_ = false;
    StatisticsTexts statistics_;
    LetterGrids letterGrids_;
};

// The script's view of the pages: the page commands run the model's runs;
// what only a front end can do (open a file with its displays, show a
// message, wait, close the program) is left to the front end.
class PagesScriptActions : public ScriptActions {
  public:
    // pages must outlive the actions.
    explicit PagesScriptActions(Pages& pages) : pages_(pages) {}

    void selectPage(ScriptPage page) override { pages_.page = page; }
    ScriptPage currentPage() const override { return pages_.page; }
    void selectKeyWords() override;
    void makeConcordance(ScriptConcordance kind) override;
    void makeWordList() override;
    void makeStatistics() override;
    std::string projectFolder() const override { return pages_.projectDirectory(); }
    void saveResults(ScriptPage page, StatisticsSubPage subPage,
                     const std::string& path) override;

    // Something a command needed failed beyond the messages shown: a file
    // that could not be written or a project that could not be read.
    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }

  protected:
    Pages& pages() { return pages_; }
    const Pages& pages() const { return pages_; }
    // The outcome of each run, for front ends that show more than the model.
    virtual void concordanceMade(const ConcordanceResult&) {}
    virtual void saveFailed(const std::string&) {}
    // A save aimed at one of the project's own files, refused.
    virtual void saveRefused(const std::string&) {}

  private:
    Pages& pages_;
    bool failed_ = false;
};

}  // namespace vrb
