// Collocates: the words that keep a key company.
//
// For a key (its words in their comparison form, any of them counts as the
// node) every word within L words to the left and R words to the right of
// each occurrence is counted. Words are read through the concordance reader,
// so comments, joins, end hyphens, references and the reference filter mean
// here what they mean in a KWIC concordance; a window never reaches into
// another file, nor across text that the reference filter leaves out, and
// with `stopAtReferences` not across a reference boundary either (a change
// of the value of any reference letter of the citation template).
//
// The measures, with N the words of the text, f(n) the node's frequency
// (all its occurrences), f(c) the collocate's frequency, O the times c stands
// in a node's window, and E = f(n) f(c) (L + R) / N the co-occurrences
// expected by chance:
//   MI = log2(O / E)
//   t  = (O - E) / sqrt(O)
//   G2 = 2 sum O_ij ln(O_ij / E_ij) over the 2x2 table
//          | c          | not c
//     in a window      | O          | W - O
//     outside windows  | f(c) - O   | N - W - f(c) + O
//        with W = f(n) (L + R) the window places and E_ij = row_i col_j / N
//        (so that E_11 = E); a cell of 0 adds nothing. Overlapping windows
//        can make a cell negative (a word counted more often than it
//        occurs): it counts as 0, and N is then the sum of the cells.
//
// This file also holds the word stream that the cluster count shares.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keys/keys.h"
#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"

namespace vrb {

struct ConcordancePage;
class Pages;

// What a count borrows from the workbench for its run. Everything must
// outlive the run.
struct AnalysisSession {
    Project& project;
    const Scanner& scanner;
    Automaton& automaton;
    FilterTables& filter;
    Host& host;
    // The Stop flag: tested every line; a stopped count returns what it has.
    std::atomic<bool>* stop = nullptr;
};

// The settings every count reads: where the text is and how it is seen.
struct AnalysisText {
    std::string projectDirectory;  // relative file names are read against it
    std::string citationTemplate;  // the "Reference" field; its letters set the boundaries
    bool filtered = false;         // the reference filter is switched on
    std::string filterText;
    bool exact = false;        // compare words as they stand, capitals apart
    bool let = false;          // the Let option (variant letters as their partner)
    bool transcode = false;    // the Transcode option
    bool leadingZero = false;  // only for the filter's view of the line counter
};

// One word of the text as the counts see it.
struct StreamWord {
    int32_t id = 0;         // the word's number in the stream's dictionary (from 0)
    int32_t file = 0;       // file number from 0
    int32_t line = 0;       // physical line of its first letter
    int64_t segment = 0;    // grows at every new file, after text the filter leaves out and,
                            // when asked, at every reference change
    int32_t topLevel = -1;  // the top-level reference's number (see WordStream), -1: files
};

enum class AnalysisStatus {
    Done,         // counted (possibly nothing found)
    BadRequest,   // the request was refused; message says why
    BadFilter,    // "Bad Filter" was shown
    NoScanner,    // the scanner could not be loaded
    NoSuchFile,   // the first file does not exist ("No such file as %s" shown)
    CannotWrite,  // an output could not be written
};

// Reads the project's words, in text order, with the concordance reader.
// Words get numbers in a dictionary in the order they are first seen; the
// comparison form (Exact, Let) decides which spellings are one word.
class WordStream {
  public:
    // The dictionary: word number -> comparison form.
    const std::vector<std::string>& words() const { return words_; }
    // The top-level reference values seen, by number (StreamWord::topLevel).
    const std::vector<std::string>& topLevelValues() const { return topValues_; }
    int64_t wordCount() const { return count_; }
    bool stopped() const { return stopped_; }

    // Reads every word and hands it to sink. With stopAtReferences a change
    // of any reference letter of text.citationTemplate starts a new segment.
    // The top-level letter is the template's first letter A to Z when the
    // project's text uses it; otherwise topLevel stays -1.
    AnalysisStatus read(AnalysisSession& session, const AnalysisText& text, bool stopAtReferences,
                        const std::function<void(const StreamWord&)>& sink);

    // The number of a comparison form, or -1 when the text never had it.
    int32_t find(const std::string& form) const;

