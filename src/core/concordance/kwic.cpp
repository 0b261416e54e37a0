#include "concordance/kwic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "concordance/index_concordance.h"
#include "concordance/line_concordance.h"
#include "output/escape_html.h"

namespace vrb {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Words of one line of a "Series" or "allKeys" scan are kept while the
// line's first word is still this close behind the read position, so that
// every anchor still lies inside the window. Longer lines are tested in
// pieces.
constexpr int kMaxLineReach = TokenWindow::kStartSlot - 500;

std::string format(const char* fmt, long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

// Appends n in "%0*d" form for width digits; n >= 0.
void appendPadded(std::string& out, int64_t n, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = count; i < width; ++i) out += '0';
    while (count > 0) out += digits[--count];
}

// The same for any n, as snprintf writes it.
void appendPaddedSigned(std::string& out, int64_t n, int width) {
    if (n >= 0) {
        appendPadded(out, n, width);
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", width, static_cast<long>(n));
    out += buffer;
}

// escapeHtml works character by character, so each byte's escape is made
// once per run and contexts are escaped by table.
class HtmlEscapes {
  public:
    HtmlEscapes() {
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            table_[static_cast<std::size_t>(c)] = escapeHtml(std::string_view(&ch, 1));
        }
    }
    void append(std::string& out, std::string_view text) const {
        for (char ch : text) {
            const std::string& e = table_[static_cast<unsigned char>(ch)];
            if (e.size() == 1)
                out += e[0];
            else
                out += e;
        }
    }

  private:
    std::array<std::string, 256> table_;
};

}  // namespace

GeneratorSettings GeneratorSettings::fromOptions(const Options& options) {
    GeneratorSettings s;
    s.context = std::clamp(options.context, 0, 100);
    s.whole = options.whole;
    s.bold = options.bold;
    s.kdot = options.kdot;
    s.occFreq = options.occFreq;
    s.citRefs = options.citRefs;
    s.let = options.let;
    s.repeated = options.repeated;
    s.refSep = options.refSep;
    s.width = wordlistWidthValue(options.wordlistWidth);
    s.leadingZero = options.leadingZero;
    return s;
}

struct ConcordanceGenerator::RunState {
    RunState(const Scanner& scanner, bool exact, bool mapVariants)
        : form(scanner, exact, mapVariants) {
        // What form.appendLetter appends for each letter value: the same
        // for any token text, or the text itself (spelledByText).
        const int32_t values = 10 * (scanner.symbolCount() + 1);
        spelling.resize(static_cast<std::size_t>(values));
        spelledByText.resize(static_cast<std::size_t>(values));
        std::string other;
        for (int32_t v = 0; v < values; ++v) {
            std::string& s = spelling[static_cast<std::size_t>(v)];
            form.appendLetter(s, kTokenLetter, v, "a");
            other.clear();
            form.appendLetter(other, kTokenLetter, v, "b");
            spelledByText[static_cast<std::size_t>(v)] = s != other;
        }
    }

    // form.appendLetter by table (letter types other than 8 are spelled alike).
    void appendLetter(std::string& out, const TokenRecord& t) const {
        if (t.type == kTokenClass0) return;
        const auto v = static_cast<std::size_t>(t.value);
        if (static_cast<uint32_t>(t.value) < spelling.size() && !spelledByText[v]) {
            out += spelling[v];
            return;
        }
        form.appendLetter(out, t.type, t.value, t.text);
    }

    ConcordanceKind kind = ConcordanceKind::Kwic;
    bool indexMode = false;
    GeneratorSettings settings;
    KeyChoice choice = KeyChoice::Unknown;
    KeySet keys;
    MatchingForm form;
    std::vector<std::string> spelling;
    std::vector<char> spelledByText;
    std::map<int, std::string> keyByNumber;
    int left = 0;
    int right = 0;
    std::unique_ptr<ConcordanceReader> reader;
    FilePtr work;
    std::string workPath;
    int64_t workOffset = 0;
    bool workFailed = false;
    std::size_t* longest = nullptr;
    HtmlEscapes escapes;
    // Scratch strings reused for every word.
    std::string word;
    std::string scratch;
    std::vector<std::string> lineWords;
    std::vector<int> lineStarts;
};

