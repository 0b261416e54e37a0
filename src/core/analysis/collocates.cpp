/*
 * Reads the project's text as a stream of words in comparison form, gives each distinct form a
 * number and passes each word, with its file, segment and top-level reference number, to a
 * callback. countCollocates feeds that stream through a ring of recent words (left window) and a
 * list of open right windows, counting how often each word stands near a key word. It then scores
 * each count with expected frequency, MI, t-score and log-likelihood. Other functions sort, format
 * and export the rows, build the HTML head shared with clusters, set up a concordance page for a
 * key/collocate pair, gather the analysis settings from the pages, and write a result file.
 */
#include "analysis/collocates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "alphabet/code_pages.h"
#include "reading/concordance_reader.h"
#include "reading/line_skipping.h"
#include "reading/references.h"
#include "file_replace.h"
#include "output/escape_html.h"
#include "pages/pages.h"

namespace vrb {

namespace {

uint64_t hashForm(const std::string& s) {
    // FNV-1a: words are short, and this is cheap per byte; the high half
    // is kept beside the slot so that most probes compare no text.
    uint64_t h = 1469598103934665603ull;
    // The same byte-wise FNV-1a loop as the cluster hash. The high 32 bits become the slot tag,
    // and the low bits choose the first slot.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // The xor-shift mixes high bits into the low bits used as the table index.
    return h ^ (h >> 29);
}

// The comparison form of one-character letter tokens, remembered per
// character with the type and value it was made for.
struct FoldCache {
    // type -1 means the entry has never been filled, because no token type is taken to be -1.
    struct Entry {
        int32_t type = -1;
        int32_t value = 0;
        std::string form;
    };
    std::array<Entry, 256> entries;

    // Appends the comparison form of one letter token to word, reusing the stored form when the
    // same byte comes with the same type and value.
    void append(const MatchingForm& matching, std::string& word, const TokenRecord& t) {
        // Only one-byte tokens are stored, since the table is indexed by that byte; longer tokens
        // are folded each time.
        if (t.text.size() != 1) {
            matching.appendLetter(word, t.type, t.value, t.text);
            return;
        }
        Entry& e = entries[static_cast<unsigned char>(t.text[0])];
        // A byte seen with a different type or value has its entry rebuilt, so the cache never
        // hands out a form made for another token kind.
        if (e.type != t.type || e.value != t.value) {
            e.type = t.type;
            e.value = t.value;
            e.form.clear();
            matching.appendLetter(e.form, t.type, t.value, t.text);
        }
        // Most folded forms are one byte, and push_back avoids the append call for them.
        if (e.form.size() == 1) {
            word.push_back(e.form[0]);
        } else {
            word.append(e.form);
        }
    }
};

bool isTemplateLetter(char c) {
    // Only capital letters A to Z are reference letters in a citation template; all else there is
    // layout.
    return c >= 'A' && c <= 'Z';
}

// Only blanks are trimmed, not tabs. An all-blank value becomes "".
std::string trimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

std::string formatCount(int64_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
    return buffer;
}

// Three decimals, as the table and the exported measures show them.
std::string formatMeasure(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

// x ln(x / e), 0 for an empty cell.
double g2Term(double observed, double expected) {
    // Observed below 1 gives 0 (the limit of x ln x at 0); expected at or below 0 would make the
    // log undefined.
    if (observed < 1 || expected <= 0) return 0;
    return observed * std::log(observed / expected);
}

}  // namespace

// ---- the word stream ----

int32_t WordStream::find(const std::string& form) const {
    // Before the first intern the table is empty, and every form is unknown.
    if (table_.empty()) return -1;
    const uint64_t h = hashForm(form);
    // The mask works only because the table size is always a power of two (1024, then doubled).
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& slot = table_[i];
        // A slot id of 0 marks an empty slot, which is why word numbers are stored plus one.
        // Reaching one ends the probe without a match.
        if (slot.id == 0) return -1;
        // Text is compared only when the 32-bit tag matches, so most probes avoid a string
        // compare. The loop ends because the table is kept at most half full.
        if (slot.tag == static_cast<uint32_t>(h >> 32) &&
            words_[static_cast<std::size_t>(slot.id - 1)] == form)
            return slot.id - 1;
    }
}

int32_t WordStream::intern(const std::string& form, uint64_t h) {
    const auto tag = static_cast<uint32_t>(h >> 32);
    std::size_t mask = table_.size() - 1;
    if (!table_.empty()) {
        // Linear probing as in find, returning the existing number when the form is already
        // interned.
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& slot = table_[i];
            if (slot.id == 0) break;
            if (slot.tag == tag && words_[static_cast<std::size_t>(slot.id - 1)] == form)
                return slot.id - 1;
        }
    }
    // Grows when one more word would pass half full. For example, with 512 words in 1024 slots,
    // (512 + 1) × 2 = 1026 > 1024, so the table grows to 2048.
    if ((words_.size() + 1) * 2 > table_.size()) {
        // Grow to keep the table at most half full.
        std::vector<Slot> bigger(std::max<std::size_t>(table_.size() * 2, 1024));
        mask = bigger.size() - 1;
        // Rehashing uses the stored full hashes, so no word's text is hashed again.
        for (std::size_t w = 0; w < words_.size(); ++w) {
            std::size_t i = hashes_[w] & mask;
            while (bigger[i].id != 0) i = (i + 1) & mask;
            bigger[i] = {static_cast<uint32_t>(hashes_[w] >> 32), static_cast<int32_t>(w + 1)};
        }
        table_.swap(bigger);
    }
    // The probe restarts from the new mask when the table has just grown.
    std::size_t i = h & mask;
    while (table_[i].id != 0) i = (i + 1) & mask;
    words_.push_back(form);
    hashes_.push_back(h);
    // The slot stores id size() after the push, which is the new word's number plus one.
    table_[i] = {tag, static_cast<int32_t>(words_.size())};
    return static_cast<int32_t>(words_.size() - 1);
}

