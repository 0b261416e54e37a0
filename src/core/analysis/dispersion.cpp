/*
 * Counts how the hits of one or more key runs spread over a corpus, then lays out and draws that
 * spread. runDispersion turns the concordance page (keywords, keys table or key box) and the
 * workbench into runs and inputs for countDispersion. countDispersion reads every word with the
 * concordance reader and records each hit's word position. It splits the text into bands: one per
 * value of the template's reference letter when the corpus changes it, otherwise one per file.
 * layoutDispersion then fixes the geometry and groups bands whose labels would not fit; it keeps a
 * pointer to the Dispersion, so the Dispersion must outlive the layout that drawDispersion, hitAt,
 * bandAt and the group methods read. resultRowOfHit maps a hit to its row in a result list.
 */
#include "analysis/dispersion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "keys/keys.h"
#include "reading/line_skipping.h"
#include "reading/references.h"
#include "pages/pages.h"
#include "wordlist/filtered_word_table.h"
#include "wordlist/word_key_reader.h"
#include "wordlist/word_table.h"

namespace vrb {

namespace {

// Where a word stands, as a hit needs it.
struct WordPlace {
    // Position of the word in the whole stream, counted from 0; it places the hit's mark along the
    // plot.
    int64_t word = 0;
    // Index of the letter band open when the word began; after the scan either this or fileBand is
    // used, never both.
    int32_t letterBand = 0;
    int32_t fileBand = 0;
    int32_t file = 0;
    int32_t line = 0;
    int32_t citation = 0;  // the reader's citation number
};

// MatchingForm::appendLetter with the small forms of letter values kept at
// hand: the scan calls it for every letter of the corpus.
class FormCache {
  public:
    // Only a reference to the form is kept, so the form must outlive the cache.
    explicit FormCache(const MatchingForm& form) : form_(form) {}
    // Exact mode takes the letter's text as it stands. Otherwise a value from 0 to 8191 is looked
    // up in the form once and remembered as plain text, a one-byte small form or a longer small
    // form. Later letters with that value then skip symbolOf and smallForm. Plain text, and values
    // outside the range, always go through appendLetter.
    void append(std::string& out, int32_t type, int32_t value, std::string_view text) {
        // Class-0 tokens add nothing to the word.
        if (type == kTokenClass0) return;
        if (form_.exact()) {
            out.append(text);
            return;
        }
        if (value >= 0 && value < kValues) {
            const auto v = static_cast<std::size_t>(value);
            if (state_[v] == kUnknown) {
                const int k = form_.symbolOf(value);
                // A symbol number of 0 means the value has no small form, so it is left to
                // appendLetter every time.
                state_[v] = k == 0 ? kText : kSymbol;
                if (k != 0) small_[v] = form_.scanner().smallForm(k);
                if (k != 0 && small_[v].size() == 1) state_[v] = kByte;
            }
            if (state_[v] == kByte) {
                out.push_back(small_[v][0]);
                return;
            }
            if (state_[v] == kSymbol) {
                out += small_[v];
                return;
            }
        }
        form_.appendLetter(out, type, value, text);
    }

