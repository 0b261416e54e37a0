#include "concordance/kwic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "concordance/index_concordance.h"
#include "concordance/line_concordance.h"
#include "index/text_index.h"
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
// once per run and contexts are escaped by table; runs of bytes that stand
// for themselves are copied in one piece.
class HtmlEscapes {
  public:
    HtmlEscapes() {
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            const auto i = static_cast<std::size_t>(c);
            table_[i] = escapeHtml(std::string_view(&ch, 1));
            same_[i] = table_[i].size() == 1 && table_[i][0] == ch;
            if (table_[i].size() > kFixedEscape) {
                fixed_ = false;
            } else {
                table_[i].copy(fixedText_[i].data(), table_[i].size());
                fixedSize_[i] = static_cast<uint8_t>(table_[i].size());
            }
        }
    }

    // Every escape fits kFixedEscape bytes, so that write can be used.
    bool fixed() const { return fixed_; }
    static constexpr std::size_t kFixedEscape = 8;
    // Writes text escaped at out, which must have room for kFixedEscape
    // bytes per byte of text; returns the end of what was written.
    char* write(char* out, char ch) const {
        const auto i = static_cast<unsigned char>(ch);
        std::memcpy(out, fixedText_[i].data(), kFixedEscape);
        return out + fixedSize_[i];
    }
    char* write(char* out, std::string_view text) const {
        for (char ch : text) {
            const auto i = static_cast<unsigned char>(ch);
            std::memcpy(out, fixedText_[i].data(), kFixedEscape);
            out += fixedSize_[i];
        }
        return out;
    }
    void append(std::string& out, std::string_view text) const {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end) {
            const char* run = p;
            while (p != end && same_[static_cast<unsigned char>(*p)]) ++p;
            if (p != run) out.append(run, static_cast<std::size_t>(p - run));
            if (p == end) break;
            out += table_[static_cast<unsigned char>(*p)];
            ++p;
        }
    }
    // What a blank becomes.
    const std::string& blank() const { return table_[static_cast<unsigned char>(' ')]; }

  private:
    std::array<std::string, 256> table_;
    std::array<bool, 256> same_{};
    bool fixed_ = true;
    std::array<std::array<char, kFixedEscape>, 256> fixedText_{};
    std::array<uint8_t, 256> fixedSize_{};
};

// The work file's text is gathered in memory and written in pieces of
// about this size.
constexpr std::size_t kWorkChunk = 1 << 20;

// The letter numbers of a "Left context" or "Right context" sort: up to ten
// numbers, each written "%06d" one after the other in the sort string. Below
// kPackedLetterLimit each is stored plus one in 16 bits, so that a missing
// number (0) orders before every present one; comparing (hi, mid, lo) then
// orders exactly as the sort strings do.
constexpr int kSortLetters = 10;
constexpr uint32_t kPackedLetterLimit = 65535;

struct PackedLetters {
    uint64_t hi = 0;
    uint64_t mid = 0;
    uint32_t lo = 0;
    bool operator<(const PackedLetters& o) const {
        if (hi != o.hi) return hi < o.hi;
        if (mid != o.mid) return mid < o.mid;
        return lo < o.lo;
    }
};

// False when a number is too large to pack.
bool packLetters(const uint32_t* numbers, int count, PackedLetters& out) {
    out = PackedLetters{};
    for (int i = 0; i < count; ++i) {
        if (numbers[i] >= kPackedLetterLimit) return false;
        const uint64_t v = numbers[i] + 1;
        if (i < 4) {
            out.hi |= v << (48 - 16 * i);
        } else if (i < 8) {
            out.mid |= v << (48 - 16 * (i - 4));
        } else {
            out.lo |= static_cast<uint32_t>(v << (16 - 16 * (i - 8)));
        }
    }
    return true;
}

int unpackLetters(const PackedLetters& p, uint32_t* numbers) {
    int count = 0;
    for (int i = 0; i < kSortLetters; ++i) {
        uint64_t v = 0;
        if (i < 4) {
            v = (p.hi >> (48 - 16 * i)) & 0xFFFF;
        } else if (i < 8) {
            v = (p.mid >> (48 - 16 * (i - 4))) & 0xFFFF;
        } else {
            v = (p.lo >> (16 - 16 * (i - 8))) & 0xFFFF;
        }
        if (v == 0) break;
        numbers[count++] = static_cast<uint32_t>(v - 1);
    }
    return count;
}

// A KWIC or Line entry as a spilled run holds it: the entry and, for the
// "Left context" and "Right context" orders, its packed letter numbers.
struct SpilledEntry {
    ConcordanceEntry entry;
    PackedLetters letters;
};

// The sort string "%06d " and the letter numbers.
std::string letterSortString(int32_t group, const uint32_t* numbers, int count) {
    std::string key;
    appendPaddedSigned(key, group, 6);
    key += ' ';
    for (int i = 0; i < count; ++i) appendPadded(key, numbers[i], 6);
    return key;
}

// The sort string "%06d %03d %012ld %012ld".
std::string occurrenceSortString(const ConcordanceEntry& e) {
    std::string key;
    appendPaddedSigned(key, e.group, 6);
    key += ' ';
    appendPaddedSigned(key, e.file, 3);
    key += ' ';
    appendPaddedSigned(key, e.line, 12);
    key += ' ';
    appendPaddedSigned(key, e.offset, 12);
    return key;
}

// Puts entries in the order of their groups' ranks, keeping the order of
// entries with equal groups.
void sortByGroupRank(std::vector<ConcordanceEntry>& entries,
                     const std::map<int32_t, std::size_t>& rank) {
    if (rank.size() <= 1) return;
    std::vector<std::size_t> ranks(entries.size());
    std::vector<std::size_t> start(rank.size() + 1, 0);
    int32_t lastGroup = entries.front().group;
    std::size_t lastRank = rank.at(lastGroup);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].group != lastGroup) {
            lastGroup = entries[i].group;
            lastRank = rank.at(lastGroup);
        }
        ranks[i] = lastRank;
        ++start[lastRank + 1];
    }
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<ConcordanceEntry> sorted(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) sorted[start[ranks[i]]++] = entries[i];
    entries.swap(sorted);
}