ConcordanceGenerator::ConcordanceGenerator(Host& host, std::atomic<bool>& stop)
    : host_(host), stop_(stop), window_(std::make_unique<TokenWindow>()) {}

ConcordanceGenerator::~ConcordanceGenerator() = default;

bool ConcordanceGenerator::stopped() const {
    return stop_.load(std::memory_order_relaxed);
}

void ConcordanceGenerator::advance() {
    window_->advance(*run_->reader);
    if (references_.stopRequested()) stop_.store(true);
}

GeneratorStatus ConcordanceGenerator::run(ConcordanceKind kind, const GeneratorInputs& inputs,
                                          const GeneratorKeys& keys,
                                          const GeneratorSettings& settings, bool indexMode,
                                          int& entryCount, std::size_t& longestCitation,
                                          std::ostream& out) {
    BusyCursor busy(host_);
    entries_.clear();

    // Set-up: the halves of the context, the codes, the key set.
    KeyChoice choice = keyChoiceCode(keys.keyChoice);
    Modifier modifier = modifierCode(keys.modifier);
    bool exact = keys.exact;
    if (keys.keysAreKeywords) {
        choice = KeyChoice::Keys;
        modifier = Modifier::Word;
    }
    const bool mapVariants = variantMapping(settings.let, exact, keys.keysAreKeywords);
    run_ = std::make_unique<RunState>(*inputs.scanner, exact, mapVariants);
    RunState& r = *run_;
    r.kind = kind;
    r.indexMode = indexMode;
    r.settings = settings;
    r.choice = choice;
    r.left = settings.context / 2;
    r.right = settings.context - settings.context / 2;
    r.longest = &longestCitation;
    if (keys.numbers.size() == keys.words.size()) {
        r.keys = prepareKeySet(keys.words, keys.numbers, modifier);
    } else {
        r.keys = prepareKeySet(keys.words, modifier);
    }
    for (const KeyWord& k : r.keys.keys) r.keyByNumber.emplace(k.number, k.text);

    window_->reset();
    ReferenceSettings refSettings;
    refSettings.citationTemplate = settings.citationTemplate;
    refSettings.leadingZero = settings.leadingZero;
    refSettings.maxDigits = settings.maxDigits;
    refSettings.filter = inputs.filter;
    references_.startReferences(*inputs.rules, refSettings);

    r.reader =
        std::make_unique<ConcordanceReader>(*inputs.automaton, *inputs.rules, references_, host_);
    // Without a reference filter every line is seen alike, so lines that
    // cannot hold a key may be passed over.
    if (inputs.lineSkipping && !(inputs.filter && inputs.filter->filtered)) {
        LineSkipping plan;
        if (makeLineSkipping(*inputs.automaton, r.form, r.keys, choice, r.left, r.right, plan)) {
            plan.stop = &stop_;
            r.reader->setLineSkipping(std::move(plan));
        }
    }
    if (!r.reader->start(inputs.files)) {
        run_.reset();
        return GeneratorStatus::NoSuchFile;
    }
    r.workPath = inputs.workFile;
    r.work.reset(std::fopen(inputs.workFile.c_str(), "wb"));
    if (!r.work) {
        run_.reset();
        return GeneratorStatus::WorkFileFailed;
    }
    window_->fill(*r.reader);
    if (references_.stopRequested()) stop_.store(true);

    if (choice == KeyChoice::Series || choice == KeyChoice::AllKeys) {
        scanLines();
    } else {
        scanKeys();
    }
    stop_.store(false);
    if (std::fflush(r.work.get()) != 0) r.workFailed = true;
    r.work.reset();
    r.reader.reset();

    sortEntries();
    const bool written = !r.workFailed && writeOutput(out, entryCount);
    run_.reset();
    return written ? GeneratorStatus::Done : GeneratorStatus::WorkFileFailed;
}

