// The words of plain lines for the positional index, gathered by the
// vocabulary scan where it finds each word anyway.
//
// A plain line (see WordBuilder::setPlainLines) is cut into the same words
// as the concordance reader cuts a line it passes over: every character is
// a token of its own, and the reader passes over a line only when no
// reference stands between letters, so that taking a reference out joins
// no words. Such a word is the reader's word of its characters alone.
//
// The text is cut into segments: a segment is the lines that start in one
// stretch of blockBytes bytes of a file. The index scan begins its blocks
// only at the first line of a segment, so a segment lies inside one block
// and the postings here (by segment) are mapped onto the blocks when both
// scans are done (index_builder.h, IndexBuilder::finish).
//
// The vocabulary scan only notes, segment by segment, the words it sees
// for the first time in the segment, in batches; the index scan, which has
// less to do, turns them into each word's list of segments (consume).
//
// A vocabulary scan split in two posts the text's second part into a
// ScanPostings of its own (setRest), which starts at a segment's first line
// and numbers its lines and segments from there; when the two parts are
// joined (keepRest), its postings follow these once both are consumed.
#pragma once

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vrb {

class ScanPostings {
  public:
    // blockBytes: the stretch of a file whose lines form a segment.
    explicit ScanPostings(int64_t blockBytes) : blockBytes_(blockBytes) { batch_.reserve(kBatch); }

    // Where a segment begins: its file, stretch and first line in the file
    // (counted from 1).
    struct Segment {
        int32_t file = 0;
        int64_t stretch = 0;
        int64_t firstLine = 0;
    };
    // The segments of a word, ascending and delta-coded.
    struct Postings {
        std::string segments;
        uint32_t last = 0;
        uint32_t count = 0;
    };

    // ---- The vocabulary scan's side ----

    // A file of the project (numbered from 0) is opened, or for the second
    // part of a split scan, entered at a segment's first line.
    void startFile(int32_t file) {
        if (firstFile_ < 0) firstFile_ = file;
        file_ = file;
        if (plain_.size() <= static_cast<std::size_t>(file)) {
            plain_.resize(static_cast<std::size_t>(file) + 1);
            lines_.resize(static_cast<std::size_t>(file) + 1);
        }
        line_ = 0;
        stretch_ = -1;
    }
    // A line of the current file was read; it begins at byte start.
    void lineRead(int64_t start) {
        ++line_;
        lines_[static_cast<std::size_t>(file_)] = line_;
        const int64_t stretch = start / blockBytes_;
        if (stretch != stretch_) {
            stretch_ = stretch;
            segments_.push_back(Segment{file_, stretch, line_});
            segment_ = static_cast<uint32_t>(segments_.size() - 1);
            noteSegment(segment_);
        }
    }
    // The line read last is cut as a plain line: its words come here.
    void plainLine() {
        std::vector<uint64_t>& bits = plain_[static_cast<std::size_t>(file_)];
        const auto at = static_cast<std::size_t>(line_ - 1);
        if (bits.size() <= at / 64) bits.resize(at / 64 + 1 + bits.size() / 2);
        bits[at / 64] |= uint64_t{1} << (at % 64);
    }

    // The number of the word of these characters, added when new.
    uint32_t wordOf(std::string_view characters) {
        key_.assign(characters);  // no allocation once it is long enough
        if (const auto it = numbers_.find(key_); it != numbers_.end()) return it->second;
        const auto number = static_cast<uint32_t>(words_.size());
        numbers_.emplace(key_, number);
        words_.push_back(key_);
        lastSeen_.push_back(UINT32_MAX);
        return number;
    }
    // Word number stands in the current segment. last: the segment it was
    // last noted in (UINT32_MAX for none), kept by the caller, who posts the
    // word this way from its second time on.
    void post(uint32_t number, uint32_t& last) {
        if (last == segment_) return;
        last = segment_;
        note(number);
    }
    // The same for a word found by its characters alone, or its first time.
    void post(std::string_view characters) { postNumber(wordOf(characters)); }
    void postNumber(uint32_t number) {
        if (lastSeen_[number] == segment_) return;
        lastSeen_[number] = segment_;
        note(number);
    }
    uint32_t segment() const { return segment_; }
    // ---- A split scan ----

    // rest takes the postings of the text's second part; it must outlive
    // this. Set before either scan starts: consume reads its batches too.
    void setRest(ScanPostings* rest) { rest_ = rest; }
    // The two parts are joined (before close): rest's postings follow
    // these. Otherwise they are dropped.
    void keepRest() {
        std::lock_guard<std::mutex> lock(mutex_);
        keepRest_ = true;
    }

    // The vocabulary scan is done: the last batch goes to consume.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!batch_.empty()) queue_.push_back(std::move(batch_));
        batch_.clear();
        closed_ = true;
        ready_.notify_all();
    }

    // ---- The index scan's side ----

    // Turns the batches into postings: until close (wait) or while batches
    // are ready (no wait). Waiting, it ends with the rest's postings kept
    // (appended) or dropped.
    void consume(bool wait) {
        if (rest_ == nullptr) {
            consumeOwn(wait);
            return;
        }
        if (!wait) {
            consumeOwn(false);
            rest_->consume(false);
            return;
        }
        // Both scans may still be running: the batches of both as they come.
        while (!consumeOwn(true, std::chrono::milliseconds(2))) rest_->consume(false);
        rest_->consume(true);
        bool keep;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            keep = keepRest_;
        }
        if (keep) append(*rest_);
        rest_ = nullptr;
    }

  private:
    // The batches of this scan; waiting, until close or for at most
    // patience (when given) for the next batch. True once closed and all
    // consumed.
    bool consumeOwn(bool wait, std::optional<std::chrono::milliseconds> patience = {}) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [this] { return !queue_.empty() || closed_; };
        for (;;) {
            if (wait && !patience) ready_.wait(lock, ready);
            if (wait && patience && !ready_.wait_for(lock, *patience, ready)) return false;
            if (queue_.empty()) return closed_;
            std::vector<uint16_t> batch = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            for (std::size_t i = 0; i < batch.size(); ++i) {
                uint32_t v = batch[i];
                if (v >= kLong) {
                    // A long form (see note): the units after it hold the number.
                    if (v >= kLongWord) {
                        const uint32_t number =
                            static_cast<uint32_t>(batch[i + 1]) << 16 | batch[i + 2];
                        i += 2;
                        if (v == kSegment) {
                            consumed_ = number;
                            continue;
                        }
                        v = number;
                    } else {
                        v = (v - kLong) << 16 | batch[++i];
                    }
                }
                if (v >= postings_.size()) postings_.resize(v + 1);
                Postings& p = postings_[v];
                if (p.count != 0 && p.last == consumed_) continue;
                uint32_t delta = p.count == 0 ? consumed_ : consumed_ - p.last;
                while (delta >= 0x80) {
                    p.segments.push_back(static_cast<char>(delta | 0x80));
                    delta >>= 7;
                }
                p.segments.push_back(static_cast<char>(delta));
                p.last = consumed_;
                ++p.count;
            }
            // Back to the vocabulary scan, which fills it again: the
            // batches cycle through memory already touched.
            batch.clear();
            lock.lock();
            spare_.push_back(std::move(batch));
        }
    }

    // Adds the postings of rest, the text after this scan's: its segments
    // follow these, its first file's lines follow the lines read here.
    void append(ScanPostings& rest) {
        const auto offset = static_cast<uint32_t>(segments_.size());
        const int32_t first = rest.firstFile_;
        if (first < 0) return;  // it read no file
        const int64_t before = lines(first);
        for (ScanPostings::Segment s : rest.segments_) {
            if (s.file == first) s.firstLine += before;
            segments_.push_back(s);
        }
        const std::size_t files = rest.lines_.size();
        if (lines_.size() < files) {
            lines_.resize(files);
            plain_.resize(files);
        }
        for (auto f = static_cast<std::size_t>(first); f < files; ++f) {
            std::vector<uint64_t>& mine = plain_[f];
            const std::vector<uint64_t>& theirs = rest.plain_[f];
            if (static_cast<int32_t>(f) != first || before == 0) {
                lines_[f] = rest.lines_[f];
                mine = theirs;
                continue;
            }
            lines_[f] = before + rest.lines_[f];
            for (std::size_t w = 0; w < theirs.size(); ++w) {
                for (uint64_t b = theirs[w]; b != 0; b &= b - 1) {
                    const auto at = static_cast<std::size_t>(before) + 64 * w +
                                    static_cast<std::size_t>(std::countr_zero(b));
                    if (mine.size() <= at / 64) mine.resize(at / 64 + 1 + mine.size() / 2);
                    mine[at / 64] |= uint64_t{1} << (at % 64);
                }
            }
        }
        // Every segment of rest comes after every segment here: its lists
        // go on these, only their first delta made anew.
        for (std::size_t w = 0; w < rest.words_.size() && w < rest.postings_.size(); ++w) {
            Postings& theirs = rest.postings_[w];
            if (theirs.count == 0) continue;
            Postings& mine = postings(wordOf(rest.words_[w]));
            std::size_t i = 0;
            uint32_t head = 0;
            for (int shift = 0;; shift += 7) {
                const auto byte = static_cast<unsigned char>(theirs.segments[i++]);
                head |= static_cast<uint32_t>(byte & 0x7F) << shift;
                if (byte < 0x80) break;
            }
            head += offset;
            uint32_t delta = mine.count == 0 ? head : head - mine.last;
            while (delta >= 0x80) {
                mine.segments.push_back(static_cast<char>(delta | 0x80));
                delta >>= 7;
            }
            mine.segments.push_back(static_cast<char>(delta));
            mine.segments.append(theirs.segments, i, std::string::npos);
            mine.last = theirs.last + offset;
            mine.count += theirs.count;
            std::string().swap(theirs.segments);  // not held twice
        }
    }

  public:
    // ---- Both scans done (after close and consume) ----

    const std::vector<Segment>& segments() const { return segments_; }
    std::size_t wordCount() const { return words_.size(); }
    const std::string& characters(std::size_t number) const { return words_[number]; }
    Postings& postings(std::size_t number) {
        if (number >= postings_.size()) postings_.resize(number + 1);
        return postings_[number];
    }
    // Lines read of file (0 for a file never opened).
    int64_t lines(int32_t file) const {
        return static_cast<std::size_t>(file) < lines_.size()
                   ? lines_[static_cast<std::size_t>(file)]
                   : 0;
    }
    // Whether line (from 1) of file was cut as a plain line.
    bool plain(int32_t file, int64_t line) const {
        if (static_cast<std::size_t>(file) >= plain_.size() || line < 1) return false;
        const std::vector<uint64_t>& bits = plain_[static_cast<std::size_t>(file)];
        const auto at = static_cast<std::size_t>(line - 1);
        return at / 64 < bits.size() && ((bits[at / 64] >> (at % 64)) & 1) != 0;
    }

  private:
    // A batch holds 16-bit units: a word number below kLong is one unit;
    // a larger one below kLongWord << 16 is kLong + its high half and its
    // low half; kLongWord and kSegment (a segment begins) are followed by a
    // number's high and low halves. Most of the vocabulary notes in one unit.
    static constexpr uint32_t kLong = 0x8000;
    static constexpr uint32_t kLongWord = 0xFFFE;
    static constexpr uint32_t kSegment = 0xFFFF;
    static constexpr std::size_t kBatch = 1 << 15;

    void note(uint32_t v) {
        if (v < kLong) {
            batch_.push_back(static_cast<uint16_t>(v));
        } else if (v < (kLongWord - kLong) << 16) {
            batch_.push_back(static_cast<uint16_t>(kLong + (v >> 16)));
            batch_.push_back(static_cast<uint16_t>(v));
        } else {
            putLong(kLongWord, v);
        }
        if (batch_.size() >= kBatch - 3) handOver();
    }
    void noteSegment(uint32_t segment) {
        putLong(kSegment, segment);
        if (batch_.size() >= kBatch - 3) handOver();
    }
    void putLong(uint32_t form, uint32_t v) {
        batch_.push_back(static_cast<uint16_t>(form));
        batch_.push_back(static_cast<uint16_t>(v >> 16));
        batch_.push_back(static_cast<uint16_t>(v));
    }
    [[gnu::noinline]] void handOver() {
        std::vector<uint16_t> next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(batch_));
            ready_.notify_one();
            if (!spare_.empty()) {
                next = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (next.capacity() < kBatch) next.reserve(kBatch);
        batch_ = std::move(next);
    }

    int64_t blockBytes_;
    // The vocabulary scan's.
    int32_t file_ = 0;
    int64_t line_ = 0;
    int64_t stretch_ = -1;
    uint32_t segment_ = UINT32_MAX;  // the current segment
    std::vector<Segment> segments_;
    std::vector<std::string> words_;
    // Per word, the segment it was last noted in by postNumber.
    std::vector<uint32_t> lastSeen_;
    std::unordered_map<std::string, uint32_t> numbers_;
    std::string key_;
    std::vector<std::vector<uint64_t>> plain_;  // per file, a bit per line
    std::vector<int64_t> lines_;                // per file
    std::vector<uint16_t> batch_;               // word numbers and segment starts (see note)
    // Between the two.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<uint16_t>> queue_;
    std::vector<std::vector<uint16_t>> spare_;  // consumed batches, empty
    bool closed_ = false;
    // The index scan's.
    uint32_t consumed_ = 0;  // the segment of the batch entries being read
    std::vector<Postings> postings_;
    // A split scan's.
    int32_t firstFile_ = -1;  // the file this scan began in
    ScanPostings* rest_ = nullptr;
    bool keepRest_ = false;  // under mutex_
};

}  // namespace vrb