  private:
    int32_t intern(const std::string& form, uint64_t hash);
    struct Slot {
        uint32_t tag = 0;  // the high half of the word's hash
        int32_t id = 0;    // word number + 1; 0: empty
    };
    std::vector<std::string> words_;
    std::vector<Slot> table_;  // open addressing
    std::vector<uint64_t> hashes_;
    std::vector<std::string> topValues_;
    int64_t count_ = 0;
    bool stopped_ = false;
};

// The longest window side, in words.
inline constexpr int kMaxCollocateWindow = 50;

struct CollocateRequest {
    std::string keyText;            // the key: any of its words is the node
    std::string modifier = "word";  // how a word of the text matches a key word
    int left = 5;                   // L: words to the left
    int right = 5;                  // R: words to the right
    int64_t minimumCount = 1;       // collocates seen fewer times in the windows are left out
    bool stopAtReferences = false;
    AnalysisText text;
};

struct CollocateRow {
    std::string word;       // comparison form
    int64_t count = 0;      // O: times in the node's windows
    int64_t frequency = 0;  // f(c)
    double mi = 0;
    double t = 0;
    double logLikelihood = 0;
};

// The columns of a collocate table, in the order they are shown.
enum class CollocateColumn : int { Word = 0, Count, Frequency, MI, T, LogLikelihood };
inline constexpr int kCollocateColumns = 6;
// The column headings of the table (TSV header, list control).
extern const char* const kCollocateHeadings[kCollocateColumns];

struct CollocateResult {
    AnalysisStatus status = AnalysisStatus::Done;
    std::string message;  // why nothing (or not everything) is shown; "" when all is well
    std::vector<CollocateRow> rows;  // sorted by count, highest first, then by word
    int64_t tokens = 0;              // N
    int64_t nodeCount = 0;           // f(n)
    int64_t highestCount = 0;        // the highest O before the minimum was applied
    bool stopped = false;
    std::vector<std::string> keyWords;  // the node's key words
};

// The measures for one collocate (see the top of this file).
double collocateExpected(int64_t nodeFrequency, int64_t frequency, int span, int64_t tokens);
double collocateMI(int64_t count, double expected);
double collocateT(int64_t count, double expected);
double collocateLogLikelihood(int64_t count, int64_t nodeFrequency, int64_t frequency, int span,
                              int64_t tokens);

// Checks a request before anything is read: "" when it may run, else the
// message to show (a window side outside 0 to 50, both sides 0, a minimum
// below 1).
std::string checkCollocateRequest(const CollocateRequest& request);

// Counts the collocates of request.keyText. Messages for a bad request, a
// key without words or occurrences and a minimum above every count come
// back in result.message (not shown through the host: the caller decides).
CollocateResult countCollocates(const CollocateRequest& request, AnalysisSession& session);

// Sorts rows by a column, ties by word ascending.
void sortCollocates(std::vector<CollocateRow>& rows, CollocateColumn column, bool ascending);

// The text of one cell: counts with "%lld", measures with "%.3f".
std::string collocateCell(const CollocateRow& row, CollocateColumn column);

// The table as tab-separated lines, headings first; bytes as they are.
std::string collocatesTsv(const std::vector<CollocateRow>& rows);
// The table as an HTML document in the project's charset (charsetName of
// its font encoding), words escaped as in every result.
std::string collocatesHtml(const CollocateResult& result, const std::string& keyText,
                           const std::string& charset);

// The KWIC request that shows the node with one collocate: the node's
// first key word and the collocate on one physical line, as Key Choice
// "allKeys" with Modifier "word", from the key box (not the keys table or
// the keywords), Exact as the count had it.
void collocatePairKey(const std::vector<std::string>& keyWords, const std::string& collocate,
                      bool exact, ConcordancePage& page);

// How the text is seen from the desktop's pages: the "Reference" field, the
// selection row's filter, the options and the project's folder.
AnalysisText analysisText(Pages& pages);
AnalysisSession analysisSession(Pages& pages, std::atomic<bool>* stop);

// The sort of a table whose column headings are clicked: the same column
// again turns the order round; a new one starts A to Z for words and
// largest first for numbers.
struct TableSort {
    int column = 1;
    bool ascending = false;
    void click(int clicked, bool wordColumn) {
        if (clicked == column) {
            ascending = !ascending;
        } else {
            column = clicked;
            ascending = wordColumn;
        }
    }
};

// The head of an HTML result document: title (markup, not escaped) and the
// META line with charset.
std::string analysisHtmlHead(const std::string& title, const std::string& charset);

// Writes text over path by safe replacement; "" or the reason it failed.
std::string writeAnalysisFile(const std::string& path, const std::string& text);

}  // namespace vrb