template <typename T>
void permute(std::vector<T>& entries, const std::vector<uint32_t>& order) {
    std::vector<T> sorted;
    sorted.reserve(entries.size());
    for (uint32_t i : order) sorted.push_back(entries[i]);
    entries.swap(sorted);
}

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
        // The common case by one lookup: a letter spelled as one byte
        // whatever its text (NUL when not).
        spelledAs.assign(spelling.size(), '\0');
        for (std::size_t v = 0; v < spelling.size(); ++v) {
            if (!spelledByText[v] && spelling[v].size() == 1 && spelling[v][0] != '\0') {
                spelledAs[v] = spelling[v][0];
            }
        }
    }

    // form.appendLetter by table (letter types other than 8 are spelled alike).
    void appendLetter(std::string& out, const TokenRecord& t) const {
        if (t.type == kTokenClass0) return;
        const auto v = static_cast<std::size_t>(t.value);
        if (static_cast<uint32_t>(t.value) < spelledAs.size() && spelledAs[v] != '\0') {
            out.push_back(spelledAs[v]);
            return;
        }
        if (static_cast<uint32_t>(t.value) < spelling.size() && !spelledByText[v]) {
            if (spelling[v].size() == 1) {
                out.push_back(spelling[v][0]);
            } else {
                out += spelling[v];
            }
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
    std::vector<char> spelledAs;
    std::map<int, std::string> keyByNumber;
    // The words that can pass matchKeys, by what the scan sees first: the
    // first byte of their comparison form and, for Modifier "word", its
    // length when every letter is spelled as one byte (lengths of 64 and
    // more are not told apart).
    bool keyRejects = false;
    std::array<bool, 256> keyFirstByte{};
    uint64_t keyLengths = 0;
    int left = 0;
    int right = 0;
    std::unique_ptr<ConcordanceReader> reader;
    int64_t advanced = 0;  // moves of the read position so far
    FilePtr work;
    std::string workPath;
    int64_t workOffset = 0;  // where the next entry's text starts
    std::string pending;     // work file text not yet written
    // Index runs spilled to the work file: where each run's entries begin
    // and how many there are.
    std::size_t spillEntries = 0;
    std::vector<std::pair<int64_t, std::size_t>> spilled;
    // KWIC and Line entries spilled the same way, records of SpilledEntry.
    std::size_t entrySpill = 0;
    std::vector<std::pair<int64_t, std::size_t>> entryRuns;
    bool entrySpillOff = false;  // the sort strings are kept: no more spilling
    // Entries recorded so far by group, spilled ones included.
    std::map<int32_t, int> groupEntries;
    int32_t lastGroup = 0;
    int* lastGroupCount = nullptr;
    // "As it occurs": every entry so far came in file and line order after
    // the one before, with numbers that fit the sort string's widths.
    bool foundInOrder = true;
    int32_t lastFile = -1;
    int32_t lastLine = 0;
    bool workFailed = false;
    std::size_t* longest = nullptr;
    // The reading planned: all of the text (the index found the keys in most
    // blocks), and the text slots a hit needs before it.
    bool readsAll = false;
    int textBefore = 0;
    // A run read in halves: the first half's scan ends after line
    // lastHitLine, the second half's entries stand after line firstHitLine.
    int32_t lastHitLine = INT32_MAX;
    int32_t firstHitLine = INT32_MIN;
    // The second half's output follows the first half's heading, which
    // counts headingExtra entries of the second half too.
    bool continues = false;
    int headingExtra = 0;
    // Line entries without "Repeated": the text the last entry written was
    // compared by (citation, padding, line), which the second half's first
    // entry is compared with.
    std::string lastLineText;
    HtmlEscapes escapes;
    // "Left context" / "Right context": the letter numbers of each entry,
    // packed, or their sort strings once a number is too large to pack.
    std::vector<PackedLetters> letterKeys;
    std::vector<std::string> letterStrings;
    bool letterStringsUsed = false;
    // Line entries without "Repeated": the last line recorded for each
    // group, by the positions of its first slot and its end counted in
    // moves of the read position.
    struct LastLine {
        int64_t start = 0;
        int64_t end = 0;
        bool cutAtStart = false;
        bool cutAtEnd = false;
        std::string citation;
        std::size_t entry = 0;
    };
    bool foldRepeats = false;
    std::unordered_map<int32_t, LastLine> lastLines;
    // Scratch strings reused for every word.
    std::string word;
    std::string scratch;
    std::string leftHtml;
    std::vector<std::string> lineWords;
    std::vector<int> lineStarts;
    mutable std::string contextForm;
    mutable std::string contextDisplay;
    mutable std::vector<std::pair<std::size_t, std::size_t>> contextStarts;
};

ConcordanceGenerator::ConcordanceGenerator(Host& host, std::atomic<bool>& stop)
    : host_(host), stop_(stop), window_(std::make_unique<TokenWindow>()) {}

ConcordanceGenerator::~ConcordanceGenerator() = default;

bool ConcordanceGenerator::stopped() const {
    return stop_.load(std::memory_order_relaxed);
}

const std::string& ConcordanceGenerator::citationOf(const TokenRecord& token) const {
    return run_->reader->citationText(token.citation);
}

// Once per token: inlined into the scan's loops, so that the registers are
// saved once per word instead of once per token.
[[gnu::always_inline]] inline void ConcordanceGenerator::advance() {
    window_->advance(*run_->reader);
    ++run_->advanced;
    if (references_.stopRequested()) stop_.store(true);
}

bool ConcordanceGenerator::begin(ConcordanceKind kind, const GeneratorInputs& inputs,
                                 const GeneratorKeys& keys, const GeneratorSettings& settings,
                                 bool indexMode, std::size_t& longestCitation,
                                 GeneratorStatus& status, const ReaderJumps* jumps) {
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
    r.foldRepeats = kind == ConcordanceKind::Line && !indexMode && !settings.repeated;
    r.left = settings.context / 2;
    r.right = settings.context - settings.context / 2;
    r.longest = &longestCitation;
    if (keys.numbers.size() == keys.words.size()) {
        r.keys = prepareKeySet(keys.words, keys.numbers, modifier);
    } else {
        r.keys = prepareKeySet(keys.words, modifier);
    }
    for (const KeyWord& k : r.keys.keys) r.keyByNumber.emplace(k.number, k.text);
    // Words that cannot be keys are passed over unread where nothing but
    // the test can end the scan at them (a reference filter's stop table is
    // seen as the tokens are read).
    const bool filtered = inputs.filter && inputs.filter->filtered;
    if ((choice == KeyChoice::Keys || choice == KeyChoice::AnyKey) && !filtered &&
        (r.keys.modifier == Modifier::Word || r.keys.modifier == Modifier::Prefix)) {
        r.keyRejects = std::none_of(r.keys.keys.begin(), r.keys.keys.end(),
                                    [](const KeyWord& k) { return k.text.empty(); });
        for (const KeyWord& k : r.keys.keys) {
            if (k.text.empty()) continue;
            r.keyFirstByte[static_cast<unsigned char>(k.text[0])] = true;
            r.keyLengths |= uint64_t{1} << std::min<std::size_t>(k.text.size(), 63);
        }
        if (r.keys.modifier == Modifier::Prefix) r.keyLengths = ~uint64_t{0};
    }

    window_->reset();
    ReferenceSettings refSettings;
    refSettings.citationTemplate = settings.citationTemplate;
    refSettings.leadingZero = settings.leadingZero;
    refSettings.maxDigits = settings.maxDigits;
    refSettings.filter = inputs.filter;
    references_.startReferences(*inputs.rules, refSettings);

    r.reader =
        std::make_unique<ConcordanceReader>(*inputs.automaton, *inputs.rules, references_, host_);
    if (inputs.lineSkipping) planReading(inputs, jumps);
    if (!r.reader->start(inputs.files)) {
        run_.reset();
        status = GeneratorStatus::NoSuchFile;
        return false;
    }
    r.workPath = inputs.workFile;
    r.spillEntries = std::max<std::size_t>(inputs.indexSpillEntries, 1);
    r.entrySpill = std::max<std::size_t>(inputs.spillEntries, 1);
    r.work.reset(std::fopen(inputs.workFile.c_str(), "wb"));
    if (!r.work) {
        run_.reset();
        status = GeneratorStatus::WorkFileFailed;
        return false;
    }
    return true;
}

void ConcordanceGenerator::scan() {
    RunState& r = *run_;
    window_->fill(*r.reader);
    if (references_.stopRequested()) stop_.store(true);
    if (r.choice == KeyChoice::Series || r.choice == KeyChoice::AllKeys) {
        scanLines();
    } else {
        scanKeys();
    }
}

void ConcordanceGenerator::endScan() {
    RunState& r = *run_;
    if (r.indexMode && !r.spilled.empty() && !entries_.empty()) spillIndexRun();
    if (!r.indexMode && !r.entryRuns.empty() && !entries_.empty()) spillEntryRun();
    if (!flushWork() || std::fflush(r.work.get()) != 0) r.workFailed = true;
    r.work.reset();
    linesJumped_ += r.reader->linesJumped();
    r.reader.reset();
}

// The second half of a run read in halves: a generator of its own, with
// its own automaton and work file, silent (only the first half reports and
// lets events through), sharing the Stop flag.
struct ConcordanceGenerator::SecondHalf {
    explicit SecondHalf(std::atomic<bool>& stop) : generator(quiet, stop) {}
    ~SecondHalf() {
        if (thread.joinable()) thread.join();
        if (!workFile.empty()) std::remove(workFile.c_str());
    }
    SecondHalf(const SecondHalf&) = delete;
    SecondHalf& operator=(const SecondHalf&) = delete;

    NullHost quiet;
    Automaton automaton;
    ConcordanceGenerator generator;
    std::size_t longest = 0;
    std::string workFile;
    std::thread thread;
    std::exception_ptr failure;
};

std::unique_ptr<ConcordanceGenerator::SecondHalf> ConcordanceGenerator::startSecondHalf(
    const GeneratorInputs& inputs, const GeneratorKeys& keys, const GeneratorSettings& settings) {
    RunState& r = *run_;
    // Entries of one group in the order found: the second half's follow the
    // first half's, and each entry depends only on the text around it.
    const bool oneGroup =
        r.choice == KeyChoice::AnyKey || (r.choice == KeyChoice::Keys && r.keyByNumber.size() == 1);
    // Line entries: a heading that counts the entries without repeated
    // citations would need the second half's count first.
    const bool ordered = r.kind == ConcordanceKind::Kwic
                             ? r.settings.sortOrder == KwicSortOrder::AsItOccurs
                             : !(r.settings.occFreq && !r.settings.repeated);
    if (!inputs.index || inputs.halvesFrom < 0 || !r.readsAll || !oneGroup || !ordered ||
        r.indexMode || (inputs.filter && inputs.filter->filtered) ||
        inputs.files.files.size() > 1000 || std::thread::hardware_concurrency() < 2) {
        return nullptr;
    }
    int64_t bytes = 0;
    for (const IndexedFile& f : inputs.index->files) bytes += std::max<int64_t>(f.size, 0);
    if (bytes < inputs.halvesFrom) return nullptr;
    ReaderJumps jumps;
    int32_t lastLineOfFirst = 0;
    if (!planSecondHalf(*inputs.index, r.textBefore, inputs.files, jumps, lastLineOfFirst)) {
        return nullptr;
    }
    auto half = std::make_unique<SecondHalf>(stop_);
    if (!half->automaton.loadProgram(inputs.scanner->program, inputs.scanner->classTables,
                                     half->quiet)) {
        return nullptr;
    }
    GeneratorInputs in = inputs;
    in.automaton = &half->automaton;
    in.workFile = inputs.workFile + "-2";
    GeneratorStatus status = GeneratorStatus::Done;
    if (!half->generator.begin(r.kind, in, keys, settings, r.indexMode, half->longest, status,
                               &jumps)) {
        return nullptr;
    }
    half->workFile = in.workFile;
    half->generator.run_->firstHitLine = lastLineOfFirst;
    r.lastHitLine = lastLineOfFirst;
    // The halves together hold no more entries in memory than one run.
    r.entrySpill = std::max<std::size_t>(r.entrySpill / 2, 1);
    half->generator.run_->entrySpill = r.entrySpill;
    SecondHalf* h = half.get();
    half->thread = std::thread([h] {
        try {
            h->generator.scan();
            h->generator.endScan();
        } catch (...) {
            h->failure = std::current_exception();
        }
    });
    readInHalves_ = true;
    return half;
}

GeneratorStatus ConcordanceGenerator::run(ConcordanceKind kind, const GeneratorInputs& inputs,
                                          const GeneratorKeys& keys,
                                          const GeneratorSettings& settings, bool indexMode,
                                          int& entryCount, std::size_t& longestCitation,
                                          std::ostream& out) {
    BusyCursor busy(host_);
    GeneratorStatus status = GeneratorStatus::Done;
    if (!begin(kind, inputs, keys, settings, indexMode, longestCitation, status)) return status;
    std::unique_ptr<SecondHalf> second = startSecondHalf(inputs, keys, settings);
    // Both halves have their plans: the scan reads no more of the index.
    if (inputs.index) releaseTextIndexPages(*inputs.index);
    scan();
    if (second) {
        second->thread.join();
        if (second->failure) std::rethrow_exception(second->failure);
    }
    stop_.store(false);
    endScan();
    RunState& r = *run_;
    sortEntries();
    bool written = !r.workFailed;
    if (second) {
        ConcordanceGenerator& g = second->generator;
        RunState& h = *g.run_;
        g.sortEntries();
        // Both halves pad their citations to the longest of the page run.
        longestCitation = std::max(longestCitation, second->longest);
        second->longest = longestCitation;
        for (const auto& [group, count] : h.groupEntries) r.headingExtra += count;
        h.continues = !r.groupEntries.empty();
        written = written && !h.workFailed;
    }
    written = written && writeOutput(out, entryCount);
    if (second) {
        ConcordanceGenerator& g = second->generator;
        g.run_->lastLineText = std::move(r.lastLineText);
        written = written && g.writeOutput(out, entryCount);
        entries_.insert(entries_.end(), g.entries_.begin(), g.entries_.end());
        g.run_.reset();
    }
    run_.reset();
    return written ? GeneratorStatus::Done : GeneratorStatus::WorkFileFailed;
}

void ConcordanceGenerator::planReading(const GeneratorInputs& inputs, const ReaderJumps* given) {
    RunState& r = *run_;
    // Line and index entries look no further than the key's own line.
    const bool context = r.kind == ConcordanceKind::Kwic && !r.indexMode;
    JumpPlan planned = JumpPlan::Dense;
    ReaderJumps jumps;
    if (inputs.filter && inputs.filter->filtered) {
        // Under the reference filter a line is seen as the filter leaves
        // it, so none is passed over; with the index, only the blocks where
        // the filter may let a key through are read, with the text around
        // them that the run looks at.
        if (!inputs.index) return;
        ConcordanceReach reach;
        if (context) {
            // The context walks look two slots beyond their halves at most.
            reach.textBefore = std::max(r.left, 0) + 2;
            reach.textAfter = std::max(r.right, 0) + 2;
        }
        // A phrase's further words are looked for as far as the window
        // reaches ahead, through passages the filter hides as far as they go.
        if (r.choice == KeyChoice::Phrase) reach.textAfter = TokenWindow::kWindowSlots;
        // The scan is at most a window behind the reader when the stop
        // table ends the run.
        reach.beforeStop = TokenWindow::kWindowSlots;
        const TextIndex& index = *inputs.index;
        planned = planFilteredConcordanceJumps(
            index, indexWordsForKeys(index, r.form, r.keys, r.choice),
            indexWordsWithKeyPieces(index, r.form, r.keys, r.choice), *inputs.filter,
            r.settings.citationTemplate, *inputs.rules, reach, inputs.files, jumps);
    } else {
        // Without a reference filter every line is seen alike, so lines
        // that cannot hold a key may be passed over.
        LineSkipping plan;
        if (!makeLineSkipping(*inputs.automaton, r.form, r.keys, r.choice, context ? r.left : -1,
                              context ? r.right : -1, plan)) {
            return;
        }
        plan.stop = &stop_;
        const int textBefore = plan.textBefore;
        r.textBefore = textBefore;
        r.reader->setLineSkipping(std::move(plan));
        if (given) {
            r.reader->setJumps(*given);
            return;
        }
        // With the index, the blocks that hold no word a key can match are
        // not read at all.
        if (!inputs.index) return;
        planned = planIndexJumps(*inputs.index,
                                 indexWordsForKeys(*inputs.index, r.form, r.keys, r.choice),
                                 textBefore, inputs.files, jumps);
    }
    r.readsAll = planned == JumpPlan::Dense;
    if (planned == JumpPlan::Planned) {
        r.reader->setJumps(std::move(jumps));
    } else if (planned == JumpPlan::Damaged) {
        host_.progress(indexFallbackNote(IndexStatus::Damaged), 0);
    }
}

// ---- The scan ----

namespace {

// The comparison form of a letter when it is spelled as one byte whatever
// its text; NUL when not.
inline char spelledAs(const std::vector<char>& table, const TokenRecord& t) {
    const auto v = static_cast<uint32_t>(t.value);
    return t.type != kTokenClass0 && v < table.size() ? table[v] : '\0';
}

// A word's comparison form, letter by letter: letters spelled as one byte
// gather here and go to the form in one piece; finish appends what is left.
template <class Rules>
class FormGatherer {
  public:
    FormGatherer(const Rules& rules, std::string& form) : rules_(rules), form_(form) {}
    [[gnu::always_inline]] void add(const TokenRecord& t) {
        const char c = spelledAs(rules_.spelledAs, t);
        if (c != '\0') {
            quick_[n_++] = c;
            if (n_ == sizeof quick_) finish();
        } else {
            finish();
            rules_.appendLetter(form_, t);
        }
    }
    void finish() {
        form_.append(quick_, n_);
        n_ = 0;
    }

  private:
    const Rules& rules_;
    std::string& form_;
    char quick_[64];
    std::size_t n_ = 0;
};

}  // namespace

void ConcordanceGenerator::collectWordAdvancing(std::string& form) {
    const RunState& r = *run_;
    form.clear();
    const TokenRecord* t = &window_->current();
    if (!isWordLetter(t->type)) return;
    FormGatherer<RunState> gather(r, form);
    while (true) {
        gather.add(*t);
        const int32_t previous = t->type;
        advance();
        t = &window_->current();
        if (!continuesWord(previous, t->type)) break;
    }
    gather.finish();
}

void ConcordanceGenerator::advanceBy(int count) {
    ConcordanceReader& reader = *run_->reader;
    run_->advanced += count;
    while (count > 0) {
        // Plain characters change no reference, so the stop request can
        // only come with the others.
        const int n = window_->advancePlain(reader, count);
        if (n > 0) {
            count -= n;
            continue;
        }
        window_->advance(reader);
        --count;
        if (references_.stopRequested()) stop_.store(true);
    }
}

[[gnu::always_inline]] inline int ConcordanceGenerator::keyFreeWordEnd(int slot, int head) const {
    const RunState& r = *run_;
    const TokenWindow& w = *window_;
    const uint8_t firstClass = w.classAt(slot);
    const auto firstValue = static_cast<uint32_t>(w.valueAt(slot));
    const char first = !(firstClass & kSlotUncompared) && firstValue < r.spelledAs.size()
                           ? r.spelledAs[firstValue]
                           : '\0';
    if (first != '\0' && !r.keyFirstByte[static_cast<unsigned char>(first)]) {
        // The usual case: only the word's end is wanted.
        const int end = w.wordEnd(slot);
        return end == head ? -1 : end;
    }
    const int end = w.wordEnd(slot);
    if (end == head) return -1;
    // Its length, when every letter is spelled as one byte.
    int length = 0;
    for (int at = slot; at != end; at = TokenWindow::next(at)) {
        const auto value = static_cast<uint32_t>(w.valueAt(at));
        if ((w.classAt(at) & kSlotUncompared) || value >= r.spelledAs.size() ||
            r.spelledAs[value] == '\0') {
            return -1;
        }
        ++length;
    }
    return r.keyLengths >> std::min(length, 63) & 1 ? -1 : end;
}

int ConcordanceGenerator::wordAhead(std::string& form) const {
    const RunState& r = *run_;
    const TokenWindow& w = *window_;
    form.clear();
    const int head = w.head();
    int slot = w.readPosition();
    const TokenRecord* t = &w.at(slot);
    if (!isWordLetter(t->type)) return 0;
    FormGatherer<RunState> gather(r, form);
    int count = 0;
    while (true) {
        gather.add(*t);
        const int32_t previous = t->type;
        slot = TokenWindow::next(slot);
        ++count;
        if (slot == head) return -1;
        t = &w.at(slot);
        if (!continuesWord(previous, t->type)) break;
    }
    gather.finish();
    return count;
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
    const TokenWindow& w = *window_;
    while (!stopped()) {
        // Tokens up to the next letter, and words that cannot be keys, are
        // passed over among the tokens already in the window; the read
        // position then moves past them at once, and the scan yields once
        // for each word passed over as if it had been read and tested.
        bool stop = false;
        while (true) {
            const int head = w.head();
            int slot = w.readPosition();
            int count = 0;
            int words = 0;
            bool reachedHead = false;
            while (true) {
                const int letter = w.firstWith(slot, kSlotLetter | kSlotEndOfAll);
                count += TokenWindow::distance(slot, letter);
                slot = letter;
                if (slot == head) {
                    reachedHead = true;
                    break;
                }
                if ((w.classAt(slot) & kSlotEndOfAll) || !r.keyRejects) break;
                const int end = keyFreeWordEnd(slot, head);
                if (end < 0) break;
                count += TokenWindow::distance(slot, end);
                slot = end;
                ++words;
            }
            advanceBy(count);
            for (int k = 0; k < words && !stop; ++k) {
                host_.yield();
                stop = stopped();
            }
            if (stop || !reachedHead) break;
        }
        if (stop || w.current().type == kTokenEndOfAllFiles) break;
        const int start = w.readPosition();
        // The first half of a run read in halves ends where the second begins.
        if (w.at(start).line > r.lastHitLine) break;
        const int length = wordAhead(r.word);
        if (length >= 0) {
            advanceBy(length);
        } else {
            collectWordAdvancing(r.word);
        }
        const int after = w.readPosition();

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
        if (hit && w.at(start).line > r.firstHitLine) writeEntry(start, group, bold);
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

bool ConcordanceGenerator::flushWork() {
    RunState& r = *run_;
    if (r.pending.empty() || r.workFailed) return !r.workFailed;
    if (std::fwrite(r.pending.data(), 1, r.pending.size(), r.work.get()) != r.pending.size()) {
        r.workFailed = true;
        stop_.store(true);
    }
    r.pending.clear();
    return !r.workFailed;
}

void ConcordanceGenerator::recordEntry(ConcordanceEntry entry, std::size_t begin) {
    RunState& r = *run_;
    const std::size_t length = r.pending.size() - begin;
    entry.offset = r.workOffset;
    entry.length = static_cast<int32_t>(length);
    r.workOffset += static_cast<int64_t>(length);
    if (!r.indexMode) {
        if (r.lastGroupCount == nullptr || entry.group != r.lastGroup) {
            r.lastGroup = entry.group;
            r.lastGroupCount = &r.groupEntries[entry.group];
        }
        ++*r.lastGroupCount;
        if (entry.file < 0 || entry.file > 999 || entry.line < 0 || r.lastFile > entry.file ||
            (r.lastFile == entry.file && r.lastLine > entry.line)) {
            r.foundInOrder = false;
        }
        r.lastFile = entry.file;
        r.lastLine = entry.line;
    }
    entries_.push_back(entry);
    if (r.pending.size() >= kWorkChunk) flushWork();
    if (r.indexMode) {
        if (entries_.size() >= r.spillEntries) spillIndexRun();
    } else if (!r.entrySpillOff && entries_.size() >= r.entrySpill) {
        spillEntryRun();
    }
}

void ConcordanceGenerator::spillEntryRun() {
    RunState& r = *run_;
    if (!flushWork()) return;
    sortEntries();
    const bool keyed = r.kind == ConcordanceKind::Kwic &&
                       r.settings.sortOrder != KwicSortOrder::AsItOccurs &&
                       r.letterKeys.size() == entries_.size();
    constexpr std::size_t kChunk = 4096;
    std::vector<SpilledEntry> chunk;
    chunk.reserve(std::min(kChunk, entries_.size()));
    auto write = [&]() {
        const std::size_t bytes = chunk.size() * sizeof(SpilledEntry);
        if (std::fwrite(chunk.data(), 1, bytes, r.work.get()) != bytes) {
            r.workFailed = true;
            stop_.store(true);
            return false;
        }
        chunk.clear();
        return true;
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SpilledEntry& e = chunk.emplace_back();
        e.entry = entries_[i];
        if (keyed) e.letters = r.letterKeys[i];
        if (chunk.size() == kChunk && !write()) return;
    }
    if (!chunk.empty() && !write()) return;
    r.entryRuns.emplace_back(r.workOffset, entries_.size());
    r.workOffset += static_cast<int64_t>(entries_.size() * sizeof(SpilledEntry));
    entries_.clear();
    r.letterKeys.clear();
    // Later occurrences in a line already spilled are entries of their own;
    // the output drops them as repeats of the line before.
    r.lastLines.clear();
}

bool ConcordanceGenerator::unspillEntryRuns() {
    RunState& r = *run_;
    r.entrySpillOff = true;
    if (r.entryRuns.empty()) return true;
    if (!flushWork() || std::fflush(r.work.get()) != 0) {
        r.workFailed = true;
        stop_.store(true);
        return false;
    }
    FilePtr in(std::fopen(r.workPath.c_str(), "rb"));
    std::vector<SpilledEntry> all;
    for (const auto& [offset, count] : r.entryRuns) {
        const std::size_t at = all.size();
        all.resize(at + count);
        if (!in || std::fseek(in.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
            std::fread(all.data() + at, sizeof(SpilledEntry), count, in.get()) != count) {
            r.workFailed = true;
            stop_.store(true);
            return false;
        }
    }
    r.entryRuns.clear();
    // Offsets grow in the order the entries were found.
    std::sort(all.begin(), all.end(), [](const SpilledEntry& a, const SpilledEntry& b) {
        return a.entry.offset < b.entry.offset;
    });
    std::vector<ConcordanceEntry> entries;
    std::vector<PackedLetters> keys;
    entries.reserve(all.size() + entries_.size());
    keys.reserve(all.size() + entries_.size());
    for (const SpilledEntry& e : all) {
        entries.push_back(e.entry);
        keys.push_back(e.letters);
    }
    entries.insert(entries.end(), entries_.begin(), entries_.end());
    keys.insert(keys.end(), r.letterKeys.begin(), r.letterKeys.end());
    entries_.swap(entries);
    r.letterKeys.swap(keys);
    return true;
}

void ConcordanceGenerator::spillIndexRun() {
    RunState& r = *run_;
    if (!flushWork()) return;
    r.pending.clear();
    // By group, keeping the order in which they were found.
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [](const ConcordanceEntry& a, const ConcordanceEntry& b) { return a.group < b.group; });
    const std::size_t bytes = entries_.size() * sizeof(ConcordanceEntry);
    if (std::fwrite(entries_.data(), 1, bytes, r.work.get()) != bytes) {
        r.workFailed = true;
        stop_.store(true);
        return;
    }
    r.spilled.emplace_back(r.workOffset, entries_.size());
    r.workOffset += static_cast<int64_t>(bytes);
    entries_.clear();
}

int ConcordanceGenerator::letterNumbers(int from, int to, bool backward, uint32_t* numbers) const {
    int count = 0;
    int slot = from;
    while (slot != to && count < kSortLetters) {
        const TokenRecord& t = window_->at(slot);
        if (isWordLetter(t.type) && t.type != kTokenClass0) {
            const int k = run_->form.symbolOf(t.value);
            numbers[count++] = static_cast<uint32_t>(k > 0 ? k - 1 : 0);
        }
        slot = backward ? TokenWindow::prev(slot) : TokenWindow::next(slot);
    }
    return count;
}

void ConcordanceGenerator::writeKwicEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenWindow& w = *window_;
    const TokenRecord& a = w.at(anchor);
    if (citationOf(a).size() > *r.longest) *r.longest = citationOf(a).size();

    // Right end: R slots with text, empty slots not counted. The bytes of
    // the slots each side are summed on the way (for the plain context).
    int e = anchor;
    int64_t rightBytes = 0;
    for (int counted = 0; counted < r.right && w.canStepForward(e); e = TokenWindow::next(e)) {
        const std::size_t size = w.at(e).text.size();
        if (size != 0) ++counted;
        rightBytes += static_cast<int64_t>(size);
    }
    if (r.settings.whole) {
        while (w.canStepForward(e) && (w.classAt(e) & kSlotLetter)) {
            rightBytes += static_cast<int64_t>(w.at(e).text.size());
            e = TokenWindow::next(e);
        }
    }

    // Left start: L slots with text before the anchor.
    int s = TokenWindow::prev(anchor);
    int64_t leftBytes = 0;  // of the slots after s
    bool bounded = false;
    for (int counted = 0; counted < r.left;) {
        if (!w.canStepBackward(s)) {
            bounded = true;
            break;
        }
        const std::size_t size = w.at(s).text.size();
        if (size != 0) ++counted;
        leftBytes += static_cast<int64_t>(size);
        s = TokenWindow::prev(s);
    }
    if (r.left == 0) {
        s = anchor;
    } else if (bounded) {
        leftBytes += static_cast<int64_t>(w.at(s).text.size());
    } else {
        // Steps forward leave out the slots they pass, but for the first
        // (s itself is not counted yet).
        const int outside = s;
        auto stepIn = [&]() {
            if (s != outside) leftBytes -= static_cast<int64_t>(w.at(s).text.size());
            s = TokenWindow::next(s);
        };
        if (r.settings.whole) {
            while (s != anchor && (w.classAt(s) & kSlotLetter)) stepIn();
        }
        if (s != anchor) stepIn();
    }

    // The letter numbers are needed only for the context the entries sort
    // by: forward from the anchor, or backward from the slot before it (the
    // left start itself is not taken).
    const KwicSortOrder order = r.settings.sortOrder;
    if (order != KwicSortOrder::AsItOccurs) {
        uint32_t numbers[kSortLetters];
        int count = 0;
        if (order == KwicSortOrder::RightContext) {
            count = letterNumbers(anchor, e, false, numbers);
        } else if (s != anchor) {
            count = letterNumbers(TokenWindow::prev(anchor), s, true, numbers);
        }
        PackedLetters packed;
        if (!r.letterStringsUsed && !packLetters(numbers, count, packed)) {
            // From here on the sort strings themselves are kept, for all
            // entries in memory.
            unspillEntryRuns();
            r.letterStringsUsed = true;
            r.letterStrings.reserve(entries_.size() + 1);
            uint32_t earlier[kSortLetters];
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                const int n = unpackLetters(r.letterKeys[i], earlier);
                r.letterStrings.push_back(letterSortString(entries_[i].group, earlier, n));
            }
            r.letterKeys.clear();
        }
        if (r.letterStringsUsed) {
            r.letterStrings.push_back(letterSortString(group, numbers, count));
        } else {
            r.letterKeys.push_back(packed);
        }
    }

    // Citation, the left text right-aligned by "&nbsp;", the right text.
    const std::size_t begin = r.pending.size();
    std::string& text = r.pending;
    text += citationOf(a);
    text += '\n';
    if (plainContext()) {
        // Its length is known before it is written, so no copy is made.
        for (int64_t n = leftBytes; n <= r.left + 4; ++n) text += "&nbsp;";
        appendPlainContext(text, s, anchor, leftBytes);
        appendPlainContext(text, anchor, e, rightBytes);
    } else {
        r.leftHtml.clear();
        const int64_t leftLength = appendContext(r.leftHtml, s, anchor, bold);
        for (int64_t n = leftLength; n <= r.left + 4; ++n) text += "&nbsp;";
        text += r.leftHtml;
        appendContext(text, anchor, e, bold);
    }
    text += '\n';

    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

void ConcordanceGenerator::writeLineEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenRecord& a = window_->at(anchor);
    if (citationOf(a).size() > *r.longest) *r.longest = citationOf(a).size();
    if (r.foldRepeats) {
        // A further key inside the group's last line, which was whole: the
        // walks from this anchor would find the same ends as long as the
        // slot before the line's start has not been overwritten.
        auto it = r.lastLines.find(group);
        if (it != r.lastLines.end()) {
            const RunState::LastLine& last = it->second;
            const int read = window_->readPosition();
            const int64_t at = r.advanced - TokenWindow::distance(anchor, read);
            const int64_t head = r.advanced + TokenWindow::distance(read, window_->head());
            if (!last.cutAtStart && !last.cutAtEnd && at >= last.start && at < last.end &&
                head - last.start < TokenWindow::kWindowSlots - 2 &&
                last.citation == citationOf(a) && last.entry < entries_.size()) {
                ++entries_[last.entry].repeats;
                return;
            }
        }
    }
    const LineBounds b = lineBounds(*window_, anchor);

    RunState::LastLine* last = nullptr;
    if (r.foldRepeats) {
        // The line's slots as positions that do not wrap: the start lies
        // behind the read position, the end at most a window further on.
        const int64_t start = r.advanced - TokenWindow::distance(b.start, window_->readPosition());
        const int64_t end = start + TokenWindow::distance(b.start, b.end);
        auto [it, fresh] = r.lastLines.try_emplace(group);
        last = &it->second;
        // The same slots with the same bold keys render the same text, so
        // with the same citation this entry repeats the group's last one.
        if (!fresh && last->start == start && last->end == end &&
            last->cutAtStart == b.cutAtStart && last->cutAtEnd == b.cutAtEnd &&
            last->citation == citationOf(a) && last->entry < entries_.size()) {
            ++entries_[last->entry].repeats;
            return;
        }
        last->start = start;
        last->end = end;
        last->cutAtStart = b.cutAtStart;
        last->cutAtEnd = b.cutAtEnd;
        last->citation = citationOf(a);
        last->entry = entries_.size();
    }

    const std::size_t begin = r.pending.size();
    std::string& text = r.pending;
    text += citationOf(a);
    text += '\n';
    if (b.cutAtStart) text += kLineCutMark;
    appendContext(text, b.start, anchor, bold);
    appendContext(text, anchor, b.end, bold);
    if (b.cutAtEnd) text += kLineCutMark;
    text += '\n';
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

void ConcordanceGenerator::writeIndexEntry(int anchor, int32_t group) {
    RunState& r = *run_;
    const TokenRecord& a = window_->at(anchor);
    const std::size_t begin = r.pending.size();
    r.pending += citationOf(a);
    r.pending += "\n\n";
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

// ---- Context ----

bool ConcordanceGenerator::plainContext() const {
    const RunState& r = *run_;
    return !r.settings.bold && !r.settings.kdot && r.escapes.fixed();
}

int64_t ConcordanceGenerator::slotTextLength(int from, int to) const {
    int64_t length = 0;
    for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
        length += static_cast<int64_t>(window_->at(slot).text.size());
    }
    return length;
}

void ConcordanceGenerator::appendPlainContext(std::string& html, int from, int to,
                                              int64_t length) const {
    // Room for the longest escapes first, then the text escaped in one pass.
    const std::size_t old = html.size();
    html.resize(old + static_cast<std::size_t>(length) * HtmlEscapes::kFixedEscape);
    char* out = html.data() + old;
    for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
        const std::string& text = window_->at(slot).text;
        if (text.size() == 1) {
            out = run_->escapes.write(out, text[0]);
        } else {
            out = run_->escapes.write(out, text);
        }
    }
    html.resize(static_cast<std::size_t>(out - html.data()));
}

ContextText ConcordanceGenerator::buildContext(int from, int to,
                                               std::span<const KeyWord> bold) const {
    ContextText out;
    out.length = appendContext(out.html, from, to, bold);
    return out;
}

int64_t ConcordanceGenerator::appendContext(std::string& html, int from, int to,
                                            std::span<const KeyWord> bold) const {
    const RunState& r = *run_;
    int64_t length = 0;
    if (plainContext()) {
        length = slotTextLength(from, to);
        appendPlainContext(html, from, to, length);
        return length;
    }
    if (!r.settings.bold && !r.settings.kdot) {
        for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
            const std::string& text = window_->at(slot).text;
            r.escapes.append(html, text);
            length += static_cast<int64_t>(text.size());
        }
        return length;
    }
    const Modifier modifier = r.keys.modifier;
    std::string& form = r.contextForm;
    std::string& display = r.contextDisplay;
    // Per letter token of a word: where it starts in the comparison form and
    // in the display text.
    auto& starts = r.contextStarts;
    int slot = from;
    while (slot != to) {
        const TokenRecord& t = window_->at(slot);
        if (!isWordLetter(t.type)) {
            r.escapes.append(html, t.text);
            length += static_cast<int64_t>(t.text.size());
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
            r.escapes.append(html, display);
            length += static_cast<int64_t>(display.size());
            continue;
        }
        const std::string_view open = r.settings.bold ? "<B>" : "";
        const std::string_view close = r.settings.bold ? "</B>" : "";
        const std::size_t k =
            std::min(bold[static_cast<std::size_t>(which)].text.size(), form.size());
        auto bolded = [&](std::size_t b, std::size_t e) {
            r.escapes.append(html, std::string_view(display).substr(0, b));
            html += open;
            r.escapes.append(html, std::string_view(display).substr(b, e - b));
            html += close;
            r.escapes.append(html, std::string_view(display).substr(e));
            length += static_cast<int64_t>(display.size());
        };
        switch (modifier) {
            case Modifier::Prefix:
                bolded(0, toDisplay(k));
                break;
            case Modifier::Suffix:
                bolded(toDisplay(form.size() - k), display.size());
                break;
            case Modifier::Word: {
                std::string_view shown = display;
                if (r.settings.kdot && shown.size() > 2) {
                    display.resize(1);
                    display += '.';
                    shown = display;
                }
                html += open;
                r.escapes.append(html, shown);
                html += close;
                length += static_cast<int64_t>(shown.size());
                break;
            }
            case Modifier::Anywhere: {
                const std::string& key = bold[static_cast<std::size_t>(which)].text;
                const std::size_t p = key.empty() ? std::string::npos : form.find(key);
                if (p == std::string::npos) {
                    r.escapes.append(html, display);
                    length += static_cast<int64_t>(display.size());
                } else {
                    bolded(toDisplay(p), toDisplay(p + key.size()));
                }
                break;
            }
        }
    }
    return length;
}