// ---- The scan ----

void ConcordanceGenerator::collectWordAdvancing(std::string& form) {
    form.clear();
    int32_t previous = -1;
    while (true) {
        const TokenRecord& t = window_->current();
        if (previous >= 0 && !continuesWord(previous, t.type)) break;
        if (previous < 0 && !isWordLetter(t.type)) break;
        run_->appendLetter(form, t);
        previous = t.type;
        advance();
    }
}

int ConcordanceGenerator::wordAt(int from, int limit, std::string& form) const {
    form.clear();
    int slot = from;
    int32_t previous = -1;
    while (slot != limit) {
        const TokenRecord& t = window_->at(slot);
        if (previous >= 0 ? !continuesWord(previous, t.type) : !isWordLetter(t.type)) break;
        run_->appendLetter(form, t);
        previous = t.type;
        slot = TokenWindow::next(slot);
    }
    return slot;
}

void ConcordanceGenerator::scanKeys() {
    RunState& r = *run_;
    std::vector<KeyWord> matched(1);
    while (!stopped()) {
        while (!isWordLetter(window_->current().type) &&
               window_->current().type != kTokenEndOfAllFiles) {
            advance();
        }
        if (window_->current().type == kTokenEndOfAllFiles) break;
        const int start = window_->readPosition();
        collectWordAdvancing(r.word);
        const int after = window_->readPosition();

        bool hit = false;
        int32_t group = -1;
        std::span<const KeyWord> bold = r.keys.keys;
        if (r.choice == KeyChoice::Keys || r.choice == KeyChoice::AnyKey) {
            const KeyMatch m = matchKeys(r.keys, r.word);
            if (m.matched) {
                hit = true;
                if (r.choice == KeyChoice::Keys) {
                    group = m.number;
                    matched[0] = KeyWord{r.keyByNumber[m.number], m.number};
                    bold = matched;
                }
            }
        } else if (r.choice == KeyChoice::Phrase) {
            // The following words are read from the window, never past its head.
            int slot = after;
            auto nextWord = [&](std::string& w) {
                const int head = window_->head();
                while (slot != head && !isWordLetter(window_->at(slot).type)) {
                    if (window_->at(slot).type == kTokenEndOfAllFiles) return false;
                    slot = TokenWindow::next(slot);
                }
                if (slot == head) return false;
                slot = wordAt(slot, head, w);
                return true;
            };
            hit = matchPhrase(r.keys, r.word, nextWord, r.scratch);
        }
        if (hit) writeEntry(start, group, bold);
        host_.yield();
    }
}

void ConcordanceGenerator::scanLines() {
    RunState& r = *run_;
    while (!stopped()) {
        std::size_t count = 0;
        r.lineStarts.clear();
        bool cut = false;
        while (true) {
            int32_t type = window_->current().type;
            while (!isWordLetter(type) && type != kTokenEndOfLine && type != kTokenEndOfAllFiles) {
                advance();
                type = window_->current().type;
            }
            if (!isWordLetter(type)) break;
            if (!r.lineStarts.empty() &&
                TokenWindow::distance(r.lineStarts.front(), window_->readPosition()) >
                    kMaxLineReach) {
                cut = true;
                break;
            }
            r.lineStarts.push_back(window_->readPosition());
            if (r.lineWords.size() <= count) r.lineWords.emplace_back();
            collectWordAdvancing(r.lineWords[count]);
            ++count;
        }
        const std::span<const std::string> words(r.lineWords.data(), count);
        const LineMatch m = r.choice == KeyChoice::Series ? matchSeries(r.keys, words)
                                                          : matchAllKeys(r.keys, words);
        if (m.matched && m.anchor >= 0 && static_cast<std::size_t>(m.anchor) < count) {
            writeEntry(r.lineStarts[static_cast<std::size_t>(m.anchor)], -1, r.keys.keys);
        }
        if (window_->current().type == kTokenEndOfAllFiles) break;
        if (!cut) advance();
        host_.yield();
    }
}