  private:
    // Negative values and values at or above this are never cached.
    static constexpr int32_t kValues = 1 << 13;
    enum : uint8_t { kUnknown, kText, kSymbol, kByte };
    const MatchingForm& form_;
    // Both tables are filled lazily, one entry per letter value, the first time that value is met.
    std::vector<uint8_t> state_ = std::vector<uint8_t>(kValues, kUnknown);
    std::vector<std::string> small_ = std::vector<std::string>(kValues);
};

// One run of keys during the scan.
struct RunScan {
    // cache holds a reference to form, and members are built in declaration order, so form must
    // stay declared before cache.
    RunScan(const Scanner& scanner, bool exact, bool mapVariants)
        : form(scanner, exact, mapVariants), cache(form) {}
    MatchingForm form;
    FormCache cache;
    KeySet keys;
    KeyChoice choice = KeyChoice::Keys;
    // The index in Dispersion::rows of this run's row; for Keys it is the first of the run's rows.
    int firstRow = 0;
    std::unordered_map<int, int> rowOfNumber;  // Keys: key number -> row
    std::string word;                          // the current word's comparison form
    // Phrase: the last words, oldest first.
    std::deque<std::pair<std::string, WordPlace>> recent;
    // A reused buffer of the recent words, in the shape matchPhrase takes.
    std::vector<std::string> phrase;
    // Series and allKeys: the words of the current physical line.
    std::vector<std::string> lineWords;
    std::vector<WordPlace> linePlaces;
    // The number of lineWords entries used on the current line. The vectors only grow, and their
    // strings are reused from line to line.
    std::size_t lineCount = 0;
};

// Joins with single spaces and no leading space: {"to","be"} gives "to be", and an empty list
// gives "".
std::string joinWords(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

}  // namespace

// The first capital in the template that is not L: "LBC" gives 'B'. "L", or a template without
// capitals, gives 0, which means bands by file.
char dispersionLevel(const std::string& citationTemplate) {
    for (char c : citationTemplate) {
        // The line counter's value is a line number, not the name of a part.
        if (c >= 'A' && c <= 'Z' && c != 'L') return c;
    }
    return 0;
}

// For example, 3 hits in a band of 12,000 words give 3 * 1e6 / 12000 = 250. An unknown row or
// band, or a band without words, gives 0 instead of dividing by zero.
double Dispersion::perMillion(std::size_t row, std::size_t band) const {
    if (row >= rows.size() || band >= bands.size() || bands[band].words == 0) return 0;
    return static_cast<double>(rows[row].counts[band]) * 1e6 /
           static_cast<double>(bands[band].words);
}

// One line per band, under a header that has two columns per row. A row labelled "love" adds
// "love" and "love per million" to "band\twords".
std::string Dispersion::table() const {
    std::string out = "band\twords";
    for (const DispersionRow& r : rows) out += "\t" + r.label + "\t" + r.label + " per million";
    out += "\n";
    char buffer[64];
    for (std::size_t b = 0; b < bands.size(); ++b) {
        out += bands[b].label;
        std::snprintf(buffer, sizeof buffer, "\t%lld", static_cast<long long>(bands[b].words));
        out += buffer;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::snprintf(buffer, sizeof buffer, "\t%lld\t%.2f",
                          static_cast<long long>(rows[r].counts[b]), perMillion(r, b));
            out += buffer;
        }
        out += "\n";
    }
    return out;
}

// Resets out, builds one RunScan per run, reads the whole text once and then chooses the bands.
// NoSuchFile comes back only when the reader cannot start. A stopped count returns Done with
// out.stopped set and the hits found so far.
DispersionStatus countDispersion(const DispersionInputs& in, const std::vector<GeneratorKeys>& runs,
                                 Host& host, Dispersion& out) {
    out = Dispersion();
    // The code page travels with the result so that labels can be converted when they are drawn.
    out.codePage = in.rules->fontencoding;

    const char level = dispersionLevel(in.citationTemplate);

    // The runs' key sets and rows, as the generator prepares them.
    std::vector<std::unique_ptr<RunScan>> scans;
    for (const GeneratorKeys& k : runs) {
        KeyChoice choice = keyChoiceCode(k.keyChoice);
        Modifier modifier = modifierCode(k.modifier);
        // Keywords are always matched one by one as whole words, whatever choice and modifier the
        // run carries.
        if (k.keysAreKeywords) {
            choice = KeyChoice::Keys;
            modifier = Modifier::Word;
        }
        auto s = std::make_unique<RunScan>(*in.scanner, k.exact,
                                           variantMapping(in.let, k.exact, k.keysAreKeywords));
        s->choice = choice;
        // The given numbers are used only when there is one per word; otherwise prepareKeySet
        // numbers the keys itself.
        s->keys = k.numbers.size() == k.words.size() ? prepareKeySet(k.words, k.numbers, modifier)
                                                     : prepareKeySet(k.words, modifier);
        s->firstRow = static_cast<int>(out.rows.size());
        // One row per distinct key number, labelled with the first key word that has it; a number
        // seen again shares that row.
        if (choice == KeyChoice::Keys) {
            for (const KeyWord& w : s->keys.keys) {
                if (s->rowOfNumber.count(w.number)) continue;
                s->rowOfNumber[w.number] = static_cast<int>(out.rows.size());
                out.rows.push_back(DispersionRow{w.text, {}, 0});
            }
        } else if (choice != KeyChoice::Unknown) {
            out.rows.push_back(DispersionRow{joinWords(k.words), {}, 0});
        }
        scans.push_back(std::move(s));
    }

    References refs;
    ReferenceSettings rs;
    rs.citationTemplate = in.citationTemplate;
    rs.leadingZero = in.leadingZero;
    rs.maxDigits = in.maxDigits;
    rs.filter = in.filter;
    refs.startReferences(*in.rules, rs);
    // The level letter's value before any text is read. After the scan it tells whether the corpus
    // ever sets the letter.
    const std::string startValue = level ? refs.value(level) : std::string();
    ConcordanceReader reader(*in.automaton, *in.rules, refs, host);
    // Every word counts, so no line that holds a letter may be passed over;
    // but a plan lets the reader cut plain lines straight from their
    // characters, which is most of the speed of a scan. The plan is made for
    // a stand-in key and then every letter marks its line as one to read.
    // Without the filter only: its verdict must be seen on every line.
    if (!(in.filter && in.filter->filtered)) {
        const MatchingForm plain(*in.scanner, true, false);
        LineSkipping plan;
        // When no plan can be made, setLineSkipping is not called and the reader reads every line.
        if (makeLineSkipping(*in.automaton, plain, prepareKeySet({"x"}, Modifier::Anywhere),
                             KeyChoice::Keys, 0, 0, plan)) {
            for (std::size_t c = 0; c < plan.kind.size(); ++c)
                if (plan.letter[c]) plan.kind[c] |= LineSkipping::kMulti;
            reader.setLineSkipping(std::move(plan));
        }
    }
    // When the reader cannot start, out keeps its rows but gets no bands or hits.
    if (!reader.start(in.files)) return DispersionStatus::NoSuchFile;

    std::vector<DispersionBand> letterBands;
    std::vector<DispersionBand> fileBands;
    // The band kind is chosen only after the scan, so hits are kept with both band indexes. Each
    // hit's citation text is taken when the hit is found.
    struct RawHit {
        int32_t row;
        WordPlace place;
        std::string citation;
    };
    std::vector<RawHit> raw;
    auto addHit = [&](int row, const WordPlace& p) {
        raw.push_back(RawHit{row, p, reader.citationText(p.citation)});
    };

    // Runs once for each finished word. It hands the word's comparison form to every run and then
    // empties that form for the next word.
    auto endWord = [&](const WordPlace& place) {
        for (auto& sp : scans) {
            RunScan& s = *sp;
            switch (s.choice) {
                case KeyChoice::Keys:
                case KeyChoice::AnyKey: {
                    const KeyMatch m = matchKeys(s.keys, s.word);
                    if (m.matched) {
                        addHit(s.choice == KeyChoice::Keys ? s.rowOfNumber[m.number] : s.firstRow,
                               place);
                    }
                    break;
                }
                // A sliding window over the last n words. Once it is full it is compared with the
                // phrase, a match is placed at the oldest word, and the oldest word is dropped.
                // With n = 3, the words a b c d are compared as "a b c" and then "b c d".
                case KeyChoice::Phrase: {
                    const std::size_t n = s.keys.keys.size();
                    if (n == 0) break;
                    s.recent.emplace_back(s.word, place);
                    if (s.recent.size() == n) {
                        s.phrase.clear();
                        for (auto& w : s.recent) s.phrase.push_back(w.first);
                        if (matchPhrase(s.keys, s.phrase))
                            addHit(s.firstRow, s.recent.front().second);
                        s.recent.pop_front();
                    }
                    break;
                }
                case KeyChoice::Series:
                case KeyChoice::AllKeys:
                    // The buffers grow only when a line has more words than any line before. The
                    // swap moves the word in without copying, and the emptied string is the one
                    // cleared below.
                    if (s.lineWords.size() <= s.lineCount) {
                        s.lineWords.emplace_back();
                        s.linePlaces.emplace_back();
                    }
                    s.lineWords[s.lineCount].swap(s.word);
                    s.linePlaces[s.lineCount] = place;
                    ++s.lineCount;
                    break;
                case KeyChoice::Unknown:
                    break;
            }
            s.word.clear();
        }
    };
    // Matches each Series or AllKeys run against the words of the line just ended. A match adds
    // one hit, at the anchor word it reports; an anchor outside the line adds nothing. The count
    // is then reset for the next line.
    auto endLine = [&]() {
        for (auto& sp : scans) {
            RunScan& s = *sp;
            if (s.choice != KeyChoice::Series && s.choice != KeyChoice::AllKeys) continue;
            const std::span<const std::string> words(s.lineWords.data(), s.lineCount);
            const LineMatch m = s.choice == KeyChoice::Series ? matchSeries(s.keys, words)
                                                              : matchAllKeys(s.keys, words);
            if (m.matched && m.anchor >= 0 && static_cast<std::size_t>(m.anchor) < s.lineCount) {
                addHit(s.firstRow, s.linePlaces[static_cast<std::size_t>(m.anchor)]);
            }
            s.lineCount = 0;
        }
    };

    TokenRecord token;
    bool inWord = false;
    int32_t previousType = 0;
    WordPlace place;
    int64_t words = 0;
    int32_t lastFile = -1;
    int32_t lastCitation = -1;
    while (true) {
        reader.read(token);
        // The stop test comes before the token is used, so the token read at the moment of
        // stopping is dropped.
        if (refs.stopRequested() || (in.stop && in.stop->load(std::memory_order_relaxed))) {
            out.stopped = true;
            break;
        }
        const int32_t type = token.type;
        if (isWordLetter(type)) {
            // A letter starts a new word when no word is open, or when continuesWord says it
            // cannot follow the previous letter's type.
            if (!inWord || !continuesWord(previousType, type)) {
                if (inWord) endWord(place);
                inWord = true;
                // A new word: its bands and place. The letter's value can
                // only have changed with the citation, which holds it.
                if (level) {
                    // A new band opens only when the value differs from the last band's label.
                    // Values 1, 1, 2, 1 over successive citations give bands "1", "2", "1", so a
                    // value that returns later gets a band of its own. firstWord is the number of
                    // words before the band.
                    if (letterBands.empty() || token.citation != lastCitation) {
                        lastCitation = token.citation;
                        const std::string& v = refs.value(level);
                        if (letterBands.empty() || letterBands.back().label != v) {
                            letterBands.push_back(DispersionBand{v, words, 0});
                        }
                    }
                    ++letterBands.back().words;
                }
                // One band per change of file number, labelled with the file name without its
                // folder, or "" when the number is outside the file list.
                if (fileBands.empty() || token.file != lastFile) {
                    lastFile = token.file;
                    const std::size_t f = static_cast<std::size_t>(token.file);
                    const std::string name =
                        f < in.files.files.size()
                            ? std::filesystem::path(in.files.files[f]).filename().string()
                            : std::string();
                    fileBands.push_back(DispersionBand{name, words, 0});
                }
                ++fileBands.back().words;
                place.word = words++;
                place.letterBand = static_cast<int32_t>(letterBands.size()) - 1;
                place.fileBand = static_cast<int32_t>(fileBands.size()) - 1;
                place.file = token.file;
                place.line = token.line;
                place.citation = token.citation;
                // The host gets a turn once every 65,536 words.
                if ((words & 0xFFFF) == 0) host.yield();
            }
            // Each run builds its own comparison form of the word, letter by letter.
            for (auto& s : scans) s->cache.append(s->word, type, token.value, token.text);
            previousType = type;
            continue;
        }
        if (inWord) {
            endWord(place);
            inWord = false;
        }
        // A line end lets Series and AllKeys runs judge their line. The end of all files does the
        // same for the last line and ends the loop.
        if (type == kTokenEndOfLine) endLine();
        if (type == kTokenEndOfAllFiles) {
            endLine();
            break;
        }
    }
    // A stop inside a word still counts that word. endLine is not called, though, so a line cut
    // off by the stop gives no Series or AllKeys hit.
    if (out.stopped && inWord) endWord(place);

    // Letter bands only when the corpus sets the letter somewhere.
    bool lettered = false;
    // If every letter band has the starting value, for example when no line ever sets B, the bands
    // fall back to files and out.level becomes 0.
    for (const DispersionBand& b : letterBands)
        if (b.label != startValue) lettered = true;
    out.level = lettered ? level : 0;
    out.bands = lettered ? std::move(letterBands) : std::move(fileBands);
    out.words = words;
    for (DispersionRow& r : out.rows) r.counts.assign(out.bands.size(), 0);
    out.hits.reserve(raw.size());
    // Each raw hit takes the band of the chosen kind and is tallied into its row's band count and
    // total.
    for (RawHit& h : raw) {
        DispersionHit hit;
        hit.row = h.row;
        hit.band = lettered ? h.place.letterBand : h.place.fileBand;
        hit.word = h.place.word;
        hit.file = h.place.file;
        hit.line = h.place.line;
        hit.citation = std::move(h.citation);
        ++out.rows[static_cast<std::size_t>(hit.row)].counts[static_cast<std::size_t>(hit.band)];
        ++out.rows[static_cast<std::size_t>(hit.row)].total;
        out.hits.push_back(std::move(hit));
    }
    return DispersionStatus::Done;
}

// ---- The page's request ----

DispersionRunResult runDispersion(Pages& pages, const std::atomic<bool>* stop) {
    DispersionRunResult result;
    Workbench& bench = pages.bench();
    if (!bench.hasProject()) {
        result.status = DispersionRunStatus::NoProject;
        return result;
    }
    // When another operation holds the workbench, nothing is read and the status is Busy.
    OperationGuard operation(bench);
    if (!operation.held()) {
        result.status = DispersionRunStatus::Busy;
        return result;
    }
    BusyCursor busy(bench.host());
    Project& project = bench.project();
    const ConcordancePage& page = pages.concordancePage;
    // The filter is prepared only when it is switched on. The flag is copied either way, so the
    // count sees the current setting.
    if (pages.selection.filtered) {
        if (!prepareFilter(pages.selection.filterText, bench.filters(), bench.host())) {
            result.status = DispersionRunStatus::BadFilter;
            return result;
        }
    }
    bench.filters().filtered = pages.selection.filtered;
    if (!bench.automaton().loadProgram(bench.scanner().program, bench.scanner().classTables,
                                       bench.host())) {
        result.status = DispersionRunStatus::NoScanner;
        return result;
    }
    const Options& options = bench.options();
    std::vector<GeneratorKeys> runs;
    // Keywords give a single run numbered 0, 1, 2 and so on, so each keyword gets its own row, in
    // the sorted table's order. Exact comes from the project's merge-capitals rule, not from the
    // page.
    if (page.keyWords) {
        // The keywords in the selection row's order, as the Kwic button takes them.
        const bool exact = !project.rules.mergecapitals;
        const MatchingForm form(bench.scanner(), exact, false);
        const KeywordSelection& selection = project.vocabulary.selection;
        WordTable table;
        if (pages.selection.invert) {
            WordKeyReader read = makeWordKeyReader(bench.automaton(), bench.scanner(),
                                                   project.rules.mergecapitals, bench.host());
            table = InvertWordTable(selection.words, selection.frequencies, read);
        } else {
            table = wordTableFromKeywords(selection);
        }
        if (!table.empty()) {
            SortWordTable(table, 0, static_cast<int>(table.size()) - 1, pages.selection.wordOrder);
        }
        GeneratorKeys keys;
        for (std::size_t i = 0; i < table.size(); ++i) {
            // A keyword that splitKeyText breaks into several words keeps only its first. One that
            // yields nothing is used as it stands.
            std::vector<std::string> split = splitKeyText(table.words[i], form, bench.automaton());
            keys.words.push_back(split.empty() ? table.words[i] : split.front());
            keys.numbers.push_back(static_cast<int>(i));
        }
        keys.exact = exact;
        keys.keysAreKeywords = true;
        if (!keys.words.empty()) runs.push_back(std::move(keys));
    } else {
        // The key box is added to the keys table before the table is read, so with useKeysTable
        // the current key is among the runs.
        bench.keysTable().addKeysTableRow(page.keyChoice, page.modifier, page.keyText);
        const MatchingForm form(bench.scanner(), page.exact,
                                variantMapping(options.let, page.exact, false));
        if (page.useKeysTable) {
            for (const KeysTableRow& row : bench.keysTable().rows()) {
                GeneratorKeys keys;
                keys.words = splitKeyText(row.keys, form, bench.automaton());
                // Rows whose keys give no words are left out.
                if (keys.words.empty()) continue;
                keys.keyChoice = row.keyChoice;
                keys.modifier = row.modifier;
                keys.exact = page.exact;
                runs.push_back(std::move(keys));
            }
        } else {
            GeneratorKeys keys;
            keys.words = splitKeyText(page.keyText, form, bench.automaton());
            keys.keyChoice = page.keyChoice;
            keys.modifier = page.modifier;
            keys.exact = page.exact;
            if (!keys.words.empty()) runs.push_back(std::move(keys));
        }
    }
    if (runs.empty()) {
        result.status = DispersionRunStatus::NothingToRun;
        return result;
    }

    DispersionInputs in;
    in.rules = &project.rules;
    in.scanner = &bench.scanner();
    in.automaton = &bench.automaton();
    in.files.files = project.files;
    in.files.directory = pages.projectDirectory();
    // A code page of 0 means no transcoding.
    in.files.transcodeCodePage = bench.transcodes() ? project.rules.fontencoding : 0;
    in.filter = &bench.filters();
    in.citationTemplate = page.citationTemplate;
    in.leadingZero = options.leadingZero;
    in.maxDigits = project.vocabulary.maxdigits;
    in.let = options.let;
    in.stop = stop;
    // Only NoSuchFile changes the status. A stopped count keeps the default status and reports
    // itself through result.dispersion.stopped.
    if (countDispersion(in, runs, bench.host(), result.dispersion) ==
        DispersionStatus::NoSuchFile) {
        result.status = DispersionRunStatus::NoSuchFile;
    }
    // Clears the progress display once the count is over, however it ended.
    bench.host().progress("", 0);
    return result;
}

// ---- The picture ----

namespace {

using draw::Anchor;
using draw::Canvas;
using draw::Colour;
using draw::Shape;

constexpr double kMargin = 12;
constexpr double kFontSize = 12;
constexpr double kLabelSize = 10;
// The height of each key row; drawDispersion fits the band shading, the hit marks and the counts
// inside it.
constexpr double kRowHeight = 46;
constexpr double kCountSize = 9;  // the counts under the marks
constexpr double kTitleHeight = 26;
constexpr Colour kInk{0x20, 0x20, 0x20};
constexpr Colour kMarkColour{0x1f, 0x4e, 0x9a};
constexpr Colour kBandEven{0xf4, 0xf4, 0xf0};
constexpr Colour kBandOdd{0xe6, 0xe8, 0xea};
constexpr Colour kRule{0x99, 0x99, 0x99};

// 1 takes the singular form and every other number the plural: "1 hit", "0 hits", "7 hits".
std::string countText(int64_t n, const char* one, const char* many) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld %s", static_cast<long long>(n), n == 1 ? one : many);
    return buffer;
}

std::string rateText(double rate) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1f per million words", rate);
    return buffer;
}