// ---- Sorting and output ----

void ConcordanceGenerator::sortEntries() {
    RunState& r = *run_;
    if (entries_.empty()) return;
    std::set<int32_t> groups;
    for (const ConcordanceEntry& e : entries_) groups.insert(e.group);
    std::map<int32_t, std::size_t> rank;

    if (r.kind != ConcordanceKind::Kwic || r.indexMode) {
        // By group, then by offset: entries were recorded in offset order.
        for (int32_t g : groups) rank.emplace(g, rank.size());
        sortByGroupRank(entries_, rank);
        return;
    }

    // KWIC entries sort by their sort strings, byte-wise, keeping the order
    // of equal strings. Every sort string begins with the "%06d" group, and
    // when two of them differ the group strings alone decide (a blank, below
    // every digit, follows each of them).
    std::vector<std::pair<std::string, int32_t>> byString;
    for (int32_t g : groups) {
        std::string key;
        appendPaddedSigned(key, g, 6);
        byString.emplace_back(std::move(key), g);
    }
    std::sort(byString.begin(), byString.end());
    for (const auto& [key, g] : byString) rank.emplace(g, rank.size());

    const KwicSortOrder order = r.settings.sortOrder;
    if (order == KwicSortOrder::AsItOccurs) {
        // " %03d %012ld %012ld" of file, line and offset grows in the order
        // entries were found as long as every number fits its width and
        // file and line never go back; then the group decides alone.
        bool inOrder = r.workOffset <= 999999999999LL;
        for (std::size_t i = 0; inOrder && i < entries_.size(); ++i) {
            const ConcordanceEntry& e = entries_[i];
            inOrder = e.file >= 0 && e.file <= 999 && e.line >= 0;
            if (inOrder && i > 0) {
                const ConcordanceEntry& p = entries_[i - 1];
                inOrder = p.file < e.file || (p.file == e.file && p.line <= e.line);
            }
        }
        if (inOrder) {
            sortByGroupRank(entries_, rank);
            return;
        }
    }

    std::vector<uint32_t> sorted(entries_.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<uint32_t>(i);
    if (order != KwicSortOrder::AsItOccurs && !r.letterStringsUsed) {
        std::vector<std::size_t> ranks(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) ranks[i] = rank.at(entries_[i].group);
        std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t x, uint32_t y) {
            if (ranks[x] != ranks[y]) return ranks[x] < ranks[y];
            return r.letterKeys[x] < r.letterKeys[y];
        });
        // A run spilled to the work file takes its keys with it.
        permute(r.letterKeys, sorted);
    } else {
        std::vector<std::string> keys;
        if (order == KwicSortOrder::AsItOccurs) {
            keys.reserve(entries_.size());
            for (const ConcordanceEntry& e : entries_) keys.push_back(occurrenceSortString(e));
        } else {
            keys.swap(r.letterStrings);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
    }
    permute(entries_, sorted);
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
    if (r.continues) return;
    if (!first) out << (r.indexMode ? "<BR></BR>\n<BR></BR>\n" : "<BR></BR>\n");
    if (r.settings.occFreq) out << format("%d&nbsp;", count + r.headingExtra);
    if (r.settings.bold) out << "<B>";
    out << escapeHtml(heading(group));
    if (r.settings.bold) out << "</B>";
    if (r.settings.citRefs) out << "<BR></BR>\n";
}