AnalysisStatus WordStream::read(AnalysisSession& s, const AnalysisText& text, bool stopAtReferences,
                                const std::function<void(const StreamWord&)>& sink) {
    // Each read clears all stream state, so one WordStream can be read again, and word numbers
    // restart from 0.
    words_.clear();
    table_.clear();
    hashes_.clear();
    topValues_.clear();
    count_ = 0;
    stopped_ = false;

    if (text.filtered) {
        // An invalid filter stops the run before anything is read.
        if (!ValidateFilter(text.filterText).valid) {
            s.host.showMessage("Bad Filter");
            return AnalysisStatus::BadFilter;
        }
        ApplyFilter(text.filterText, s.filter, s.host);
    }
    // The filter state is set on every run, so an unfiltered run clears a flag left on by an
    // earlier filtered one.
    s.filter.filtered = text.filtered;
    if (!s.automaton.loadProgram(s.scanner.program, s.scanner.classTables, s.host)) {
        return AnalysisStatus::NoScanner;
    }

    // Only the reference letters of the template matter here: they mark the
    // boundaries, and the filter tests them.
    std::string letters;
    for (char c : text.citationTemplate)
        if (isTemplateLetter(c)) letters += c;
    char top = 0;
    // A top-level letter is used only if references are on and the project actually uses the
    // template's first letter; otherwise every topLevel stays -1.
    if (!letters.empty() && s.project.rules.references &&
        s.project.rules.refsused[static_cast<unsigned char>(letters[0])] != 0) {
        top = letters[0];
    }

    References references;
    ReferenceSettings refSettings;
    refSettings.citationTemplate = letters;
    refSettings.leadingZero = text.leadingZero;
    refSettings.maxDigits = s.project.vocabulary.maxdigits;
    refSettings.filter = &s.filter;
    references.startReferences(s.project.rules, refSettings);
    ConcordanceReader reader(s.automaton, s.project.rules, references, s.host);
    ReaderFiles files;
    files.files = s.project.files;
    files.directory = text.projectDirectory;
    // 0 means no transcoding; otherwise the project's font encoding is passed to the reader.
    files.transcodeCodePage = text.transcode ? s.project.rules.fontencoding : 0;
    const MatchingForm form(s.scanner, text.exact, variantMapping(text.let, text.exact, false));
    // Every word is needed, so no line that holds a letter may be passed
    // over; but a plan lets the reader cut simple lines from their
    // characters inline, which is most of the reading. Lines without a
    // letter add no word and may go. As in the concordances, a run with the
    // reference filter reads every line in full.
    if (!text.filtered) {
        LineSkipping plan;
        // The single key "x" with AnyKey only gives makeLineSkipping a plan to build. The loop
        // below marks every plain letter class kMulti and the context counts are zeroed, so the
        // plan does not depend on that letter.
        const KeySet anything = prepareKeySet({"x"}, Modifier::Word);
        if (makeLineSkipping(s.automaton, form, anything, KeyChoice::AnyKey, -1, -1, plan)) {
            for (std::size_t c = 0; c < plan.kind.size(); ++c) {
                if (plan.letter[c] && !(plan.kind[c] & LineSkipping::kSpecial))
                    plan.kind[c] |= LineSkipping::kMulti;
            }
            plan.textBefore = plan.textAfter = plan.wordsAfter = 0;
            plan.stop = s.stop;
            reader.setLineSkipping(std::move(plan));
        }
    }
    BusyCursor busy(s.host);
    // BusyCursor is created before start, so the cursor shows busy for the whole reading and is
    // restored on every return path.
    if (!reader.start(files)) return AnalysisStatus::NoSuchFile;

    TokenRecord t;
    FoldCache fold;
    std::string word;
    StreamWord current;
    // State of the word being built: whether a word is open, the type of its last letter, and the
    // file, citation and top-level value last seen.
    bool inWord = false;
    int32_t previousType = 0;
    int32_t lastFile = -1;
    int32_t lastCitation = -1;
    int32_t lastTopCitation = -1;
    int64_t segment = -1;
    int32_t topNumber = -1;
    std::string lastTopValue;
    // Set by text that the filter left out, so the next word begins a new segment.
    bool leftOut = false;

    auto emit = [&]() {
        inWord = false;
        // The word is interned and passed on only when it has letters; the count counts only
        // emitted words.
        if (word.empty()) return;  // only letters that take no part in comparisons
        current.id = intern(word, hashForm(word));
        ++count_;
        sink(current);
    };

    while (true) {
        reader.read(t);
        if (isWordLetter(t.type)) {
            // A new word starts after a non-letter or when this letter type does not continue the
            // previous one; the open word is emitted first.
            if (!inWord || !continuesWord(previousType, t.type)) {
                if (inWord) emit();
                inWord = true;
                word.clear();
                // The segment number only grows: a file change, a citation change when stopping at
                // references, or filtered-out text in between each starts a new segment.
                if (t.file != lastFile || (stopAtReferences && t.citation != lastCitation) ||
                    leftOut) {
                    ++segment;
                }
                leftOut = false;
                lastFile = t.file;
                lastCitation = t.citation;
                // The top-level value is looked up only when the citation changes, and it is
                // numbered only when it differs from the last value.
                if (top != 0 && t.citation != lastTopCitation) {
                    lastTopCitation = t.citation;
                    const std::string value = trimBlanks(references.value(top));
                    if (topNumber < 0 || value != lastTopValue) {
                        // Values are numbered in order of first appearance by a linear search. For
                        // example, books "Gen", "Exo", "Gen" get 0, 1, 0, so a book that returns
                        // keeps its number.
                        auto it = std::find(topValues_.begin(), topValues_.end(), value);
                        topNumber = static_cast<int32_t>(it - topValues_.begin());
                        if (it == topValues_.end()) topValues_.push_back(value);
                        lastTopValue = value;
                    }
                }
                // File, line, segment and top level are taken from the word's first letter and
                // held in current until emit.
                current.file = t.file;
                current.line = t.line;
                current.segment = segment;
                current.topLevel = top != 0 ? topNumber : -1;
            }
            fold.append(form, word, t);
            previousType = t.type;
            continue;
        }
        // Any non-letter token closes the open word before the end-of-files and stop tests, so the
        // last word is not lost.
        if (inWord) emit();
        // Text the reference filter leaves out stands between the words
        // before and after it: they are not neighbours.
        if (text.filtered && !references.selected()) leftOut = true;
        if (t.type == kTokenEndOfAllFiles) break;
        if (t.type == References::kEndOfLineMarker) {
            // A stop request is checked only at line ends, so it takes effect at the next end of
            // line. The run still returns Done, and stopped() tells the caller that it was cut
            // short.
            if ((s.stop && s.stop->load(std::memory_order_relaxed)) || references.stopRequested()) {
                stopped_ = true;
                break;
            }
        }
    }
    return AnalysisStatus::Done;
}