// The longest label of the drawn bands, measured, for the height of the
// label strip.
double bandLabelDepth(const Dispersion& d, const DispersionLayout& l, Canvas& c) {
    double longest = 0;
    for (std::size_t g = 0; g < l.groups(); ++g) {
        longest = std::max(
            longest, c.measure(draw::codePageToUtf8(l.groupLabel(g), d.codePage), kLabelSize).width);
    }
    return std::min(longest, 160.0) + 8;
}

}  // namespace

std::string hitDescriptionBytes(const DispersionHit& hit) {
    const std::string line = "line " + std::to_string(hit.line);
    if (hit.citation.find_first_not_of(' ') == std::string::npos) return line;
    return hit.citation + " (" + line + ")";
}

std::string hitDescription(const Dispersion& d, const DispersionHit& hit) {
    return draw::codePageToUtf8(hitDescriptionBytes(hit), d.codePage);
}

// For example "2: love 3 hits, 250.0 per million words". An unknown row or band gives "".
std::string bandDescriptionBytes(const Dispersion& d, std::size_t row, std::size_t band) {
    if (row >= d.rows.size() || band >= d.bands.size()) return std::string();
    return d.bands[band].label + ": " + d.rows[row].label + " " +
           countText(d.rows[row].counts[band], "hit", "hits") + ", " +
           rateText(d.perMillion(row, band));
}