// ---- Entries ----

void ConcordanceGenerator::writeEntry(int anchor, int32_t group, std::span<const KeyWord> bold) {
    if (run_->indexMode) {
        writeIndexEntry(anchor, group);
    } else if (run_->kind == ConcordanceKind::Line) {
        writeLineEntry(anchor, group, bold);
    } else {
        writeKwicEntry(anchor, group, bold);
    }
}

void ConcordanceGenerator::recordEntry(ConcordanceEntry entry, const std::string& text) {
    RunState& r = *run_;
    entry.offset = r.workOffset;
    entry.length = static_cast<int32_t>(text.size());
    if (std::fwrite(text.data(), 1, text.size(), r.work.get()) != text.size()) {
        r.workFailed = true;
        stop_.store(true);
        return;
    }
    r.workOffset += static_cast<int64_t>(text.size());
    entries_.push_back(std::move(entry));
}

std::string ConcordanceGenerator::letterNumbers(int from, int to, bool backward) const {
    std::string out;
    int count = 0;
    int slot = from;
    while (slot != to && count < 10) {
        const TokenRecord& t = window_->at(slot);
        if (isWordLetter(t.type) && t.type != kTokenClass0) {
            const int k = run_->form.symbolOf(t.value);
            appendPadded(out, k > 0 ? k - 1 : 0, 6);
            ++count;
        }
        slot = backward ? TokenWindow::prev(slot) : TokenWindow::next(slot);
    }
    return out;
}

void ConcordanceGenerator::writeKwicEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenWindow& w = *window_;
    const TokenRecord& a = w.at(anchor);
    if (a.citation.size() > *r.longest) *r.longest = a.citation.size();

    // Right end: R slots with text, empty slots not counted.
    int e = anchor;
    for (int counted = 0; counted < r.right && w.canStepForward(e); e = TokenWindow::next(e)) {
        if (!w.at(e).text.empty()) ++counted;
    }
    if (r.settings.whole) {
        while (w.canStepForward(e) && isWordLetter(w.at(e).type)) e = TokenWindow::next(e);
    }
    // The letter numbers are needed only for the context the entries sort by.
    const KwicSortOrder order = r.settings.sortOrder;
    const std::string rightSort =
        order == KwicSortOrder::RightContext ? letterNumbers(anchor, e, false) : std::string();
    const ContextText rightText = buildContext(anchor, e, bold);

    // Left start: L slots with text before the anchor.
    int s = TokenWindow::prev(anchor);
    bool bounded = false;
    for (int counted = 0; counted < r.left;) {
        if (!w.canStepBackward(s)) {
            bounded = true;
            break;
        }
        if (!w.at(s).text.empty()) ++counted;
        s = TokenWindow::prev(s);
    }
    if (r.left == 0) {
        s = anchor;
    } else if (!bounded) {
        if (r.settings.whole) {
            while (s != anchor && isWordLetter(w.at(s).type)) s = TokenWindow::next(s);
        }
        if (s != anchor) s = TokenWindow::next(s);
    }
    // Backward from the slot before the anchor; the left start itself is not taken.
    const std::string leftSort = s == anchor || order != KwicSortOrder::LeftContext
                                     ? std::string()
                                     : letterNumbers(TokenWindow::prev(anchor), s, true);
    ContextText leftText = buildContext(s, anchor, bold);
    if (leftText.length <= r.left + 4) {
        std::string pad;
        for (int64_t n = leftText.length; n <= r.left + 4; ++n) pad += "&nbsp;";
        leftText.html.insert(0, pad);
    }

    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    std::string text = a.citation;
    text += '\n';
    text += leftText.html;
    text += rightText.html;
    text += '\n';
    // "%06d " and the letter numbers, or "%06d %03d %012ld %012ld".
    std::string& key = entry.sortKey;
    appendPaddedSigned(key, group, 6);
    key += ' ';
    switch (order) {
        case KwicSortOrder::LeftContext:
            key += leftSort;
            break;
        case KwicSortOrder::RightContext:
            key += rightSort;
            break;
        default:
            appendPaddedSigned(key, a.file, 3);
            key += ' ';
            appendPaddedSigned(key, a.line, 12);
            key += ' ';
            appendPaddedSigned(key, r.workOffset, 12);
            break;
    }
    recordEntry(std::move(entry), text);
}

