// The concordance generator: one scan over all files of the project for the
// keys of one request, the entries it finds (KWIC, Line or Index), their
// sorting and their HTML output.
//
// Entry texts go to a work file (a scratch file named by the caller and
// rewritten by every run); memory holds per entry only its group, its place
// in the work file and, for the KWIC concordance, its sort order (the letter
// numbers of a context sort packed; the sort strings themselves only when a
// number does not fit). The text of entries still being gathered is written
// out in pieces of about a megabyte.
//
// The generator owns the token window and the reference state of a run, so
// one generator object serves one run at a time; a page run with several
// keys-table rows calls run once per row on the same object.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "keys/keys.h"
#include "options/options.h"
#include "plan/reading_plan.h"
#include "reading/concordance_reader.h"
#include "reading/references.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "scan/scanning_rules.h"

namespace vrb {

enum class ConcordanceKind { Kwic, Line };

// KWIC sort orders, in the order of the page's combo box.
enum class KwicSortOrder : int { AsItOccurs = 0, LeftContext = 1, RightContext = 2 };

// The option values and page choices a run reads at its start.
struct GeneratorSettings {
    int context = 60;          // bytes of context: left half C / 2, right half C - C / 2
    bool whole = true;         // whole words at the edges
    bool bold = false;         // bold keys in context and headings
    bool kdot = false;         // keyword replaced by "K." in context
    bool occFreq = false;      // occurrence frequencies before the headings
    bool citRefs = true;       // entries with citations and references
    bool let = false;          // variant letters match their partner
    bool repeated = false;     // repeated keys give repeated citations (Line button)
    std::string refSep = ",";  // index separator, unescaped
    int width = 80;            // index line width
    KwicSortOrder sortOrder = KwicSortOrder::AsItOccurs;
    std::string citationTemplate;  // the "Reference" field
    bool leadingZero = false;
    int maxDigits = 0;  // digits of the largest line number of the last build

    static GeneratorSettings fromOptions(const Options& options);
};

// The keys of one generator run.
struct GeneratorKeys {
    std::vector<std::string> words;  // key words in their comparison form
    std::vector<int> numbers;        // one per word; empty: each word's index
    std::string keyChoice = "Keys";
    std::string modifier = "prefix";
    bool exact = false;
    bool keysAreKeywords = false;  // Key Choice "Keys", Modifier "word", no variant mapping
};

class RowWriter;

// A concordance written as rows for other programs (export/row_writer.h)
// instead of HTML: one row per entry the text would show, in its order, with
// the columns of concordanceExportHeader. The rows go to rows; the run
// writes no heading and no HTML to its stream.
struct ConcordanceExport {
    RowWriter* rows = nullptr;  // must outlive the run
    std::string letters;        // the citation template's reference letters, in order
    bool keepLineEnds = false;  // the end-of-line marks kept in contexts; off: a blank
    int part = 0;               // the run's place in its page run (keys-table row)
    int shard = 0;              // the corpus part this project is, for merging exports
};

// "key", "left", "right", one column per letter of letters, "citation",
// "file", "line", "offset", "sort_key".
std::vector<std::string> concordanceExportHeader(const std::string& letters);

// Where the text comes from and what the run may use. Everything referred
// to must outlive the run.
struct GeneratorInputs {
    const ScanningRules* rules = nullptr;
    const Scanner* scanner = nullptr;
    Automaton* automaton = nullptr;  // holds scanner's program
    ReaderFiles files;
    const FilterTables* filter = nullptr;  // nullptr: no reference filter
    std::string workFile;                  // the scratch file for entry texts
    // Pass over lines that cannot hold a key (see ConcordanceRequest).
    bool lineSkipping = true;
    // What plans the reading (the project's positional index, already
    // validated for these files and rules); nullptr to read all the text.
    // Used only with lineSkipping, under the reference filter too (the run
    // plans from filter's tables).
    const ReadingPlanner* planner = nullptr;
    // Index entries held in memory before they are sorted by group and
    // spilled to the work file as one run; the runs are merged for the
    // output, so that memory stays bounded however many entries there are.
    std::size_t indexSpillEntries = std::size_t{1} << 20;
    // KWIC and Line entries held in memory; beyond this many they are
    // sorted and spilled to the work file in runs, which the output merges
    // in the same order as one sort of all of them.
    std::size_t spillEntries = std::size_t{1} << 17;
    // With the index, a KWIC run of one key group in the order found, which
    // would read all of at least this many bytes of text, reads its second
    // half on a thread of its own at the same time as the first (on a
    // machine with more than one core); 0: whenever the index allows it,
    // -1: never.
    int64_t halvesFrom = int64_t{1} << 20;
    // Rows for other programs instead of HTML; nullptr for HTML. An export
    // reads all the text line by line (no index, no lines passed over), so
    // that every key's place in its file is known.
    const ConcordanceExport* exporting = nullptr;
};

// One found occurrence. KWIC entries keep their sort order in a compact
// form beside the entries while the run lasts (see sortEntries).
struct ConcordanceEntry {
    int32_t group = -1;
    int32_t line = 0;    // physical line of the anchor
    int64_t offset = 0;  // start of its text in the work file
    int32_t length = 0;  // bytes of its text there
    int32_t file = 0;    // file of the anchor
    // Line entries without "Repeated": further occurrences of the group in
    // the same line with the same citation, which the output would drop as
    // repeats, are counted here instead of being written again.
    int32_t repeats = 0;
};

// What buildContext renders.
struct ContextText {
    std::string html;
    int64_t length = 0;  // characters shown
};

enum class GeneratorStatus {
    Done,            // the body was written (possibly empty)
    NoSuchFile,      // the first file does not exist; nothing written
    WorkFileFailed,  // the work file could not be written or read back
};

class ConcordanceGenerator {
  public:
    // Lines the index let the runs so far leave unread.
    int64_t linesJumped() const { return linesJumped_; }
    // Whether a run so far read its text in two halves at once.
    bool readInHalves() const { return readInHalves_; }
    // Stop was pressed during a scan of this generator (not the reference
    // filter's stop table): the flag is cleared when a scan ends, so that
    // further keys-table rows run, but what was written is not the whole.
    bool scanStopped() const { return scanStopped_; }
    // host and stop must outlive the generator. stop is the run's Stop flag:
    // polled after every word or line and between entries of the output,
    // set when the reference filter's stop table passes, and cleared when a
    // scan ends.
    ConcordanceGenerator(Host& host, std::atomic<bool>& stop);
    ~ConcordanceGenerator();
    ConcordanceGenerator(const ConcordanceGenerator&) = delete;
    ConcordanceGenerator& operator=(const ConcordanceGenerator&) = delete;