// ---- the measures ----

double collocateExpected(int64_t nodeFrequency, int64_t frequency, int span, int64_t tokens) {
    // The expected count of a word in the node's windows is nodeFrequency × frequency × span /
    // tokens. For example, 10 × 50 × 8 / 10000 = 0.4.
    if (tokens <= 0) return 0;
    return static_cast<double>(nodeFrequency) * static_cast<double>(frequency) * span /
           static_cast<double>(tokens);
}

double collocateMI(int64_t count, double expected) {
    // MI is log2(observed / expected). For example, count 4 against 0.4 gives log2(10) ≈ 3.322. A
    // zero count or a zero expected value gives 0.
    if (count <= 0 || expected <= 0) return 0;
    return std::log2(static_cast<double>(count) / expected);
}

double collocateT(int64_t count, double expected) {
    if (count <= 0) return 0;
    // The t-score is (observed − expected) / √observed. For example, (4 − 0.4) / 2 = 1.8.
    return (static_cast<double>(count) - expected) / std::sqrt(static_cast<double>(count));
}

double collocateLogLikelihood(int64_t count, int64_t nodeFrequency, int64_t frequency, int span,
                              int64_t tokens) {
    if (tokens <= 0) return 0;
    // w is the number of window places around all nodes, taken as the first row of a 2×2 table;
    // o11 is the count inside the windows, o21 the word's other occurrences, and o22 the remaining
    // tokens.
    const double w = static_cast<double>(nodeFrequency) * span;
    const double f = static_cast<double>(frequency);
    const double o11 = static_cast<double>(count);
    // Windows that overlap can count a word more often than it occurs, or
    // more window places than the text has: such a cell counts as 0.
    const double o12 = std::max(0.0, w - o11);
    const double o21 = std::max(0.0, f - o11);
    const double o22 = std::max(0.0, static_cast<double>(tokens) - w - f + o11);
    // n is summed from the clamped cells, so it can differ from tokens when overlapping windows
    // forced a clamp.
    const double n = o11 + o12 + o21 + o22;
    const double r1 = o11 + o12, r2 = o21 + o22;
    const double c1 = o11 + o21, c2 = o12 + o22;
    // G² is 2 Σ O ln(O/E), with each E taken from its row and column totals; empty cells add
    // nothing through g2Term.
    return 2 * (g2Term(o11, r1 * c1 / n) + g2Term(o12, r1 * c2 / n) + g2Term(o21, r2 * c1 / n) +
                g2Term(o22, r2 * c2 / n));
}

