// The concordance run: one press of "Kwic" or "Line" on the Concordance page
// (or the command line's equivalent), from the filter check to the summary
// line. It chooses the keys (key box, keys table or keyword selection),
// writes the results document with its head and tail around the bodies the
// generator writes, and returns the summary line for the status field.
//
// The desktop page and the command line both call ConcordanceRunner::run;
// neither holds any of this logic itself.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "concordance/concordance_generator.h"
#include "export/row_writer.h"
#include "host.h"
#include "keys/keys_table.h"
#include "options/options.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"

namespace vrb {

enum class KeySource {
    KeyBox,     // the key box with its Key Choice and Modifier
    KeysTable,  // "Use Keys table": every row of the keys table
    KeyWords,   // the KeyWords radio button: the keyword selection
};

struct ConcordanceRequest {
    std::string keyText;              // the key box
    std::string keyChoice = "Keys";   // the Key Choice combo box
    std::string modifier = "prefix";  // the Modifier radio buttons
    bool exact = false;               // "Exact"; KeyWords mode uses the project's capital option
    KeySource source = KeySource::KeyBox;
    ConcordanceKind kind = ConcordanceKind::Kwic;  // "Kwic" or "Line" button
    bool indexMode = false;                        // "Index" instead of "Concordance"
    KwicSortOrder sortOrder = KwicSortOrder::AsItOccurs;
    std::string citationTemplate;  // the "Reference" field
    bool filtered = false;         // the reference filter is switched on
    std::string filterText;        // the main window's filter expression
    Options options;
    // The selection row's word order (0-5) and "Invert", for keywords.
    int wordOrder = 0;
    bool invert = false;
    std::string resultsPath;       // the results document
    std::string workPath;          // the work file
    std::string projectDirectory;  // relative file names are read against it
    // Lines that cannot hold a key are passed over without being cut into
    // the token window; the results are the same either way. Off: every
    // token goes through the window (for cross-checks and benchmarks).
    bool lineSkipping = true;
    // The project's positional index (textIndexPath of the project file),
    // used when it is valid for the files and rules as they are now; empty,
    // or useIndex off, to read all the text.
    std::string indexPath;
    bool useIndex = true;
    // Index entries held in memory before a run of them is spilled to the
    // work file (see GeneratorInputs).
    std::size_t indexSpillEntries = std::size_t{1} << 20;
    // KWIC and Line entries held in memory before a sorted run of them is
    // spilled to the work file (see GeneratorInputs).
    std::size_t spillEntries = std::size_t{1} << 17;
    // Runs that read this many bytes of text and more may read them in two
    // halves at once (see GeneratorInputs).
    int64_t halvesFrom = int64_t{1} << 20;
    // A file descriptor open for writing (not closed by the run), or -1:
    // the text of the results document (htmlToText) is written there while
    // the run writes the document, on a thread of its own.
    int textCopyFd = -1;
    // Off (with a text copy): the document goes to the copy only, and
    // resultsPath is left as it was.
    bool keepDocument = true;
    // Rows for other programs instead of the results document: written to
    // exportTo (which must outlive the run) in exportFormat, resultsPath
    // left as it was. See ConcordanceExport for the rest.
    std::ostream* exportTo = nullptr;
    ExportFormat exportFormat = ExportFormat::Csv;
    bool exportLineEnds = false;
    int exportShard = 0;
};

// The reference letters of a citation template, each once, in order.
std::string templateLetters(const std::string& citationTemplate);

// The long-lived state a run uses; owned by the workbench (main window) and
// borrowed for the run.
struct ConcordanceSession {
    Project& project;
    const Scanner& scanner;
    Automaton& automaton;
    FilterTables& filter;
    KeysTable& keysTable;
    Host& host;
    // The Stop flag: cleared at the start of a run, set by the Stop button.
    std::atomic<bool>& stop;
};

enum class ConcordanceRunStatus {
    Done,          // a results document was written
    NothingToRun,  // no key words, no keywords or an empty keys table: no document
    Busy,          // another run is active; nothing was done
    BadFilter,     // "Bad Filter" was shown; nothing was done
    NoScanner,     // the scanner could not be loaded
    CannotWrite,   // the results or work file could not be written
    OutOfMemory,   // memory ran out; kNotEnoughMemory was shown
};

// Shown when a run runs out of memory.
inline constexpr const char* kNotEnoughMemory = "not enough memory for this concordance";

struct ConcordanceResult {
    ConcordanceRunStatus status = ConcordanceRunStatus::Done;
    // The summary line, e.g. " 1 key, 3 citations"; empty when the status
    // line is to stay as it is (an unknown Key Choice, Busy, BadFilter).
    std::string summary;
    bool showHint = false;      // the key text gave no words: the hint reappears
    bool stopped = false;       // Stop ended the run, or a scan of it, early
    int keyCount = 0;           // keys, keywords or keys-table rows
    int entryCount = 0;         // entries written
    bool indexUsed = false;     // the project's index was valid and used
    int64_t linesJumped = 0;    // lines the index let the run leave unread
    bool readInHalves = false;  // the text was read in two halves at once
    bool textCopied = false;    // textCopyFd holds all of the document's text
};

class ConcordanceRunner {
  public:
    ConcordanceRunner() = default;
    ConcordanceRunner(const ConcordanceRunner&) = delete;
    ConcordanceRunner& operator=(const ConcordanceRunner&) = delete;

    // The page run. Only one run at a time: a call made while one is active
    // (from an event the run lets through) returns Busy and does nothing.
    ConcordanceResult run(const ConcordanceRequest& request, ConcordanceSession& session);

    bool running() const { return running_; }

  private:
    ConcordanceResult runConcordance(const ConcordanceRequest& request,
                                     ConcordanceSession& session);
    bool running_ = false;
};

// " %d %s, %d %s" and its variants: the summary after a run.
std::string concordanceSummary(const std::string& keyChoice, bool useKeysTable, int keyCount,
                               int entryCount, bool indexMode, bool stopped);

// The document head of a results document ("vrb kwic results" or "vrb line
// results") and its tail.
std::string concordanceDocumentHead(ConcordanceKind kind, const std::string& charset);
// Before the tail of a run that Stop ended early.
inline constexpr const char* kConcordanceStoppedNote =
    "<BR><BR><B>STOPPED</B>: the run was stopped; the list above is not complete.";
inline constexpr const char* kConcordanceDocumentTail = "\n</TT></P></BODY>\n</HTML>\n";

}  // namespace vrb