    // runKwic / runLine: scans all files for keys and writes the body to out
    // (which holds the document head). entryCount grows by one per entry
    // written; longestCitation is the longest citation of the page run
    // (the caller resets it before the first run of a page run).
    GeneratorStatus run(ConcordanceKind kind, const GeneratorInputs& inputs,
                        const GeneratorKeys& keys, const GeneratorSettings& settings,
                        bool indexMode, int& entryCount, std::size_t& longestCitation,
                        std::ostream& out);

    // Entries of the last run, in output order (for tests and front ends);
    // empty after a run whose entries were spilled to the work file.
    // A Line entry stands for 1 + repeats occurrences.
    const std::vector<ConcordanceEntry>& entries() const { return entries_; }

    // buildContext(from, to): slots from, from + 1, ... up to but not
    // including to, rendered as HTML with the key words of bold bolded (and
    // "K." replacement) as the settings of the current run say.
    ContextText buildContext(int from, int to, std::span<const KeyWord> bold) const;

    TokenWindow& window() { return *window_; }

  private:
    int64_t linesJumped_ = 0;
    bool readInHalves_ = false;
    bool scanStopped_ = false;
    struct RunState;
    struct SecondHalf;

    // The phases of run: the run's state, reading plan, reader and work
    // file (false with status set when the text or the work file cannot be
    // opened; jumps, when given, is the reading plan instead of the
    // index's); the scan; the end of the scan (the work file complete).
    bool begin(ConcordanceKind kind, const GeneratorInputs& inputs, const GeneratorKeys& keys,
               const GeneratorSettings& settings, bool indexMode, std::size_t& longestCitation,
               GeneratorStatus& status, const ReaderJumps* jumps = nullptr);
    void scan();
    void endScan();
    // A second generator reading the second half of the text on a thread of
    // its own, with this one stopping where it begins; nullptr when the run
    // is read in one piece.
    std::unique_ptr<SecondHalf> startSecondHalf(const GeneratorInputs& inputs,
                                                const GeneratorKeys& keys,
                                                const GeneratorSettings& settings);