// ---- the count ----

const char* const kCollocateHeadings[kCollocateColumns] = {
    "Collocate", "Co-occurrences", "Frequency", "MI", "t-score", "Log-likelihood"};

std::string checkCollocateRequest(const CollocateRequest& r) {
    // A window with both sides 0 is rejected because it would hold no word to count.
    if (r.left < 0 || r.right < 0 || r.left > kMaxCollocateWindow ||
        r.right > kMaxCollocateWindow || r.left + r.right == 0) {
        return "The window must be 0 to 50 words on each side and hold at least one word "
               "(asked: " +
               std::to_string(r.left) + " left, " + std::to_string(r.right) + " right)";
    }
    if (r.minimumCount < 1) return "The minimum frequency must be 1 or more";
    return "";
}

CollocateResult countCollocates(const CollocateRequest& request, AnalysisSession& s) {
    CollocateResult result;
    result.message = checkCollocateRequest(request);
    if (!result.message.empty()) {
        result.status = AnalysisStatus::BadRequest;
        return result;
    }
    // The scanner must be loaded here, before splitKeyText uses the automaton, even though the
    // stream loads it again.
    if (!s.automaton.loadProgram(s.scanner.program, s.scanner.classTables, s.host)) {
        result.status = AnalysisStatus::NoScanner;
        return result;
    }
    const bool mapVariants = variantMapping(request.text.let, request.text.exact, false);
    const MatchingForm form(s.scanner, request.text.exact, mapVariants);
    result.keyWords = splitKeyText(request.keyText, form, s.automaton);
    if (result.keyWords.empty()) {
        result.status = AnalysisStatus::BadRequest;
        result.message = "The key \"" + request.keyText + "\" holds no words";
        return result;
    }
    // The key words are kept in the result for collocatePairKey; the key set built from them tests
    // each distinct word once.
    const KeySet keys = prepareKeySet(result.keyWords, modifierCode(request.modifier));

    // Per word number: whether it is the node (-1 not known yet), its
    // frequency and its count in the node's windows.
    std::vector<int8_t> isNode;
    std::vector<int64_t> frequency;
    std::vector<int64_t> count;
    // One ring entry per word in the left window, newest just before ringNext.
    struct Recent {
        int32_t id;
        int64_t segment;
    };
    const int left = request.left;
    // The ring holds at least one slot, so the modulo below never divides by zero; with left 0
    // nothing is written and ringSize stays 0.
    std::vector<Recent> ring(static_cast<std::size_t>(left > 0 ? left : 1));
    std::size_t ringNext = 0, ringSize = 0;
    // Right windows still open: their segment and the words they still take.
    struct Open {
        int64_t segment;
        int remaining;
    };
    std::vector<Open> open;

    WordStream stream;
    const AnalysisStatus status =
        stream.read(s, request.text, request.stopAtReferences, [&](const StreamWord& w) {
            const auto id = static_cast<std::size_t>(w.id);
            // The three per-word vectors always grow together, so any id indexes all of them.
            if (id >= isNode.size()) {
                isNode.resize(id + 1, -1);
                frequency.resize(id + 1, 0);
                count.resize(id + 1, 0);
            }
            ++frequency[id];
            // Windows of earlier nodes that reach this word.
            if (!open.empty()) {
                std::size_t kept = 0;
                for (Open& o : open) {
                    if (o.segment != w.segment) continue;  // segments never come back
                    ++count[id];
                    // A window reaching k open windows adds k to the count; each window is kept
                    // until it has taken right words.
                    if (--o.remaining > 0) open[kept++] = o;
                }
                open.resize(kept);
            }
            if (isNode[id] < 0) isNode[id] = matchKeys(keys, stream.words()[id]).matched ? 1 : 0;
            // The left window is read before this word joins the ring, so the node is not counted
            // as its own left neighbour.
            if (isNode[id] == 1) {
                ++result.nodeCount;
                // The ring is walked from the newest word back and stops at the first word from
                // another segment, since older ones lie further back. For example, with left 2 and
                // A B N where N is a node, B and A each gain 1.
                for (std::size_t k = 0; k < ringSize; ++k) {
                    const Recent& r = ring[(ringNext + ring.size() - 1 - k) % ring.size()];
                    if (r.segment != w.segment) break;
                    ++count[static_cast<std::size_t>(r.id)];
                }
                // Each node opens a right window over the next right words of its segment.
                if (request.right > 0) open.push_back({w.segment, request.right});
            }
            if (left > 0) {
                ring[ringNext] = {w.id, w.segment};
                ringNext = (ringNext + 1) % ring.size();
                ringSize = std::min(ringSize + 1, ring.size());
            }
        });
    if (status != AnalysisStatus::Done) {
        result.status = status;
        return result;
    }
    result.tokens = stream.wordCount();
    result.stopped = stream.stopped();
    // With no node there is nothing to score, and rows stay empty.
    if (result.nodeCount == 0) {
        result.message = "\"" + request.keyText + "\" does not occur in the text";
        return result;
    }
    const int span = request.left + request.right;
    // Words never inside a window are skipped before highestCount is taken, so highestCount is 0
    // only when no window held a word.
    for (std::size_t id = 0; id < count.size(); ++id) {
        if (count[id] == 0) continue;
        result.highestCount = std::max(result.highestCount, count[id]);
        if (count[id] < request.minimumCount) continue;
        CollocateRow row;
        row.word = stream.words()[id];
        row.count = count[id];
        row.frequency = frequency[id];
        const double e = collocateExpected(result.nodeCount, row.frequency, span, result.tokens);
        row.mi = collocateMI(row.count, e);
        row.t = collocateT(row.count, e);
        row.logLikelihood =
            collocateLogLikelihood(row.count, result.nodeCount, row.frequency, span, result.tokens);
        result.rows.push_back(std::move(row));
    }
    if (result.rows.empty()) {
        result.message = result.highestCount == 0
                             ? "No word stands within the window of \"" + request.keyText + "\""
                             : "No collocate occurs " + std::to_string(request.minimumCount) +
                                   " times or more; the highest count is " +
                                   std::to_string(result.highestCount);
    }
    // The rows start by co-occurrence count, highest first, with ties by word.
    sortCollocates(result.rows, CollocateColumn::Count, false);
    return result;
}