// Exclusive: the next group's start, or the band count for the last group.
std::size_t DispersionLayout::groupEnd(std::size_t g) const {
    if (g + 1 < groupStart.size()) return groupStart[g + 1];
    return source ? source->bands.size() : 0;
}

// A group of one band takes that band's label; a group of bands "4" to "6" is labelled "4 - 6".
std::string DispersionLayout::groupLabel(std::size_t g) const {
    if (!source || g >= groupStart.size()) return std::string();
    const std::size_t first = groupStart[g];
    const std::size_t last = groupEnd(g) - 1;
    if (first == last) return source->bands[first].label;
    return source->bands[first].label + " - " + source->bands[last].label;
}

int64_t DispersionLayout::groupCount(std::size_t row, std::size_t g) const {
    if (!source || row >= source->rows.size() || g >= groupStart.size()) return 0;
    int64_t n = 0;
    for (std::size_t b = groupStart[g]; b < groupEnd(g); ++b) n += source->rows[row].counts[b];
    return n;
}

int64_t DispersionLayout::groupWords(std::size_t g) const {
    if (!source || g >= groupStart.size()) return 0;
    int64_t n = 0;
    for (std::size_t b = groupStart[g]; b < groupEnd(g); ++b) n += source->bands[b].words;
    return n;
}