void ConcordanceGenerator::writeLineEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenRecord& a = window_->at(anchor);
    if (a.citation.size() > *r.longest) *r.longest = a.citation.size();
    const LineBounds b = lineBounds(*window_, anchor);
    ContextText left = buildContext(b.start, anchor, bold);
    ContextText right = buildContext(anchor, b.end, bold);
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    std::string text = a.citation;
    text += '\n';
    if (b.cutAtStart) text += kLineCutMark;
    text += left.html;
    text += right.html;
    if (b.cutAtEnd) text += kLineCutMark;
    text += '\n';
    recordEntry(std::move(entry), text);
}

void ConcordanceGenerator::writeIndexEntry(int anchor, int32_t group) {
    const TokenRecord& a = window_->at(anchor);
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    recordEntry(std::move(entry), a.citation + "\n\n");
}

// ---- Context ----

ContextText ConcordanceGenerator::buildContext(int from, int to,
                                               std::span<const KeyWord> bold) const {
    ContextText out;
    const RunState& r = *run_;
    const bool plain = !r.settings.bold && !r.settings.kdot;
    const Modifier modifier = r.keys.modifier;
    std::string form;
    std::string display;
    // Per letter token of a word: where it starts in the comparison form and
    // in the display text.
    std::vector<std::pair<std::size_t, std::size_t>> starts;
    int slot = from;
    while (slot != to) {
        const TokenRecord& t = window_->at(slot);
        if (plain || !isWordLetter(t.type)) {
            r.escapes.append(out.html, t.text);
            out.length += static_cast<int64_t>(t.text.size());
            slot = TokenWindow::next(slot);
            continue;
        }
        form.clear();
        display.clear();
        starts.clear();
        int32_t previous = -1;
        while (slot != to) {
            const TokenRecord& u = window_->at(slot);
            if (previous >= 0 ? !continuesWord(previous, u.type) : !isWordLetter(u.type)) break;
            starts.emplace_back(form.size(), display.size());
            r.appendLetter(form, u);
            display += u.text;
            previous = u.type;
            slot = TokenWindow::next(slot);
        }
        // A position of the comparison form as a position of the display text.
        auto toDisplay = [&](std::size_t p) {
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const std::size_t cEnd = i + 1 < starts.size() ? starts[i + 1].first : form.size();
                const std::size_t dEnd =
                    i + 1 < starts.size() ? starts[i + 1].second : display.size();
                if (p < cEnd || (p == cEnd && i + 1 == starts.size())) {
                    if (p >= cEnd) return dEnd;
                    return std::min(starts[i].second + (p - starts[i].first), dEnd);
                }
            }
            return display.size();
        };
        const int which = whichKey(form, bold, modifier);
        if (which < 0) {
            r.escapes.append(out.html, display);
            out.length += static_cast<int64_t>(display.size());
            continue;
        }
        const std::string_view open = r.settings.bold ? "<B>" : "";
        const std::string_view close = r.settings.bold ? "</B>" : "";
        const std::size_t k =
            std::min(bold[static_cast<std::size_t>(which)].text.size(), form.size());
        auto bolded = [&](std::size_t b, std::size_t e) {
            r.escapes.append(out.html, std::string_view(display).substr(0, b));
            out.html += open;
            r.escapes.append(out.html, std::string_view(display).substr(b, e - b));
            out.html += close;
            r.escapes.append(out.html, std::string_view(display).substr(e));
            out.length += static_cast<int64_t>(display.size());
        };
        switch (modifier) {
            case Modifier::Prefix:
                bolded(0, toDisplay(k));
                break;
            case Modifier::Suffix:
                bolded(toDisplay(form.size() - k), display.size());
                break;
            case Modifier::Word: {
                std::string shown = display;
                if (r.settings.kdot && shown.size() > 2) shown = shown.substr(0, 1) + ".";
                out.html += open;
                r.escapes.append(out.html, shown);
                out.html += close;
                out.length += static_cast<int64_t>(shown.size());
                break;
            }
            case Modifier::Anywhere: {
                const std::string& key = bold[static_cast<std::size_t>(which)].text;
                const std::size_t p = key.empty() ? std::string::npos : form.find(key);
                if (p == std::string::npos) {
                    r.escapes.append(out.html, display);
                    out.length += static_cast<int64_t>(display.size());
                } else {
                    bolded(toDisplay(p), toDisplay(p + key.size()));
                }
                break;
            }
        }
    }
    return out;
}

