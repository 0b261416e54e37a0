// Sorting the entries of a run and writing them out as KWIC, Line or
// Index concordances, from memory or merged from the runs spilled to the
// work file.
#include <optional>
#include <set>

#include "concordance/generator_state.h"
#include "concordance/index_concordance.h"
#include "concordance/line_concordance.h"

namespace vrb {

using namespace generation;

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
    if (r.continues || r.exporting) return;
    if (!first) out << (r.indexMode ? "<BR></BR>\n<BR></BR>\n" : "<BR></BR>\n");
    if (r.settings.occFreq) out << format("%d&nbsp;", count + r.headingExtra);
    if (r.settings.bold) out << "<B>";
    out << escapeHtml(heading(group));
    if (r.settings.bold) out << "</B>";
    if (r.settings.citRefs) out << "<BR></BR>\n";
}

namespace {

// What a Line entry is compared by: its context line, or an export
// record's line text.
void appendComparedLine(std::string& compared, std::string_view context, bool exporting) {
    if (!exporting) {
        compared.append(context);
        return;
    }
    std::string line;
    exportLineText(context, line);
    compared += line;
}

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

void ConcordanceGenerator::outputTick() {
    OutputProgress* p = run_->output.get();
    if (p == nullptr || (++p->done & 4095) != 0) return;
    const int64_t total = std::max<int64_t>(p->total, p->done);
    p->host->progress(p->label, static_cast<int>(p->done * kGaugeRange / total));
    p->host->yield();
}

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
            outputTick();
            if (stopped()) return true;
            if (!r.settings.citRefs && !r.exporting) {
                entryCount += 1 + entries_[j].repeats;
                continue;
            }
            if (!work.read(entries_[j], citation, context)) return false;
            const std::size_t pad = citation.size() < padTo ? padTo - citation.size() : 0;
            if (dropRepeats) {
                // The padded citation and the line, against the entry before.
                compared.assign(citation);
                compared.append(pad, ' ');
                appendComparedLine(compared, context, r.exporting != nullptr);
                const bool repeat = (j > i || carried) && compared == previous;
                carried = false;
                if (repeat) continue;
                previous.swap(compared);
            }
            if (r.exporting) {
                writeExportRow(citation, context);
                ++entryCount;
                continue;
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
    std::ostream discarded(nullptr);  // an export writes rows, not the index's lines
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
            outputTick();
            if (stopped()) return true;
            if (!r.settings.citRefs && !r.exporting) {
                ++entryCount;
                continue;
            }
            if (!work.read(entries_[j], citation, context)) return false;
            citationText.assign(citation);
            if (index.add(citationText, r.exporting ? discarded : out)) {
                if (r.exporting) writeExportRow(citation, context);
                ++entryCount;
            }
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
    std::ostream discarded(nullptr);  // an export writes rows, not the index's lines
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
        outputTick();
        if (stopped()) return true;
        if (!r.settings.citRefs && !r.exporting) {
            ++entryCount;
            continue;
        }
        if (!work.read(e, citation, context)) return false;
        citationText.assign(citation);
        if (index->add(citationText, r.exporting ? discarded : out)) {
            if (r.exporting) writeExportRow(citation, context);
            ++entryCount;
        }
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
        outputTick();
        if (stopped()) return true;
        if (!r.settings.citRefs && !r.exporting) {
            entryCount += 1 + e.repeats;
            continue;
        }
        if (!work.read(e, citation, context)) return false;
        const std::size_t pad = citation.size() < padTo ? padTo - citation.size() : 0;
        if (dropRepeats) {
            compared.assign(citation);
            compared.append(pad, ' ');
            appendComparedLine(compared, context, r.exporting != nullptr);
            const bool repeat = (!fresh || carried) && compared == previous;
            carried = false;
            if (repeat) continue;
            previous.swap(compared);
        }
        if (r.exporting) {
            writeExportRow(citation, context);
            ++entryCount;
            continue;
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