    // Which lines of the text the run reads: lines that cannot hold a key
    // passed over, and with the index only the blocks that may hold a hit
    // (under the reference filter, a hit the filter may let through). The
    // one place a run's reading is planned, from the run's own key set.
    void planReading(const GeneratorInputs& inputs, const ReaderJumps* jumps);
    void scanKeys();
    void scanLines();
    // Collects the word starting at the read position, advancing past it.
    void collectWordAdvancing(std::string& form);
    // The word at slot from (not past limit) without moving: comparison
    // form, display text and the slot after it.
    int wordAt(int from, int limit, std::string& form) const;
    void advance();
    // count calls of advance, plain characters read in bulk.
    void advanceBy(int count);
    // The word at the read position, from the tokens already in the window,
    // without moving: its comparison form and its slots; -1 when it may go
    // on past the head.
    int wordAhead(std::string& form) const;
    // For the "Keys" and "anyKey" tests: the slot after the word that begins
    // at slot when its first letter or its length shows that it is no key;
    // -1 when it may be one or may go on past head.
    int keyFreeWordEnd(int slot, int head) const;
    // The citation a token was stamped with.
    const std::string& citationOf(const TokenRecord& token) const;
    bool stopped() const;

    void writeEntry(int anchor, int32_t group, std::span<const KeyWord> bold);
    void writeKwicEntry(int anchor, int32_t group, std::span<const KeyWord> bold);
    void writeLineEntry(int anchor, int32_t group, std::span<const KeyWord> bold);
    void writeIndexEntry(int anchor, int32_t group);
    // Records the entry whose text is the pending work-file text from begin
    // on, and writes the pending text out once enough has gathered.
    void recordEntry(ConcordanceEntry entry, std::size_t begin);
    bool flushWork();
    // Up to ten letter numbers (symbol - 1) of the letters from slot from
    // towards to; returns how many.
    int letterNumbers(int from, int to, bool backward, uint32_t* numbers) const;
    // buildContext appending to out; returns the characters shown.
    int64_t appendContext(std::string& out, int from, int to, std::span<const KeyWord> bold) const;
    // Contexts without bold or "K." replacement, whose escapes all fit
    // HtmlEscapes' fixed width: the bytes of slots from..to, and the slots
    // escaped, given that byte count.
    bool plainContext() const;
    int64_t slotTextLength(int from, int to) const;
    void appendPlainContext(std::string& out, int from, int to, int64_t length) const;

    void sortEntries();
    // Sorts this run's entries and second's (when read in halves), saying
    // so in the progress label.
    void sortPhase(int64_t total, const char* noun, ConcordanceGenerator* second);
    // One entry of the output written (see OutputProgress).
    void outputTick();
    bool writeOutput(std::ostream& out, int& entryCount);
    bool writeKwicOrLineOutput(std::ostream& out, int& entryCount, std::FILE* work);
    bool writeIndexOutput(std::ostream& out, int& entryCount, std::FILE* work);
    // Index entries: sorts the entries in memory by group and appends them
    // to the work file as one run.
    void spillIndexRun();
    // KWIC and Line entries: sorts the entries in memory into output order
    // and appends them with their sort keys to the work file as one run.
    void spillEntryRun();
    // Takes the spilled runs back into memory in the order they were found
    // (when the sort keys no longer fit the spilled records).
    bool unspillEntryRuns();
    bool writeSpilledOutput(std::ostream& out, int& entryCount, std::FILE* work);
    bool writeSpilledIndexOutput(std::ostream& out, int& entryCount, std::FILE* work);
    // Export: the entry's record (the work file's context line) from the
    // slots left..anchor, the key word at anchor, and the slots after it up
    // to end; sortLetters are the letter numbers the run sorts by.
    void appendExportRecord(std::string& text, int left, int anchor, int end, int32_t group,
                            const uint32_t* sortLetters, int sortCount);
    // Writes the row of an entry read back from the work file.
    void writeExportRow(std::string_view citation, std::string_view record);
    std::string heading(int32_t group) const;
    void writeHeading(std::ostream& out, int32_t group, bool first, int count) const;

    Host& host_;
    std::atomic<bool>& stop_;
    std::unique_ptr<TokenWindow> window_;
    References references_;
    std::vector<ConcordanceEntry> entries_;
    std::unique_ptr<RunState> run_;
};

}  // namespace vrb
