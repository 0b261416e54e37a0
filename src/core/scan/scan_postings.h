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
// stretch of kIndexBlockBytes bytes of a file. The index scan begins its
// blocks only at the first line of a segment, so a segment lies inside one
// block and the postings here (by segment) are mapped onto the blocks when
// both scans are done (index_builder.h, IndexBuilder::finish).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vrb {

class ScanPostings {
  public:
    // blockBytes: the stretch of a file whose lines form a segment.
    explicit ScanPostings(int64_t blockBytes) : blockBytes_(blockBytes) {}

    // Where a segment begins: its file, stretch and first line in the file
    // (counted from 1).
    struct Segment {
        int32_t file = 0;
        int64_t stretch = 0;
        int64_t firstLine = 0;
    };
    // A word by its characters, and its segments, delta-coded.
    struct Word {
        std::string characters;
        std::string segments;
        uint32_t last = 0;
        uint32_t count = 0;
    };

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
        auto [it, added] =
            numbers_.try_emplace(std::string(characters), static_cast<uint32_t>(words_.size()));
        if (added) words_.push_back(Word{std::string(characters), {}, 0, 0});
        return it->second;
    }
    // Word number stands in the current segment. last: the segment it was
    // last seen in by whoever asks (UINT32_MAX for none), kept up to date.
    void post(uint32_t number, uint32_t& last) {
        const auto segment = static_cast<uint32_t>(segments_.size() - 1);
        if (last == segment) return;
        last = segment;
        Word& w = words_[number];
        if (w.count != 0 && w.last == segment) return;
        uint32_t delta = w.count == 0 ? segment : segment - w.last;
        while (delta >= 0x80) {
            w.segments.push_back(static_cast<char>(delta | 0x80));
            delta >>= 7;
        }
        w.segments.push_back(static_cast<char>(delta));
        w.last = segment;
        ++w.count;
    }
    // The same for a word found by its characters alone.
    void post(std::string_view characters) {
        const uint32_t number = wordOf(characters);
        uint32_t last = words_[number].count == 0 ? UINT32_MAX : words_[number].last;
        post(number, last);
    }

    const std::vector<Segment>& segments() const { return segments_; }
    const std::vector<Word>& words() const { return words_; }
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
    int64_t blockBytes() const { return blockBytes_; }

  private:
    int64_t blockBytes_;
    int32_t file_ = 0;
    int64_t line_ = 0;
    int64_t stretch_ = -1;
    std::vector<Segment> segments_;
    std::vector<Word> words_;
    std::unordered_map<std::string, uint32_t> numbers_;
    std::vector<std::vector<uint64_t>> plain_;  // per file, a bit per line
    std::vector<int64_t> lines_;                // per file
};

}  // namespace vrb