namespace {

// Reads entries' citations and context lines back from the work file.
// Entries that follow on from the one before (the usual case: entries in the
// order they were found) are read ahead in large pieces; others one by one.
class EntryReader {
  public:
    explicit EntryReader(std::FILE* work) : fd_(fileno(work)) {
        struct stat st {};
        if (::fstat(fd_, &st) == 0) fileSize_ = static_cast<int64_t>(st.st_size);
    }

    // citation and line stay valid until the next read.
    bool read(const ConcordanceEntry& e, std::string_view& citation, std::string_view& line) {
        const auto length = static_cast<std::size_t>(e.length);
        if (e.offset < start_ || e.offset + e.length > start_ + static_cast<int64_t>(size_)) {
            // Reading ahead goes no further than the file: a small run's
            // buffer stays small.
            const std::size_t ahead = static_cast<std::size_t>(
                std::clamp<int64_t>(fileSize_ - e.offset, 0, static_cast<int64_t>(kReadAhead)));
            const std::size_t want = e.offset == next_ ? std::max(length, ahead) : length;
            if (buffer_.size() < want) buffer_.resize(want);
            std::size_t got = 0;
            while (got < want) {
                const ssize_t n = pread(fd_, buffer_.data() + got, want - got,
                                        static_cast<off_t>(e.offset + static_cast<int64_t>(got)));
                if (n < 0) return false;
                if (n == 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got < length) return false;
            start_ = e.offset;
            size_ = got;
        }
        next_ = e.offset + e.length;
        const std::string_view text(buffer_.data() + (e.offset - start_), length);
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return false;
        citation = text.substr(0, nl);
        line = text.substr(nl + 1);
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        return true;
    }

  private:
    static constexpr std::size_t kReadAhead = 1 << 20;
    int fd_;
    std::vector<char> buffer_;
    int64_t fileSize_ = INT64_MAX;  // unknown: read ahead in full
    int64_t start_ = 0;             // work file offset of buffer_[0]
    std::size_t size_ = 0;
    int64_t next_ = 0;  // the offset after the entry read last
};

// The end of the group of entries that begins at i.
std::size_t groupEnd(const std::vector<ConcordanceEntry>& entries, std::size_t i) {
    const int32_t group = entries[i].group;
    std::size_t end = i;
    while (end < entries.size() && entries[end].group == group) ++end;
    return end;
}

// Takes from count the entries of [begin, end) whose citation repeats the one
// before them (the repeats folded into an entry repeat its own citation and
// are not in count); false when the work file cannot be read.
bool dropRepeatedCitations(EntryReader& work, const std::vector<ConcordanceEntry>& entries,
                           std::size_t begin, std::size_t end, int& count) {
    std::string_view citation, context;
    std::string last;
    for (std::size_t j = begin; j < end; ++j) {
        if (!work.read(entries[j], citation, context)) return false;
        if (j > begin && citation == last) --count;
        last.assign(citation);
    }
    return true;
}

// Output gathered in memory and handed to the stream in pieces.
class OutputBuffer {
  public:
    explicit OutputBuffer(std::ostream& out) : out_(out) {}
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    std::string& text() { return text_; }
    void maybeFlush() {
        if (text_.size() >= kChunk) flush();
    }
    void flush() {
        if (!text_.empty()) out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

  private:
    static constexpr std::size_t kChunk = 1 << 18;
    std::ostream& out_;
    std::string text_;
};

}  // namespace

bool ConcordanceGenerator::writeOutput(std::ostream& out, int& entryCount) {
    FilePtr work(std::fopen(run_->workPath.c_str(), "rb"));
    if (!work) return entries_.empty();
    if (run_->indexMode && !run_->spilled.empty())
        return writeSpilledIndexOutput(out, entryCount, work.get());
    if (!run_->indexMode && !run_->entryRuns.empty())
        return writeSpilledOutput(out, entryCount, work.get());
    return run_->indexMode ? writeIndexOutput(out, entryCount, work.get())
                           : writeKwicOrLineOutput(out, entryCount, work.get());
}

bool ConcordanceGenerator::writeKwicOrLineOutput(std::ostream& out, int& entryCount,
                                                 std::FILE* workFile) {
    RunState& r = *run_;
    EntryReader work(workFile);
    OutputBuffer buffer(out);
    std::string& text = buffer.text();
    const bool line = r.kind == ConcordanceKind::Line;
    const bool dropRepeats = line && !r.settings.repeated;
    const std::size_t padTo = *r.longest + 1;
    std::string_view citation, context;
    std::string compared;
    std::string& previous = r.lastLineText;
    // The second half's first entry is compared with the first half's last.
    bool carried = r.continues && !previous.empty();
    std::size_t i = 0;
    while (i < entries_.size()) {
        const int32_t group = entries_[i].group;
        const std::size_t end = groupEnd(entries_, i);
        int count = static_cast<int>(end - i);
        // Entries whose citation repeats the one before them do not count.
        if (r.settings.occFreq && dropRepeats &&
            !dropRepeatedCitations(work, entries_, i, end, count))
            return false;
        buffer.flush();
        writeHeading(out, group, i == 0, count);
        for (std::size_t j = i; j < end; ++j) {
            if (stopped()) return true;
            if (!r.settings.citRefs) {
                entryCount += 1 + entries_[j].repeats;
                continue;
            }
            if (!work.read(entries_[j], citation, context)) return false;
            const std::size_t pad = citation.size() < padTo ? padTo - citation.size() : 0;
            if (dropRepeats) {
                // The padded citation and the line, against the entry before.
                compared.assign(citation);
                compared.append(pad, ' ');
                compared.append(context);
                const bool repeat = (j > i || carried) && compared == previous;
                carried = false;
                if (repeat) continue;
                previous.swap(compared);
            }
            r.escapes.append(text, citation);
            for (std::size_t k = 0; k < pad; ++k) text += r.escapes.blank();
            text += context;
            text += "<BR></BR>\n";
            buffer.maybeFlush();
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
    std::string_view citation, context;
    std::string citationText;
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
            citationText.assign(citation);
            if (index.add(citationText, out)) ++entryCount;
        }
        i = end;
    }
    return true;
}

namespace {

// Reads want bytes at offset of the file; false at its end or on an error.
bool readFully(int fd, void* data, std::size_t want, int64_t offset) {
    auto* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t m = pread(fd, bytes + got, want - got,
                                static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (m <= 0) return false;
        got += static_cast<std::size_t>(m);
    }
    return true;
}

// Reads the spilled index runs back in output order: by group, and within a
// group run by run, each run in the order it was written.
class RunMerger {
  public:
    RunMerger(std::FILE* work, const std::vector<std::pair<int64_t, std::size_t>>& runs)
        : fd_(fileno(work)) {
        for (const auto& [offset, count] : runs) runs_.push_back(Run{offset, count, {}, 0});
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            if (!fill(runs_[k])) return;
            if (!runs_[k].buffer.empty()) heap_.push_back(k);
        }
        std::make_heap(heap_.begin(), heap_.end(), later());
    }
    bool failed() const { return failed_; }
    // False at the end or when the work file cannot be read.
    bool next(ConcordanceEntry& e) {
        if (failed_ || heap_.empty()) return false;
        std::pop_heap(heap_.begin(), heap_.end(), later());
        Run& run = runs_[heap_.back()];
        e = run.buffer[run.at++];
        if (run.at == run.buffer.size() && !fill(run)) return false;
        if (run.buffer.empty()) {
            heap_.pop_back();
        } else {
            std::push_heap(heap_.begin(), heap_.end(), later());
        }
        return true;
    }