void sortCollocates(std::vector<CollocateRow>& rows, CollocateColumn column, bool ascending) {
    // The Word column has no number; the comparator below never calls value for it.
    auto value = [column](const CollocateRow& r) -> double {
        switch (column) {
            case CollocateColumn::Count:
                return static_cast<double>(r.count);
            case CollocateColumn::Frequency:
                return static_cast<double>(r.frequency);
            case CollocateColumn::MI:
                return r.mi;
            case CollocateColumn::T:
                return r.t;
            case CollocateColumn::LogLikelihood:
                return r.logLikelihood;
            case CollocateColumn::Word:
                break;
        }
        return 0;
    };
    // Numeric columns break ties by word ascending in both directions; stable_sort keeps input
    // order for fully equal rows.
    std::stable_sort(rows.begin(), rows.end(), [&](const CollocateRow& a, const CollocateRow& b) {
        if (column != CollocateColumn::Word) {
            const double va = value(a), vb = value(b);
            if (va != vb) return ascending ? va < vb : va > vb;
            return a.word < b.word;
        }
        return ascending ? a.word < b.word : a.word > b.word;
    });
}

// Counts are printed in decimal and measures with three decimals; the final return covers values
// outside the named columns.
std::string collocateCell(const CollocateRow& row, CollocateColumn column) {
    switch (column) {
        case CollocateColumn::Word:
            return row.word;
        case CollocateColumn::Count:
            return formatCount(row.count);
        case CollocateColumn::Frequency:
            return formatCount(row.frequency);
        case CollocateColumn::MI:
            return formatMeasure(row.mi);
        case CollocateColumn::T:
            return formatMeasure(row.t);
        case CollocateColumn::LogLikelihood:
            return formatMeasure(row.logLikelihood);
    }
    return "";
}