// ---- Sorting and output ----

void ConcordanceGenerator::sortEntries() {
    if (run_->kind == ConcordanceKind::Kwic && !run_->indexMode) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const ConcordanceEntry& a, const ConcordanceEntry& b) {
                             return a.sortKey < b.sortKey;
                         });
    } else {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const ConcordanceEntry& a, const ConcordanceEntry& b) {
                             return a.group != b.group ? a.group < b.group : a.offset < b.offset;
                         });
    }
}

std::string ConcordanceGenerator::heading(int32_t group) const {
    const RunState& r = *run_;
    if (r.choice == KeyChoice::Keys) {
        auto it = r.keyByNumber.find(group);
        return it == r.keyByNumber.end() ? std::string() : it->second;
    }
    std::string text;
    for (const KeyWord& k : r.keys.keys) {
        text += k.text;
        text += ' ';
    }
    return text;
}

void ConcordanceGenerator::writeHeading(std::ostream& out, int32_t group, bool first,
                                        int count) const {
    const RunState& r = *run_;
    if (!first) out << (r.indexMode ? "<BR></BR>\n<BR></BR>\n" : "<BR></BR>\n");
    if (r.settings.occFreq) out << format("%d&nbsp;", count);
    if (r.settings.bold) out << "<B>";
    out << escapeHtml(heading(group));
    if (r.settings.bold) out << "</B>";
    if (r.settings.citRefs) out << "<BR></BR>\n";
}

namespace {

// Reads entries' citations and context lines back from the work file. Reads
// that follow on from the previous one (the usual case: entries in the order
// they were found) do without a seek.
class EntryReader {
  public:
    explicit EntryReader(std::FILE* work) : work_(work) {}

    bool read(const ConcordanceEntry& e, std::string& citation, std::string& line) {
        text_.resize(static_cast<std::size_t>(e.length));
        if (e.offset != position_ && fseeko(work_, static_cast<off_t>(e.offset), SEEK_SET) != 0) {
            position_ = -1;
            return false;
        }
        if (std::fread(text_.data(), 1, text_.size(), work_) != text_.size()) {
            position_ = -1;
            return false;
        }
        position_ = e.offset + e.length;
        const std::size_t nl = text_.find('\n');
        if (nl == std::string::npos) return false;
        citation.assign(text_, 0, nl);
        line.assign(text_, nl + 1, std::string::npos);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return true;
    }