  private:
    static constexpr std::size_t kBufferEntries = 2048;
    struct Run {
        int64_t offset;  // of the next entry not yet buffered
        std::size_t left;
        std::vector<ConcordanceEntry> buffer;
        std::size_t at;
    };
    bool fill(Run& run) {
        const std::size_t n = std::min(run.left, kBufferEntries);
        run.buffer.resize(n);
        run.at = 0;
        const std::size_t want = n * sizeof(run.buffer[0]);
        if (!readFully(fd_, run.buffer.data(), want, run.offset)) {
            failed_ = true;
            run.buffer.clear();
            return false;
        }
        run.offset += static_cast<int64_t>(want);
        run.left -= n;
        return true;
    }
    // The heap's order: the smallest group first, then the earliest run.
    bool laterThan(std::size_t a, std::size_t b) const {
        const int32_t ga = runs_[a].buffer[runs_[a].at].group;
        const int32_t gb = runs_[b].buffer[runs_[b].at].group;
        if (ga != gb) return ga > gb;
        return a > b;
    }
    struct Later {
        const RunMerger* merger;
        bool operator()(std::size_t a, std::size_t b) const { return merger->laterThan(a, b); }
    };
    Later later() const { return Later{this}; }
    int fd_;
    std::vector<Run> runs_;
    std::vector<std::size_t> heap_;
    bool failed_ = false;
};

}  // namespace

bool ConcordanceGenerator::writeSpilledIndexOutput(std::ostream& out, int& entryCount,
                                                   std::FILE* workFile) {
    const RunState& r = *run_;
    EntryReader work(workFile);
    const bool merge = !(r.kind == ConcordanceKind::Line && r.settings.repeated);
    std::string_view citation, context;
    std::string citationText;
    // The headings' counts, when shown, from a first pass over the runs.
    std::map<int32_t, int> counts;
    if (r.settings.occFreq) {
        RunMerger pass(workFile, r.spilled);
        ConcordanceEntry e;
        bool first = true;
        int32_t group = 0;
        std::string last;
        while (pass.next(e)) {
            const bool sameGroup = !first && e.group == group;
            int& count = counts[e.group];
            ++count;
            if (merge) {
                if (!work.read(e, citation, context)) return false;
                if (sameGroup && citation == last) --count;
                last.assign(citation);
            }
            first = false;
            group = e.group;
        }
        if (pass.failed()) return false;
    }
    RunMerger entries(workFile, r.spilled);
    ConcordanceEntry e;
    bool first = true;
    int32_t group = 0;
    std::optional<IndexLine> index;
    while (entries.next(e)) {
        if (first || e.group != group) {
            writeHeading(out, e.group, first, counts[e.group]);
            index.emplace(r.settings.refSep, r.settings.width, merge);
            group = e.group;
            first = false;
        }
        if (stopped()) return true;
        if (!r.settings.citRefs) {
            ++entryCount;
            continue;
        }
        if (!work.read(e, citation, context)) return false;
        citationText.assign(citation);
        if (index->add(citationText, out)) ++entryCount;
    }
    return !entries.failed();
}

namespace {

// Reads spilled KWIC or Line runs back in output order. Each run is in
// output order already; of the runs' next entries the first in that order is
// taken, and of equal ones the one from the earlier run, whose entries were
// found first, so the merge gives what one stable sort of all of them would.
class EntryRunMerger {
  public:
    enum class Order {
        Group,         // the groups' ranks alone
        GroupLetters,  // the ranks, then the packed letter numbers
        Occurrence,    // the "As it occurs" sort strings
    };
    EntryRunMerger(std::FILE* work, const std::vector<std::pair<int64_t, std::size_t>>& runs,
                   Order order, const std::map<int32_t, std::size_t>& rank)
        : fd_(fileno(work)),
          order_(order),
          rank_(rank),
          // The runs share one budget of buffers, so that more runs do not
          // take more memory.
          bufferEntries_(std::max<std::size_t>(
              kMinBufferEntries,
              kBufferBytes / sizeof(SpilledEntry) / std::max<std::size_t>(runs.size(), 1))) {
        for (const auto& [offset, count] : runs) runs_.push_back(Run{offset, count, {}, 0, 0, {}});
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            if (!fill(runs_[k])) return;
            if (!runs_[k].buffer.empty()) {
                head(runs_[k]);
                heap_.push_back(k);
            }
        }
        std::make_heap(heap_.begin(), heap_.end(), later());
    }
    bool failed() const { return failed_; }
    // False at the end or when the work file cannot be read.
    bool next(ConcordanceEntry& e) {
        if (failed_ || heap_.empty()) return false;
        std::pop_heap(heap_.begin(), heap_.end(), later());
        Run& run = runs_[heap_.back()];
        e = run.buffer[run.at++].entry;
        if (run.at == run.buffer.size() && !fill(run)) return false;
        if (run.buffer.empty()) {
            heap_.pop_back();
        } else {
            head(run);
            std::push_heap(heap_.begin(), heap_.end(), later());
        }
        return true;
    }

