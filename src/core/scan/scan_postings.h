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
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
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

    // A file of the project (numbered from 0) is opened.
    void startFile(int32_t file) {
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
            note(kSegmentMark | segment_);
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
    // are ready (no wait).
    void consume(bool wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (wait) ready_.wait(lock, [this] { return !queue_.empty() || closed_; });
            if (queue_.empty()) return;
            std::vector<uint32_t> batch = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            for (const uint32_t v : batch) {
                if (v & kSegmentMark) {
                    consumed_ = v & ~kSegmentMark;
                    continue;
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
            lock.lock();
        }
    }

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
    static constexpr uint32_t kSegmentMark = 0x80000000u;
    static constexpr std::size_t kBatch = 1 << 15;

    void note(uint32_t v) {
        batch_.push_back(v);
        if (batch_.size() == kBatch) handOver();
    }
    [[gnu::noinline]] void handOver() {
        std::vector<uint32_t> next;
        next.reserve(kBatch);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(batch_));
            ready_.notify_one();
        }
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
    std::vector<uint32_t> batch_;  // word numbers, and segment numbers with kSegmentMark
    // Between the two.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<uint32_t>> queue_;
    bool closed_ = false;
    // The index scan's.
    uint32_t consumed_ = 0;  // the segment of the batch entries being read
    std::vector<Postings> postings_;
};

}  // namespace vrb