// The heading line and each row end in a newline, and cells are tab-separated in column order.
std::string collocatesTsv(const std::vector<CollocateRow>& rows) {
    std::string out;
    for (int c = 0; c < kCollocateColumns; ++c) {
        out += kCollocateHeadings[c];
        out += c + 1 < kCollocateColumns ? '\t' : '\n';
    }
    for (const CollocateRow& row : rows) {
        for (int c = 0; c < kCollocateColumns; ++c) {
            out += collocateCell(row, static_cast<CollocateColumn>(c));
            out += c + 1 < kCollocateColumns ? '\t' : '\n';
        }
    }
    return out;
}

// Opening HTML shared by the collocate and cluster pages; the charset text goes unchanged into the
// META content type.
std::string analysisHtmlHead(const std::string& title, const std::string& charset) {
    return "<HTML>\n<HEAD>\n<TITLE>" + title +
           "</TITLE>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset +
           "\">\n</HEAD>\n<BODY>\n";
}

std::string collocatesHtml(const CollocateResult& result, const std::string& keyText,
                           const std::string& charset) {
    std::string out = analysisHtmlHead("vrb collocates", charset);
    // The summary line gives the key and how many of the stream's words were nodes, escaped like
    // every table cell.
    out += "<P><B>" + escapeHtml(keyText) + "</B> " + formatCount(result.nodeCount) + " of " +
           formatCount(result.tokens) + " words</P>\n<TABLE BORDER=\"1\">\n<TR>";
    for (int c = 0; c < kCollocateColumns; ++c)
        out += std::string("<TH>") + kCollocateHeadings[c] + "</TH>";
    out += "</TR>\n";
    for (const CollocateRow& row : result.rows) {
        out += "<TR>";
        for (int c = 0; c < kCollocateColumns; ++c) {
            out += c == 0 ? "<TD>" : "<TD ALIGN=\"RIGHT\">";
            out += escapeHtml(collocateCell(row, static_cast<CollocateColumn>(c)));
            out += "</TD>";
        }
        out += "</TR>\n";
    }
    out += "</TABLE>\n</BODY>\n</HTML>\n";
    return out;
}

