// Dispersion: where the keys of a concordance request stand in the corpus.
//
// One scan reads every file through the concordance reader (the same words,
// references, comments, joins and filter as the KWIC concordance) and
// finds the keys with the same tests. Every hit keeps its place (the number
// of the word along the corpus), its citation, file and line. The corpus is
// cut into bands by the top level of the citation: the first reference
// letter of the citation template that names parts of the text (books of
// "BCV", acts of "AS"). The line counter L is no such letter: its value
// changes on every line. A band is a stretch of words over which that
// letter keeps one value. When the template has no such letter, or the
// corpus never sets it, the files are the bands. Each band knows its words,
// so a count per band becomes a rate per million words of the band.
//
// drawDispersion lays the result out on any Canvas: one row per key, a mark
// per hit (at most one per pixel column of a row), the bands shaded by the
// key's rate in them, the band labels below. A plot never draws more bands
// than it can label: consecutive bands are drawn as one, and the title says
// so. The same function draws the screen, the SVG and the PNG.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "reading/concordance_reader.h"
#include "concordance/concordance_generator.h"
#include "draw/canvas.h"
#include "host.h"
#include "scan/scanning_rules.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"

namespace vrb {

class Pages;
class ResultRows;

struct DispersionBand {
    std::string label;      // the letter's value, or the file's name (code-page bytes)
    int64_t firstWord = 0;  // the number of its first word along the corpus
    int64_t words = 0;
};

struct DispersionHit {
    int32_t row = 0;
    int32_t band = 0;
    int64_t word = 0;  // the number of its (first) word along the corpus, from 0
    int32_t file = 0;  // counted from 0
    int32_t line = 0;  // physical line over the whole run, from 1
    std::string citation;
};

struct DispersionRow {
    std::string label;            // the key (code-page bytes)
    std::vector<int64_t> counts;  // hits per band
    int64_t total = 0;
};

struct Dispersion {
    std::vector<DispersionBand> bands;  // in corpus order
    std::vector<DispersionRow> rows;
    std::vector<DispersionHit> hits;  // in corpus order within each row's run
    int64_t words = 0;                // words of the corpus (those the filter passes)
    char level = 0;                   // the band letter, 0 when the files are the bands
    bool stopped = false;             // the scan ended early (Stop or the stop table)
    int codePage = 1252;              // of the labels and citations

    // Hits per million words of the band; 0 for a band without words.
    double perMillion(std::size_t row, std::size_t band) const;
    // The counts as TSV: a header "band\twords" and "\tKEY\tKEY per million"
    // for each row, then one line per band.
    std::string table() const;
};

struct DispersionInputs {
    const ScanningRules* rules = nullptr;
    const Scanner* scanner = nullptr;
    Automaton* automaton = nullptr;  // holds scanner's program
    ReaderFiles files;
    const FilterTables* filter = nullptr;  // nullptr: no reference filter
    std::string citationTemplate;
    bool leadingZero = false;
    int maxDigits = 0;
    bool let = false;  // the Let option (variant letters match their partner)
    const std::atomic<bool>* stop = nullptr;
};

enum class DispersionStatus { Done, NoSuchFile };

// Scans the files once for every run of keys (a key box request is one run;
// a keys table gives one run per row). A run with Key Choice "Keys" (or
// keysAreKeywords) gives one row per key word, any other one row. Hits are
// what the KWIC concordance of the same request lists: one per entry, at
// its anchor word. Everything referred to must outlive the call.
DispersionStatus countDispersion(const DispersionInputs& inputs,
                                 const std::vector<GeneratorKeys>& runs, Host& host,
                                 Dispersion& out);

enum class DispersionRunStatus {
    Done,
    NoProject,
    Busy,
    BadFilter,  // "Bad Filter" was shown
    NoScanner,
    NothingToRun,  // no key words, keywords or keys-table rows
    NoSuchFile,    // the first file is missing (the message was shown)
};

struct DispersionRunResult {
    DispersionRunStatus status = DispersionRunStatus::Done;
    Dispersion dispersion;
};

// The keys of the Concordance page as its Kwic button takes them (key box,
// keys table or keyword selection, with the reference filter and template),
// counted by countDispersion.
DispersionRunResult runDispersion(Pages& pages, const std::atomic<bool>* stop = nullptr);

// ---- The picture ----

struct DispersionLayout {
    double width = 0;
    double height = 0;
    double plotLeft = 0;   // where word 0 lies
    double plotRight = 0;  // where the last word ends
    double rowTop = 0;     // top of the first row
    double rowHeight = 0;
    // Where each hit's mark was drawn (x), in the order of Dispersion::hits.
    std::vector<double> hitX;
    // The bands as drawn: each the first of the source's bands it stands
    // for, ascending. One drawn band per source band when they all have room
    // for a label; consecutive bands grouped when they do not.
    std::vector<std::size_t> groupStart;

    std::size_t groups() const { return groupStart.size(); }
    // The source bands [first, last) of drawn band g.
    std::size_t groupEnd(std::size_t g) const;
    // The label of drawn band g: the band's own, or "FIRST - LAST" of a group.
    std::string groupLabel(std::size_t g) const;
    // The hits of row in drawn band g, and its words.
    int64_t groupCount(std::size_t row, std::size_t g) const;
    int64_t groupWords(std::size_t g) const;
    // What a pointer over drawn band g of a row tells, in the project's code
    // page: "BAND: KEY N hits, R per million words".
    std::string groupDescriptionBytes(std::size_t row, std::size_t g) const;

    // The hit whose mark is nearest to (x, y) within tolerance pixels, or -1.
    int hitAt(double x, double y, double tolerance = 3) const;
    // The row and drawn band under (x, y); false outside the rows.
    bool bandAt(double x, double y, std::size_t& row, std::size_t& band) const;
    const Dispersion* source = nullptr;
};

// The letter whose values cut the corpus into bands for this citation
// template: its first reference letter other than the line counter L; 0
// when it has none (the files are then the bands).
char dispersionLevel(const std::string& citationTemplate);

// Lays out and draws the plot in width pixels; the height follows from the
// rows. Texts go through the Dispersion's code page to UTF-8.
DispersionLayout layoutDispersion(const Dispersion& d, draw::Canvas& measure, double width);
void drawDispersion(const Dispersion& d, const DispersionLayout& layout, draw::Canvas& canvas);

// Shown in a plot without hits.
inline constexpr const char* kNoHits = "No hits: the keys do not occur in the text";

// What a pointer over a hit tells: "CITATION (line N)" or "line N", in
// the project's code page (hitDescriptionBytes) or in UTF-8.
std::string hitDescriptionBytes(const DispersionHit& hit);
std::string hitDescription(const Dispersion& d, const DispersionHit& hit);
// What a pointer over a band of a row tells, in the project's code page:
// "BAND: KEY N hits, R per million words".
std::string bandDescriptionBytes(const Dispersion& d, std::size_t row, std::size_t band);

// The row of a results document (rows as the Concordance page shows them)
// that lists the hit, when the document is the KWIC or Line concordance of
// the same request: groups in row order, each after one blank row but the
// first, its heading and its entries. When the entries are not in the order
// they occur (a sorted KWIC), the first entry of the hit's group with the
// hit's citation. -1 when the document does not list it.
long resultRowOfHit(const ResultRows& rows, const Dispersion& d, std::size_t hit);

}  // namespace vrb
