// The concordance generator's own working state, shared by the files that
// make up the generator (setting up and running; the scan with its entries
// and context; sorting and output). Not for use outside them.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "concordance/concordance_generator.h"
#include "output/escape_html.h"

namespace vrb {

// Entries sorted aside from this many on: the window stays responsive.
inline constexpr int64_t kSortAsidefrom = 50000;

// The output phase's progress, shared by both halves of a run read in
// halves: the first half's host hears of the second half's entries too.
struct OutputProgress {
    Host* host = nullptr;
    int64_t total = 0;
    int64_t done = 0;
    std::string label;
};

namespace generation {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Words of one line of a "Series" or "allKeys" scan are kept while the
// line's first word is still this close behind the read position, so that
// every anchor still lies inside the window. Longer lines are tested in
// pieces.
constexpr int kMaxLineReach = TokenWindow::kStartSlot - 500;

inline std::string format(const char* fmt, long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a);
    return buffer;
}

// Appends n in "%0*d" form for width digits; n >= 0.
inline void appendPadded(std::string& out, int64_t n, int width) {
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
inline void appendPaddedSigned(std::string& out, int64_t n, int width) {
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
inline bool packLetters(const uint32_t* numbers, int count, PackedLetters& out) {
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

inline int unpackLetters(const PackedLetters& p, uint32_t* numbers) {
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
inline std::string letterSortString(int32_t group, const uint32_t* numbers, int count) {
    std::string key;
    appendPaddedSigned(key, group, 6);
    key += ' ';
    for (int i = 0; i < count; ++i) appendPadded(key, numbers[i], 6);
    return key;
}

// The sort string "%06d %03d %012ld %012ld".
inline std::string occurrenceSortString(const ConcordanceEntry& e) {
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

// An export record's line text (left context, key and right context run
// together): what tells two Line entries apart.
void exportLineText(std::string_view record, std::string& out);

// Puts entries in the order of their groups' ranks, keeping the order of
// entries with equal groups.
inline void sortByGroupRank(std::vector<ConcordanceEntry>& entries,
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
inline void permute(std::vector<T>& entries, const std::vector<uint32_t>& order) {
    std::vector<T> sorted;
    sorted.reserve(entries.size());
    for (uint32_t i : order) sorted.push_back(entries[i]);
    entries.swap(sorted);
}

}  // namespace generation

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
    generation::FilePtr work;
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
    generation::HtmlEscapes escapes;
    // Rows for other programs instead of HTML (GeneratorInputs::exporting),
    // with the project's file names for their file column.
    const ConcordanceExport* exporting = nullptr;
    const std::vector<std::string>* fileNames = nullptr;
    std::string exportScratch;
    // "Left context" / "Right context": the letter numbers of each entry,
    // packed, or their sort strings once a number is too large to pack.
    std::vector<generation::PackedLetters> letterKeys;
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
    std::shared_ptr<OutputProgress> output;
    std::vector<std::string> lineWords;
    std::vector<int> lineStarts;
    mutable std::string contextForm;
    mutable std::string contextDisplay;
    mutable std::vector<std::pair<std::size_t, std::size_t>> contextStarts;
};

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

// Once per token: inlined into the scan's loops, so that the registers are
// saved once per word instead of once per token.
[[gnu::always_inline]] inline void ConcordanceGenerator::advance() {
    window_->advance(*run_->reader);
    ++run_->advanced;
    if (references_.stopRequested()) stop_.store(true);
}

}  // namespace vrb