void collocatePairKey(const std::vector<std::string>& keyWords, const std::string& collocate,
                      bool exact, ConcordancePage& page) {
    // Only the first key word is paired with the collocate. For example, keys {"love", "loves"}
    // and collocate "thee" give "love thee", searched as all keys by word. An empty key list gives
    // the collocate alone.
    page.keyText = (keyWords.empty() ? std::string() : keyWords.front() + " ") + collocate;
    page.keyChoice = "allKeys";
    page.modifier = "word";
    page.exact = exact;
    page.savedExact = exact;
    // Key words mode, the keys table and index mode are turned off, so the page searches for just
    // this pair.
    page.keyWords = false;
    page.useKeysTable = false;
    page.indexMode = false;
}

// Gathers the text settings of a run from the concordance page, the selection's filter and the
// workbench options.
AnalysisText analysisText(Pages& pages) {
    AnalysisText t;
    t.projectDirectory = pages.projectDirectory();
    t.citationTemplate = pages.concordancePage.citationTemplate;
    t.filtered = pages.selection.filtered;
    t.filterText = pages.selection.filterText;
    const Options& o = pages.bench().options();
    t.let = o.let;
    t.transcode = pages.bench().transcodes();
    t.leadingZero = o.leadingZero;
    return t;
}

AnalysisSession analysisSession(Pages& pages, std::atomic<bool>* stop) {
    Workbench& b = pages.bench();
    // The session binds references to the workbench's objects, so it must not outlive the
    // workbench.
    return AnalysisSession{b.project(), b.scanner(), b.automaton(), b.filters(), b.host(), stop};
}

std::string writeAnalysisFile(const std::string& path, const std::string& text) {
    // Returns "" on success; otherwise the path problem, the error from replaceFile, or "cannot be
    // written" when no error text was given.
    const std::string problem = outputPathProblem(path);
    if (!problem.empty()) return problem;
    std::string error;
    if (!replaceFile(path, text, &error)) return error.empty() ? "cannot be written" : error;
    return "";
}

}  // namespace vrb