// The rate is over the group's summed words, and 0 for a group without words.
std::string DispersionLayout::groupDescriptionBytes(std::size_t row, std::size_t g) const {
    if (!source || row >= source->rows.size() || g >= groupStart.size()) return std::string();
    const int64_t words = groupWords(g);
    const int64_t count = groupCount(row, g);
    const double rate =
        words == 0 ? 0 : static_cast<double>(count) * 1e6 / static_cast<double>(words);
    return groupLabel(g) + ": " + source->rows[row].label + " " +
           countText(count, "hit", "hits") + ", " + rateText(rate);
}

// The result list has, for each row with hits, a heading row and then one row per hit, with a
// blank row between groups. For totals 3, 0, 2 and a hit of row 2: row 0 takes rows 0 to 3, row 4
// is blank, row 2's heading is at 5 and its hits at 6 and 7. The hit's ordinal among its row's
// earlier hits chooses which of these it is.
long resultRowOfHit(const ResultRows& rows, const Dispersion& d, std::size_t hit) {
    if (hit >= d.hits.size()) return -1;
    const DispersionHit& h = d.hits[hit];
    // The group's heading row, and the hit's place among its group's hits.
    std::size_t heading = 0;
    bool first = true;
    for (int32_t r = 0; r < h.row; ++r) {
        const int64_t total = d.rows[static_cast<std::size_t>(r)].total;
        if (total == 0) continue;
        heading += (first ? 0 : 1) + 1 + static_cast<std::size_t>(total);
        first = false;
    }
    if (!first) ++heading;  // the blank row before this group
    std::size_t ordinal = 0;
    for (std::size_t i = 0; i < hit; ++i)
        if (d.hits[i].row == h.row) ++ordinal;
    // The row must begin with the citation followed by a space or newline, so "B1" does not match
    // "B12 ...". An empty citation accepts any row in range.
    const auto begins = [&](std::size_t row) {
        if (row >= rows.size()) return false;
        const std::string text = rows.text(row, row);
        return h.citation.empty() ||
               (text.compare(0, h.citation.size(), h.citation) == 0 &&
                text.size() > h.citation.size() &&
                (text[h.citation.size()] == ' ' || text[h.citation.size()] == '\n'));
    };
    const std::size_t expected = heading + 1 + ordinal;
    if (begins(expected)) return static_cast<long>(expected);
    // When the expected row does not begin with the citation, the group's rows are searched for
    // the first one that does.
    if (h.citation.empty()) return -1;
    const std::size_t end = heading + 1 + static_cast<std::size_t>(d.rows[h.row].total);
    for (std::size_t row = heading + 1; row < end && row < rows.size(); ++row)
        if (begins(row)) return static_cast<long>(row);
    return -1;
}