  private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 21;
    static constexpr std::size_t kMinBufferEntries = 64;
    struct Run {
        int64_t offset;  // of the next record not yet buffered
        std::size_t left;
        std::vector<SpilledEntry> buffer;
        std::size_t at;
        std::size_t rank;    // of the group of buffer[at]
        std::string occurs;  // the sort string of buffer[at] (Occurrence)
    };
    void head(Run& run) {
        const ConcordanceEntry& e = run.buffer[run.at].entry;
        if (order_ == Order::Occurrence) {
            run.occurs = occurrenceSortString(e);
        } else {
            run.rank = rank_.at(e.group);
        }
    }
    bool fill(Run& run) {
        const std::size_t n = std::min(run.left, bufferEntries_);
        run.buffer.resize(n);
        run.at = 0;
        const std::size_t want = n * sizeof(run.buffer[0]);
        if (!readFully(fd_, run.buffer.data(), want, run.offset)) {
            failed_ = true;
            run.buffer.clear();
            return false;
        }
        run.offset += static_cast<int64_t>(want);
        run.left -= n;
        return true;
    }
    bool laterThan(std::size_t a, std::size_t b) const {
        const Run& x = runs_[a];
        const Run& y = runs_[b];
        if (order_ == Order::Occurrence) {
            if (x.occurs != y.occurs) return x.occurs > y.occurs;
            return a > b;
        }
        if (x.rank != y.rank) return x.rank > y.rank;
        if (order_ == Order::GroupLetters) {
            const PackedLetters& lx = x.buffer[x.at].letters;
            const PackedLetters& ly = y.buffer[y.at].letters;
            if (lx < ly) return false;
            if (ly < lx) return true;
        }
        return a > b;
    }
    struct Later {
        const EntryRunMerger* merger;
        bool operator()(std::size_t a, std::size_t b) const { return merger->laterThan(a, b); }
    };
    Later later() const { return Later{this}; }
    int fd_;
    Order order_;
    const std::map<int32_t, std::size_t>& rank_;
    std::size_t bufferEntries_;
    std::vector<Run> runs_;
    std::vector<std::size_t> heap_;
    bool failed_ = false;
};

}  // namespace