  private:
    std::FILE* work_;
    int64_t position_ = 0;  // of the next byte fread reads; -1 when unknown
    std::string text_;
};

// The end of the group of entries that begins at i.
std::size_t groupEnd(const std::vector<ConcordanceEntry>& entries, std::size_t i) {
    const int32_t group = entries[i].group;
    std::size_t end = i;
    while (end < entries.size() && entries[end].group == group) ++end;
    return end;
}

// Takes from count the entries of [begin, end) whose citation repeats the one
// before them; false when the work file cannot be read.
bool dropRepeatedCitations(EntryReader& work, const std::vector<ConcordanceEntry>& entries,
                           std::size_t begin, std::size_t end, int& count) {
    std::string citation, context, last;
    for (std::size_t j = begin; j < end; ++j) {
        if (!work.read(entries[j], citation, context)) return false;
        if (j > begin && citation == last) --count;
        last = citation;
    }
    return true;
}

}  // namespace

bool ConcordanceGenerator::writeOutput(std::ostream& out, int& entryCount) {
    FilePtr work(std::fopen(run_->workPath.c_str(), "rb"));
    if (!work) return entries_.empty();
    return run_->indexMode ? writeIndexOutput(out, entryCount, work.get())
                           : writeKwicOrLineOutput(out, entryCount, work.get());
}

bool ConcordanceGenerator::writeKwicOrLineOutput(std::ostream& out, int& entryCount,
                                                 std::FILE* workFile) {
    const RunState& r = *run_;
    EntryReader work(workFile);
    const bool line = r.kind == ConcordanceKind::Line;
    const bool dropRepeats = line && !r.settings.repeated;
    const std::size_t padTo = *r.longest + 1;
    std::string citation, context, text, previous;
    std::size_t i = 0;
    while (i < entries_.size()) {
        const int32_t group = entries_[i].group;
        const std::size_t end = groupEnd(entries_, i);
        int count = static_cast<int>(end - i);
        // Entries whose citation repeats the one before them do not count.
        if (r.settings.occFreq && dropRepeats &&
            !dropRepeatedCitations(work, entries_, i, end, count))
            return false;
        writeHeading(out, group, i == 0, count);
        previous.clear();
        for (std::size_t j = i; j < end; ++j) {
            if (stopped()) return true;
            if (!r.settings.citRefs) {
                ++entryCount;
                continue;
            }
            if (!work.read(entries_[j], citation, context)) return false;
            if (citation.size() < padTo) citation.resize(padTo, ' ');
            if (dropRepeats) {
                text = citation + context;
                if (j > i && text == previous) continue;
                previous = text;
            }
            text.clear();
            r.escapes.append(text, citation);
            text += context;
            text += "<BR></BR>\n";
            out << text;
            ++entryCount;
        }
        i = end;
    }
    return true;
}

bool ConcordanceGenerator::writeIndexOutput(std::ostream& out, int& entryCount,
                                            std::FILE* workFile) {
    const RunState& r = *run_;
    EntryReader work(workFile);
    // Repeated references merge, except for the Line button with "Repeated" on.
    const bool merge = !(r.kind == ConcordanceKind::Line && r.settings.repeated);
    std::string citation, context;
    std::size_t i = 0;
    while (i < entries_.size()) {
        const int32_t group = entries_[i].group;
        const std::size_t end = groupEnd(entries_, i);
        int count = static_cast<int>(end - i);
        if (r.settings.occFreq && merge && !dropRepeatedCitations(work, entries_, i, end, count))
            return false;
        writeHeading(out, group, i == 0, count);
        IndexLine index(r.settings.refSep, r.settings.width, merge);
        for (std::size_t j = i; j < end; ++j) {
            if (stopped()) return true;
            if (!r.settings.citRefs) {
                ++entryCount;
                continue;
            }
            if (!work.read(entries_[j], citation, context)) return false;
            if (index.add(citation, out)) ++entryCount;
        }
        i = end;
    }
    return true;
}

}  // namespace vrb