// The row comes from y. Among that row's hits, the nearest mark within tolerance wins; because the
// test is <=, an equally near later hit replaces an earlier one.
int DispersionLayout::hitAt(double x, double y, double tolerance) const {
    if (!source || rowHeight <= 0 || y < rowTop) return -1;
    const auto row = static_cast<int32_t>((y - rowTop) / rowHeight);
    if (row >= static_cast<int32_t>(source->rows.size())) return -1;
    int best = -1;
    double bestDistance = tolerance;
    for (std::size_t i = 0; i < hitX.size(); ++i) {
        if (source->hits[i].row != row) continue;
        const double distance = std::fabs(hitX[i] - x);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// x is turned into a word position and then a band. With 1000 words and a plot from 100 to 300, x
// = 150 is word 250, which belongs to the last band whose firstWord is at most 250. The group
// whose start is the last one at or before that band is then reported.
bool DispersionLayout::bandAt(double x, double y, std::size_t& row, std::size_t& band) const {
    if (!source || rowHeight <= 0 || y < rowTop || x < plotLeft || x >= plotRight) return false;
    const auto r = static_cast<std::size_t>((y - rowTop) / rowHeight);
    if (r >= source->rows.size() || source->bands.empty()) return false;
    const double word = (x - plotLeft) / (plotRight - plotLeft) *
                        static_cast<double>(std::max<int64_t>(source->words, 1));
    // The last band that begins at or before the word.
    const auto it = std::upper_bound(
        source->bands.begin(), source->bands.end(), word,
        [](double w, const DispersionBand& b) { return w < static_cast<double>(b.firstWord); });
    if (it == source->bands.begin()) return false;
    const std::size_t sourceBand = static_cast<std::size_t>(it - source->bands.begin()) - 1;
    // The drawn band that holds it.
    const auto g = std::upper_bound(groupStart.begin(), groupStart.end(), sourceBand);
    if (g == groupStart.begin()) return false;
    row = r;
    band = static_cast<std::size_t>(g - groupStart.begin()) - 1;
    return true;
}

// Measures the key labels, then sets the plot edges, each hit's x and the band groups. The height
// depends on the groups, so they are set before it.
DispersionLayout layoutDispersion(const Dispersion& d, Canvas& c, double width) {
    DispersionLayout l;
    l.source = &d;
    double labelWidth = c.measure("Key", kFontSize).width;
    for (const DispersionRow& r : d.rows) {
        labelWidth = std::max(
            labelWidth, c.measure(draw::codePageToUtf8(r.label, d.codePage), kFontSize).width);
    }
    // Key labels get at least the width of "Key", and at most a quarter of the picture.
    labelWidth = std::min(labelWidth, width / 4);
    const double countWidth = c.measure("0000000 hits", kFontSize).width;
    l.width = width;
    l.plotLeft = kMargin + labelWidth + 10;
    // The plot is kept at least 50 wide, however narrow the picture.
    l.plotRight = std::max(l.plotLeft + 50, width - kMargin - countWidth - 10);
    l.rowTop = kMargin + kTitleHeight;
    l.rowHeight = kRowHeight;
    const double rows = static_cast<double>(std::max<std::size_t>(d.rows.size(), 1));
    const double span = l.plotRight - l.plotLeft;
    const double words = static_cast<double>(std::max<int64_t>(d.words, 1));
    l.hitX.reserve(d.hits.size());
    for (const DispersionHit& h : d.hits) {
        // A mark sits in the middle of its word's slot: word 0 of 4 over a span of 200 lands at
        // plotLeft + 25.
        l.hitX.push_back(l.plotLeft + (static_cast<double>(h.word) + 0.5) / words * span);
    }
    // As many bands as labels fit side by side; more are grouped, the
    // consecutive bands shared out evenly among the groups.
    const auto labels = static_cast<std::size_t>(std::max(1.0, span / (kLabelSize + 1)));
    const std::size_t n = d.bands.size();
    const std::size_t per = n <= labels ? 1 : (n + labels - 1) / labels;
    const std::size_t groups = (n + per - 1) / per;
    // For example, 70 bands with room for 30 labels give per = 3 and 24 groups, starting at 0, 2,
    // 5, 8 and so on. The groups therefore hold 2 or 3 bands each. With no bands there are no
    // groups.
    for (std::size_t g = 0; g < groups; ++g) l.groupStart.push_back(g * n / groups);
    l.height = l.rowTop + rows * l.rowHeight + bandLabelDepth(d, l, c) + kMargin;
    return l;
}

// Draws with the layout made from this same Dispersion; the groups and hitX index into d.
void drawDispersion(const Dispersion& d, const DispersionLayout& l, Canvas& c) {
    c.rect(0, 0, l.width, l.height, Colour{0xff, 0xff, 0xff});
    const double span = l.plotRight - l.plotLeft;
    const double words = static_cast<double>(std::max<int64_t>(d.words, 1));
    // Group edges fall at word starts, while hitX puts marks at word middles.
    auto xOf = [&](int64_t word) { return l.plotLeft + static_cast<double>(word) / words * span; };
    const std::size_t groups = l.groups();
    auto groupX0 = [&](std::size_t g) { return xOf(d.bands[l.groupStart[g]].firstWord); };
    auto groupX1 = [&](std::size_t g) {
        const DispersionBand& last = d.bands[l.groupEnd(g) - 1];
        return xOf(last.firstWord + last.words);
    };

    // The title: what the bands are and how many words the corpus has; when
    // the bands are more than there is room for, how they were grouped.
    const std::string what = d.level ? std::string("reference ") + d.level : std::string("files");
    std::string title = "Dispersion over " + countText(d.words, "word", "words") + ", ";
    std::size_t largest = 0;
    for (std::size_t g = 0; g < groups; ++g)
        largest = std::max(largest, l.groupEnd(g) - l.groupStart[g]);
    // For example "Dispersion over 5000 words, 12 bands (reference B)", or when bands are grouped
    // "Dispersion over 5000 words, 70 parts of reference B in 24 bands of up to 3".
    if (groups == d.bands.size()) {
        title += countText(static_cast<int64_t>(d.bands.size()), "band", "bands") + " (" + what + ")";
    } else {
        title += (d.level ? countText(static_cast<int64_t>(d.bands.size()), "part", "parts") +
                                " of reference " + d.level
                          : countText(static_cast<int64_t>(d.bands.size()), "file", "files")) +
                 " in " + countText(static_cast<int64_t>(groups), "band", "bands") + " of up to " +
                 std::to_string(largest);
    }
    if (d.stopped) title += ", stopped";
    c.text(kMargin, kMargin + kFontSize, title, kFontSize, kInk);

    const double rowsTop = l.rowTop;
    const double rowsBottom =
        l.rowTop + static_cast<double>(std::max<std::size_t>(d.rows.size(), 1)) * l.rowHeight;

    // Each row: the bands shaded by the key's rate in them, the key, its count.
    for (std::size_t r = 0; r < d.rows.size(); ++r) {
        const DispersionRow& row = d.rows[r];
        const double top = l.rowTop + static_cast<double>(r) * l.rowHeight + 3;
        const double h = l.rowHeight - 6;
        std::vector<double> rates(groups, 0);
        double highest = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            const int64_t groupWords = l.groupWords(g);
            if (groupWords > 0) {
                rates[g] = static_cast<double>(l.groupCount(r, g)) * 1e6 /
                           static_cast<double>(groupWords);
            }
            highest = std::max(highest, rates[g]);
        }
        const std::string key = draw::codePageToUtf8(row.label, d.codePage);
        for (std::size_t g = 0; g < groups; ++g) {
            const double x0 = groupX0(g);
            const double x1 = groupX1(g);
            Colour fill = g % 2 ? kBandOdd : kBandEven;
            const double rate = rates[g];
            // At t = 1 the fill is (235, 146, 50). A group without hits keeps the alternating
            // grey.
            if (highest > 0 && rate > 0) {
                // Warmer where the key is denser.
                const double t = rate / highest;
                fill =
                    Colour{static_cast<uint8_t>(255 - 20 * t), static_cast<uint8_t>(236 - 90 * t),
                           static_cast<uint8_t>(200 - 150 * t)};
            }
            Shape shape{"band", draw::codePageToUtf8(l.groupDescriptionBytes(r, g), d.codePage)};
            c.rect(x0, top, std::max(x1 - x0, 0.0), h, fill, shape);
        }
        // The count of each band under its marks, where it fits.
        for (std::size_t g = 0; g < groups; ++g) {
            const int64_t count = l.groupCount(r, g);
            if (count == 0) continue;
            const double x0 = groupX0(g);
            const double x1 = groupX1(g);
            const std::string n = std::to_string(count);
            // A count is shown only when its text, plus 4, fits inside the group.
            if (c.measure(n, kCountSize).width + 4 > x1 - x0) continue;
            c.text((x0 + x1) / 2, top + h - 3, n, kCountSize, kInk, Anchor::Middle, 0,
                   Shape{"band-count", draw::codePageToUtf8(l.groupLabel(g), d.codePage) + ": " +
                                           rateText(rates[g])});
        }
        c.text(l.plotLeft - 10, top + h / 2 + kFontSize * 0.35, key, kFontSize, kInk, Anchor::End,
               0, Shape{"key", ""});
        c.text(l.plotRight + 10, top + h / 2 + kFontSize * 0.35,
               countText(row.total, "hit", "hits"), kFontSize, kInk, Anchor::Start, 0,
               Shape{"total", ""});
    }

    // Band boundaries across all rows.
    for (std::size_t g = 1; g < groups; ++g) {
        const double x = groupX0(g);
        c.line(x, rowsTop, x, rowsBottom, kRule, 0.5);
    }
    c.frame(l.plotLeft, rowsTop, span, rowsBottom - rowsTop, kRule, 1);

    // A mark per hit, but one per pixel column of a row: more would draw
    // over each other and make the picture grow with the hits, not with what
    // it shows. The mark of a column names its first hit.
    const auto columns = static_cast<std::size_t>(std::max(0.0, std::ceil(span))) + 1;
    std::vector<std::vector<bool>> marked(d.rows.size());
    for (std::size_t i = 0; i < d.hits.size(); ++i) {
        const DispersionHit& h = d.hits[i];
        const auto r = static_cast<std::size_t>(h.row);
        if (r >= marked.size()) continue;
        if (marked[r].empty()) marked[r].assign(columns, false);
        const auto column = static_cast<std::size_t>(
            std::clamp(std::floor(l.hitX[i] - l.plotLeft), 0.0, static_cast<double>(columns - 1)));
        if (marked[r][column]) continue;
        marked[r][column] = true;
        const double top = l.rowTop + static_cast<double>(h.row) * l.rowHeight + 5;
        // The mark stops short of the row's bottom, leaving room for the band counts.
        c.line(l.hitX[i], top, l.hitX[i], top + l.rowHeight - 10 - kCountSize - 3, kMarkColour, 1,
               Shape{"hit", hitDescription(d, h)});
    }

    if (d.hits.empty()) {
        c.text((l.plotLeft + l.plotRight) / 2, (rowsTop + rowsBottom) / 2 + kFontSize * 0.35,
               kNoHits, kFontSize, kInk, Anchor::Middle, 0, Shape{"empty", ""});
    }

    // The band labels, upwards below the rows; a band narrower than a label
    // is high keeps its name in its tooltip only.
    double lastLabel = -1e9;
    for (std::size_t g = 0; g < groups; ++g) {
        const double x = (groupX0(g) + groupX1(g)) / 2 + kLabelSize * 0.35;
        if (x - lastLabel < kLabelSize + 1) continue;
        lastLabel = x;
        c.text(x, rowsBottom + 6, draw::codePageToUtf8(l.groupLabel(g), d.codePage), kLabelSize,
               kInk, Anchor::End, -90, Shape{"band-label", ""});
    }
}

}  // namespace vrb