bool ConcordanceGenerator::writeSpilledOutput(std::ostream& out, int& entryCount,
                                              std::FILE* workFile) {
    RunState& r = *run_;
    // The order the runs were sorted in, for all of them at once: Line
    // entries by group number; KWIC entries by their sort strings, whose
    // "%06d" groups decide first.
    std::map<int32_t, std::size_t> rank;
    EntryRunMerger::Order order = EntryRunMerger::Order::Group;
    if (r.kind == ConcordanceKind::Line) {
        for (const auto& [g, count] : r.groupEntries) rank.emplace(g, rank.size());
    } else {
        std::vector<std::pair<std::string, int32_t>> byString;
        for (const auto& [g, count] : r.groupEntries) {
            std::string key;
            appendPaddedSigned(key, g, 6);
            byString.emplace_back(std::move(key), g);
        }
        std::sort(byString.begin(), byString.end());
        for (const auto& [key, g] : byString) rank.emplace(g, rank.size());
        if (r.settings.sortOrder != KwicSortOrder::AsItOccurs) {
            order = EntryRunMerger::Order::GroupLetters;
        } else if (!r.foundInOrder || r.workOffset > 999999999999LL) {
            order = EntryRunMerger::Order::Occurrence;
        }
    }

    EntryReader work(workFile);
    const bool dropRepeats = r.kind == ConcordanceKind::Line && !r.settings.repeated;
    std::string_view citation, context;
    // The headings' counts; entries whose citation repeats the one before
    // them in their group do not count, which takes a first pass.
    std::map<int32_t, int> counts = r.groupEntries;
    if (r.settings.occFreq && dropRepeats) {
        EntryRunMerger pass(workFile, r.entryRuns, order, rank);
        ConcordanceEntry e;
        bool first = true;
        int32_t group = 0;
        std::string last;
        while (pass.next(e)) {
            if (!work.read(e, citation, context)) return false;
            if (!first && e.group == group && citation == last) --counts[e.group];
            last.assign(citation);
            first = false;
            group = e.group;
        }
        if (pass.failed()) return false;
    }

    OutputBuffer buffer(out);
    std::string& text = buffer.text();
    const std::size_t padTo = *r.longest + 1;
    std::string compared;
    std::string& previous = r.lastLineText;
    bool carried = r.continues && !previous.empty();
    EntryRunMerger entries(workFile, r.entryRuns, order, rank);
    ConcordanceEntry e;
    bool first = true;
    int32_t group = 0;
    while (entries.next(e)) {
        const bool fresh = first || e.group != group;
        if (fresh) {
            buffer.flush();
            writeHeading(out, e.group, first, counts[e.group]);
            group = e.group;
            first = false;
        }
        if (stopped()) return true;
        if (!r.settings.citRefs) {
            entryCount += 1 + e.repeats;
            continue;
        }
        if (!work.read(e, citation, context)) return false;
        const std::size_t pad = citation.size() < padTo ? padTo - citation.size() : 0;
        if (dropRepeats) {
            compared.assign(citation);
            compared.append(pad, ' ');
            compared.append(context);
            const bool repeat = (!fresh || carried) && compared == previous;
            carried = false;
            if (repeat) continue;
            previous.swap(compared);
        }
        r.escapes.append(text, citation);
        for (std::size_t k = 0; k < pad; ++k) text += r.escapes.blank();
        text += context;
        text += "<BR></BR>\n";
        buffer.maybeFlush();
        ++entryCount;
    }
    return !entries.failed();
}

}  // namespace vrb
