#include "index/index_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/keys.h"
#include "reading/references.h"
#include "scan/automaton.h"

namespace vrb {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A word as the reader delivered it. Equal identities have equal comparison
// forms in every mode. Most words are letters that are one-character
// answers of the automaton, spelled by their characters alone ('D' and the
// characters); any other word has per letter its type, value and text ('F').
void appendLetterIdentity(std::string& identity, const TokenRecord& t) {
    identity.push_back(static_cast<char>(t.type));
    char value[4];
    std::memcpy(value, &t.value, 4);
    identity.append(value, 4);
    const std::size_t n = std::min<std::size_t>(t.text.size(), 255);
    identity.push_back(static_cast<char>(n));
    identity.append(t.text, 0, n);
}

uint64_t hashWord(std::string_view key) {
    uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, key.data() + i, 8);
        h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    for (int shift = 0; i < key.size(); ++i, shift += 8) {
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(key[i])) << shift;
    }
    // Every bit of the key reaches the low bits, which pick the slot.
    h ^= tail;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Distinct words by identity: open addressing over an arena of identities.
class WordTable {
  public:
    WordTable() : slots_(1 << 14) {}

    // The number of key, added when new.
    uint32_t find(std::string_view key) {
        const uint64_t h = hashWord(key);
        const auto tag = static_cast<uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = h & mask;
        for (;; i = (i + 1) & mask) {
            const Slot slot = slots_[i];
            if (slot.entry == 0) break;
            if (slot.tag != tag) continue;
            const Span& span = spans_[slot.entry - 1];
            if (span.size == key.size() &&
                std::memcmp(arena_.data() + span.offset, key.data(), key.size()) == 0) {
                return slot.entry - 1;
            }
        }
        spans_.push_back(Span{arena_.size(), key.size()});
        arena_.append(key);
        const auto entry = static_cast<uint32_t>(spans_.size());
        slots_[i] = Slot{tag, entry};
        if (2 * spans_.size() > slots_.size()) grow();
        return entry - 1;
    }
    std::size_t size() const { return spans_.size(); }
    std::string_view key(std::size_t n) const {
        return std::string_view(arena_).substr(spans_[n].offset, spans_[n].size);
    }

  private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t entry = 0;  // number + 1; 0 for an empty slot
    };
    struct Span {
        std::size_t offset;
        std::size_t size;
    };
    void grow() {
        std::vector<Slot> bigger(2 * slots_.size());
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t e = 0; e < spans_.size(); ++e) {
            const uint64_t h = hashWord(key(e));
            std::size_t i = h & mask;
            while (bigger[i].entry != 0) i = (i + 1) & mask;
            bigger[i] = Slot{static_cast<uint32_t>(h >> 32), static_cast<uint32_t>(e + 1)};
        }
        slots_.swap(bigger);
    }
    std::vector<Slot> slots_;
    std::vector<Span> spans_;
    std::string arena_;
};

// Short words of direct answers by their characters packed into two numbers
// (the length with the 'D' in the low byte, the characters above it):
// open addressing over numbers, so that most words are found without
// making or comparing their identity.
class ShortWordMap {
  public:
    ShortWordMap() : slots_(std::size_t{1} << 14) {}

    struct Slot {
        uint64_t key = 0;   // 0 for an empty slot
        uint64_t more = 0;  // the characters from the eighth on
        uint32_t number = 0;
        uint32_t block = UINT32_MAX;  // the last block the word was counted in
    };

    // The slot of key (key never 0), or null.
    Slot* find(uint64_t key, uint64_t more) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slotOf(key, more, mask);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.key == key && slot.more == more) return &slot;
            if (slot.key == 0) return nullptr;
        }
    }
    Slot* add(uint64_t key, uint64_t more, uint32_t number) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        ++count_;
        return place(slots_, Slot{key, more, number, UINT32_MAX});
    }

  private:
    static std::size_t slotOf(uint64_t key, uint64_t more, std::size_t mask) {
        constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(((key ^ (more * kMix)) * kMix) >> 40) & mask;
    }
    static Slot* place(std::vector<Slot>& slots, const Slot& slot) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slotOf(slot.key, slot.more, mask);
        while (slots[i].key != 0) i = (i + 1) & mask;
        slots[i] = slot;
        return &slots[i];
    }
    void grow() {
        std::vector<Slot> bigger(2 * slots_.size());
        for (const Slot& slot : slots_)
            if (slot.key != 0) place(bigger, slot);
        slots_.swap(bigger);
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

void appendForms(std::string_view identity, const Automaton& automaton, const MatchingForm* forms,
                 std::string* out) {
    if (!identity.empty() && identity[0] == 'D') {
        for (std::size_t i = 1; i < identity.size(); ++i) {
            const auto ch = static_cast<unsigned char>(identity[i]);
            for (int f = 0; f < 3; ++f) {
                forms[f].appendLetter(out[f], automaton.directType(ch), automaton.directValue(ch),
                                      identity.substr(i, 1));
            }
        }
        return;
    }
    std::size_t i = 1;
    while (i + 6 <= identity.size()) {
        const int32_t type = static_cast<unsigned char>(identity[i]);
        int32_t value;
        std::memcpy(&value, identity.data() + i + 1, 4);
        const std::size_t n = static_cast<unsigned char>(identity[i + 5]);
        const std::string_view text(identity.data() + i + 6, n);
        for (int f = 0; f < 3; ++f) forms[f].appendLetter(out[f], type, value, text);
        i += 6 + n;
    }
}

struct WordPostings {
    std::string bytes;  // block deltas, varint
    uint32_t last = 0;  // the last block
    uint32_t count = 0;
};

void appendVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// The scan that makes an index: words and checkpoints from the tokens of
// lines read in full and from the characters of lines passed over.
class IndexScan : public PassedLineObserver {
  public:
    // leavePassed: the words of lines passed over are not cut here; they
    // come from the vocabulary scan (see merge).
    IndexScan(ConcordanceReader& reader, const Automaton& automaton, const ReaderFiles& files,
              TextIndex& index, int64_t blockBytes, bool leavePassed)
        : reader_(reader),
          files_(files),
          index_(index),
          blockBytes_(blockBytes),
          leavePassed_(leavePassed),
          lines_(files.files.size(), 0),
          bases_(files.files.size(), 0),
          passed_(files.files.size()) {
        for (int c = 0; c < 256; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const int32_t type = automaton.directType(c);
            directType_[i] = type;
            directValue_[i] = automaton.directValue(c);
            if (isWordLetter(type)) {
                charKind_[i] = static_cast<uint8_t>(kLetter | (beginsWord(type) ? kBegins : 0) |
                                                    (endsWordAfter(type) ? kEndsAfter : 0));
            }
        }
    }

    // A token delivered by the reader.
    void token(const TokenRecord& t) {
        seeLine(t.file, t.line);
        if (isWordLetter(t.type)) {
            if (previous_ >= 0 && !continuesWord(previous_, t.type)) finishWord();
            if (previous_ < 0) startWord();
            const auto ch = static_cast<unsigned char>(t.text.empty() ? 0 : t.text[0]);
            if (direct_ && t.text.size() == 1 && directType_[ch] == t.type &&
                directValue_[ch] == t.value) {
                word_.push_back(static_cast<char>(ch));
            } else {
                goFull();
                appendLetterIdentity(full_, t);
            }
            previous_ = t.type;
        } else {
            finishWord();
        }
        if (!t.text.empty()) ++slots_;
        if (t.type == kTokenEndOfLine) lineDone();
    }

    // A line passed over: its characters are tokens of their own, each with
    // the automaton's direct answer.
    void linePassed(std::string_view text) override {
        if (leavePassed_) {
            linePassedSize(text.size());
            return;
        }
        finishWord();
        seeLine(reader_.fileIndex(), reader_.physicalLine());
        const auto* c = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        std::size_t i = 0;
        while (i < n) {
            if ((charKind_[c[i]] & kLetter) == 0) {
                ++i;
                continue;
            }
            // A word: letters that continue it, up to one that ends it. Its
            // first 15 characters are packed as they come (see pack).
            const std::size_t start = i;
            uint64_t key = static_cast<uint64_t>(c[i]) << 8;
            uint64_t more = 0;
            uint8_t kind = charKind_[c[i]];
            for (++i; (kind & kEndsAfter) == 0 && i < n; ++i) {
                kind = charKind_[c[i]];
                if ((kind & (kLetter | kBegins)) != kLetter) break;
                const std::size_t at = i - start;
                if (at < 7)
                    key |= static_cast<uint64_t>(c[i]) << (8 * (at + 1));
                else if (at < 15)
                    more |= static_cast<uint64_t>(c[i]) << (8 * (at - 7));
            }
            const std::size_t size = i - start;
            if (size <= 15)
                shortWord(text.substr(start, size), key | (size + 1), more);
            else
                directWord(text.substr(start, size));
        }
        slots_ += static_cast<int64_t>(n) + 1;  // and the end-of-line marker
        lineDone();
    }

    // Its words come from the vocabulary scan: only its size counts here.
    bool wantsCharacters() const override { return !leavePassed_; }
    void linePassedSize(std::size_t characters) override {
        finishWord();
        const int32_t line = seeLine(reader_.fileIndex(), reader_.physicalLine());
        std::vector<uint64_t>& bits = passed_[static_cast<std::size_t>(reader_.fileIndex())];
        const auto at = static_cast<std::size_t>(line - 1);
        if (bits.size() <= at / 64) bits.resize(at / 64 + 1 + bits.size() / 2);
        bits[at / 64] |= uint64_t{1} << (at % 64);
        slots_ += static_cast<int64_t>(characters) + 1;
        lineDone();
    }

    void end() {
        finishWord();
        index_.end = reader_.checkpoint();
        index_.end.slots = slots_;
    }

    // The words' forms and blocks into the index.
    void finish(const Scanner& scanner, const Automaton& automaton) {
        const MatchingForm forms[3] = {MatchingForm(scanner, true, false),
                                       MatchingForm(scanner, false, false),
                                       MatchingForm(scanner, false, true)};
        index_.words.resize(table_.size());
        index_.builtPostings.reserve(index_.builtPostings.size() + table_.size());
        for (std::size_t w = 0; w < table_.size(); ++w) {
            IndexWord& iw = index_.words[w];
            appendForms(table_.key(w), automaton, forms, iw.forms);
            WordPostings& p = postings_[w];
            iw.postingsOffset = index_.builtPostingsSize;
            iw.postingsBytes = static_cast<uint32_t>(p.bytes.size());
            iw.postingsCount = p.count;
            iw.postingsHash = indexHash(p.bytes);
            index_.builtPostingsSize += p.bytes.size();
            index_.builtPostings.push_back(std::move(p.bytes));
        }
    }

    uint32_t lines() const { return linesDone_; }

    // Adds the words of the lines passed over from the vocabulary scan's
    // postings. False when that scan did not see the text as this one did
    // (other lines, a line passed over here that it did not cut as a plain
    // line, a block beginning inside one of its segments): the index must
    // then be made by a scan that cuts every line itself.
    bool merge(ScanPostings& postings) {
        for (std::size_t f = 0; f < lines_.size(); ++f) {
            const auto file = static_cast<int32_t>(f);
            if (lines_[f] != postings.lines(file)) return false;
            const std::vector<uint64_t>& bits = passed_[f];
            for (std::size_t w = 0; w < bits.size(); ++w) {
                for (uint64_t b = bits[w]; b != 0; b &= b - 1) {
                    const int64_t line = static_cast<int64_t>(64 * w) + std::countr_zero(b) + 1;
                    if (!postings.plain(file, line)) return false;
                }
            }
        }
        // Each segment into the block it lies in: the last that begins at
        // or before it (block 0 begins the run).
        const std::vector<ScanPostings::Segment>& segments = postings.segments();
        std::vector<uint32_t> blockOf(segments.size());
        std::size_t b = 0;
        auto before = [](const BlockStart& x, const ScanPostings::Segment& s) {
            return x.file < s.file || (x.file == s.file && x.stretch <= s.stretch);
        };
        bool same = segments.size() == starts_.size() + 1;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const ScanPostings::Segment& segment = segments[s];
            while (b < starts_.size() && before(starts_[b], segment)) {
                const BlockStart& start = starts_[b];
                // A block begins at the first line of its segment, if any.
                if (start.file == segment.file && start.stretch == segment.stretch &&
                    start.linesBefore + 1 != segment.firstLine) {
                    return false;
                }
                ++b;
            }
            blockOf[s] = static_cast<uint32_t>(b);
            same = same && b == s;
        }
        for (std::size_t w = 0; w < postings.wordCount(); ++w) {
            ScanPostings::Postings& word = postings.postings(w);
            spelled_.assign(1, 'D');
            spelled_.append(postings.characters(w));
            const uint32_t number = table_.find(spelled_);
            if (number == postings_.size()) postings_.emplace_back();
            WordPostings& p = postings_[number];
            if (same && p.count == 0) {
                p.bytes = std::move(word.segments);
                p.count = word.count;
                p.last = word.last;
                continue;
            }
            // Both lists of blocks, ascending, as one.
            std::vector<uint32_t> blocks;
            decode(p.bytes, p.count, blocks);
            const std::size_t mine = blocks.size();
            std::vector<uint32_t> theirs;
            decode(word.segments, word.count, theirs);
            for (uint32_t segment : theirs) {
                const uint32_t block = blockOf[segment];
                if (blocks.size() == mine || blocks.back() != block) blocks.push_back(block);
            }
            std::inplace_merge(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(mine),
                               blocks.end());
            blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
            p = WordPostings();
            for (uint32_t block : blocks) {
                appendVarint(p.bytes, p.count == 0 ? block : block - p.last);
                p.last = block;
                ++p.count;
            }
        }
        return true;
    }

  private:
    static void decode(std::string_view bytes, uint32_t count, std::vector<uint32_t>& out) {
        uint32_t at = 0;
        std::size_t i = 0;
        for (uint32_t n = 0; n < count; ++n) {
            uint32_t v = 0;
            for (int shift = 0;; shift += 7) {
                const auto byte = static_cast<unsigned char>(bytes[i++]);
                v |= static_cast<uint32_t>(byte & 0x7F) << shift;
                if (byte < 0x80) break;
            }
            at = n == 0 ? v : at + v;
            out.push_back(at);
        }
    }
    // A line of file (physical line over the run) was seen: the line of
    // the file it is (from 1).
    int32_t seeLine(int32_t file, int32_t line) {
        if (file != seenFile_) {
            seenFile_ = file;
            bases_[static_cast<std::size_t>(file)] = line - 1;
        }
        const int32_t inFile = line - bases_[static_cast<std::size_t>(file)];
        int64_t& count = lines_[static_cast<std::size_t>(file)];
        if (inFile > count) count = inFile;
        return inFile;
    }
    void startWord() {
        word_.assign(1, 'D');
        direct_ = true;
    }
    // The word so far in full, from its first letter that is no direct answer on.
    void goFull() {
        if (!direct_) return;
        full_.assign(1, 'F');
        TokenRecord d;
        for (std::size_t i = 1; i < word_.size(); ++i) {
            const auto c = static_cast<unsigned char>(word_[i]);
            d.text.assign(1, static_cast<char>(c));
            d.type = directType_[c];
            d.value = directValue_[c];
            appendLetterIdentity(full_, d);
        }
        direct_ = false;
    }
    void finishWord() {
        if (previous_ < 0) return;
        previous_ = -1;
        if (direct_) {
            directWord(std::string_view(word_).substr(1));
        } else {
            posting(table_.find(full_));
        }
    }
    // A word of direct answers, its characters.
    void directWord(std::string_view chars) {
        uint64_t key = 0, more = 0;
        if (!pack(chars, key, more)) {
            spelled_.assign(1, 'D');
            spelled_.append(chars);
            posting(table_.find(spelled_));
            return;
        }
        shortWord(chars, key, more);
    }
    // The characters of a word of at most 15 as two numbers (ShortWordMap);
    // false for a longer word.
    static bool pack(std::string_view chars, uint64_t& key, uint64_t& more) {
        const auto* c = reinterpret_cast<const unsigned char*>(chars.data());
        const std::size_t n = chars.size();
        if (n > 15) return false;
        key = n + 1;
        more = 0;
        for (std::size_t i = 0; i < n && i < 7; ++i)
            key |= static_cast<uint64_t>(c[i]) << (8 * (i + 1));
        for (std::size_t i = 7; i < n; ++i) more |= static_cast<uint64_t>(c[i]) << (8 * (i - 7));
        return true;
    }
    void shortWord(std::string_view chars, uint64_t key, uint64_t more) {
        ShortWordMap::Slot* slot = shortWords_.find(key, more);
        if (slot == nullptr) {
            spelled_.assign(1, 'D');
            spelled_.append(chars);
            slot = shortWords_.add(key, more, table_.find(spelled_));
        }
        // Most words stand more than once in a block: the slot tells.
        const auto block = static_cast<uint32_t>(index_.builtCount - 1);
        if (slot->block == block) return;
        slot->block = block;
        posting(slot->number);
    }
    // The word numbered number stands in the current block.
    void posting(uint32_t number) {
        if (number == postings_.size()) postings_.emplace_back();
        const auto block = static_cast<uint32_t>(index_.builtCount - 1);
        WordPostings& p = postings_[number];
        if (p.count != 0 && p.last == block) return;
        appendVarint(p.bytes, p.count == 0 ? block : block - p.last);
        p.last = block;
        ++p.count;
    }
    // A line is done. A new block begins at the next line when it is the
    // first to begin in its stretch of blockBytes of the file (so that the
    // vocabulary scan, which cuts the text into such segments, can tell
    // the block of each line from where the line begins) and the reader
    // can start there.
    void lineDone() {
        ++linesDone_;
        const int32_t file = reader_.fileIndex();
        const int64_t stretch = reader_.filePosition() / blockBytes_;
        // The stretch of the line just done: 0 for a file's first line.
        const int64_t was = file == nextFile_ ? nextStretch_ : 0;
        nextFile_ = file;
        nextStretch_ = stretch;
        if (stretch == was || !reader_.atCheckpoint()) return;
        ReaderCheckpoint c = reader_.checkpoint();
        c.slots = slots_;
        // The bytes before the line are mostly still in the reader's block.
        std::string_view before;
        if (reader_.bytesBefore(kCheckpointSampleBytes, before)) {
            c.sample = checkpointSampleOf(before);
            addBlock(c, stretch);
            return;
        }
        if (c.file != sampledFile_) {
            sampled_.reset(
                std::fopen(ConcordanceReader::resolveFileName(
                               files_.files[static_cast<std::size_t>(c.file)], files_.directory)
                               .c_str(),
                           "rb"));
            sampledFile_ = c.file;
        }
        if (!sampled_) return;
        c.sample = checkpointSample(sampled_.get(), c.offset);
        addBlock(c, stretch);
    }
    // Block c begins in stretch of its file.
    void addBlock(const ReaderCheckpoint& c, int64_t stretch) {
        addIndexCheckpoint(index_, c);
        if (index_.builtCount == 2) {
            // Room for the blocks the files' sizes promise, so that the
            // records and states are not copied as they grow: records have
            // one size; a state grows with its reference values, so room
            // for twice the first's (the start of the run's is the
            // smallest). Room never written costs no memory.
            int64_t bytes = 0;
            for (const IndexedFile& f : index_.files) bytes += std::max<int64_t>(f.size, 0);
            const auto blocks =
                static_cast<std::size_t>(bytes / blockBytes_) + index_.files.size() + 2;
            index_.builtRecords.reserve(blocks * (index_.builtRecords.size() / 2));
            index_.builtStates.reserve(blocks * (2 * index_.builtStates.size() + 16));
            starts_.reserve(blocks);
        }
        starts_.push_back(BlockStart{
            c.file, stretch,
            static_cast<int64_t>(c.line) -
                (c.file == seenFile_ ? bases_[static_cast<std::size_t>(c.file)] : c.line)});
        // The next checkpoint tells which reference letters change in this block.
        reader_.clearChangedLetters();
    }

    ConcordanceReader& reader_;
    const ReaderFiles& files_;
    TextIndex& index_;
    int64_t blockBytes_;
    bool leavePassed_;
    // Per file: lines seen, the physical line before its first, the lines
    // passed over (a bit each).
    std::vector<int64_t> lines_;
    std::vector<int32_t> bases_;
    std::vector<std::vector<uint64_t>> passed_;
    int32_t seenFile_ = -1;
    // Where blocks 1, 2, ... begin: file, stretch, lines of the file before.
    struct BlockStart {
        int32_t file;
        int64_t stretch;
        int64_t linesBefore;
    };
    std::vector<BlockStart> starts_;
    int32_t nextFile_ = -1;  // where the next line begins
    int64_t nextStretch_ = 0;
    std::array<int32_t, 256> directType_{};
    std::array<int32_t, 256> directValue_{};
    // Per character: a letter, one that begins a word, one that ends it.
    static constexpr uint8_t kLetter = 1;
    static constexpr uint8_t kBegins = 2;
    static constexpr uint8_t kEndsAfter = 4;
    std::array<uint8_t, 256> charKind_{};
    WordTable table_;
    ShortWordMap shortWords_;
    std::vector<WordPostings> postings_;
    std::string spelled_;  // 'D' and the characters of a word being looked up
    std::string word_;     // 'D' and the characters while every letter is a direct answer
    std::string full_;     // 'F' and every letter in full
    bool direct_ = true;
    int32_t previous_ = -1;  // type of the word's last letter; -1 outside a word
    int64_t slots_ = 0;
    std::unique_ptr<std::FILE, FileCloser> sampled_;
    int32_t sampledFile_ = -1;
    uint32_t linesDone_ = 0;
};

}  // namespace

struct IndexBuilder::Scan {
    Scan(const Scanner& scanner, const ScanningRules& rules, const ReaderFiles& files,
         TextIndex& index, int64_t blockBytes)
        : scanner(scanner), rules(rules), files(files), index(index), blockBytes(blockBytes) {}

    const Scanner& scanner;
    const ScanningRules& rules;
    ReaderFiles files;
    TextIndex& index;
    int64_t blockBytes;
    NullHost host;
    Automaton automaton;
    References references;
    std::unique_ptr<ConcordanceReader> reader;  // once the references are started
    std::unique_ptr<IndexScan> scan;
};

IndexBuilder::IndexBuilder(const Scanner& scanner, const ScanningRules& rules,
                           const ReaderFiles& files, TextIndex& index, int64_t blockBytes)
    : scan_(std::make_unique<Scan>(scanner, rules, files, index, blockBytes)) {}

IndexBuilder::~IndexBuilder() = default;

bool IndexBuilder::scan(const std::atomic<bool>* cancel, ScanPostings* postings) {
    Scan& s = *scan_;
    TextIndex& index = s.index;
    index = TextIndex();
    if (!s.automaton.loadProgram(s.scanner.program, s.scanner.classTables, s.host)) return false;
    s.references.startReferences(s.rules, ReferenceSettings{});
    s.reader = std::make_unique<ConcordanceReader>(s.automaton, s.rules, s.references, s.host);
    ConcordanceReader& reader = *s.reader;
    // Lines that can be passed over come to linePassed as their
    // characters; the others are read token by token.
    LineSkipping plan;
    if (readingPlan(s.automaton, true, plan)) reader.setLineSkipping(std::move(plan));

    index.identity = textIndexIdentity(s.scanner, s.rules, s.files);
    for (const std::string& f : s.files.files) {
        index.files.push_back(
            stampIndexedFile(ConcordanceReader::resolveFileName(f, s.files.directory)));
    }
    if (!reader.start(s.files)) return false;
    addIndexCheckpoint(index, ReaderCheckpoint{});  // the start of the run

    s.scan = std::make_unique<IndexScan>(reader, s.automaton, s.files, index, s.blockBytes,
                                         postings != nullptr);
    IndexScan& scan = *s.scan;
    reader.setPassedLineObserver(&scan);
    TokenRecord t;
    uint32_t checked = 0;
    while (true) {
        reader.read(t);
        if (t.type == kTokenEndOfFile) {
            scan.end();
        } else if (t.type == kTokenEndOfAllFiles) {
            break;
        } else {
            scan.token(t);
        }
        if (scan.lines() - checked >= 1024) {
            checked = scan.lines();
            if (cancel && cancel->load(std::memory_order_relaxed)) return false;
            // What the vocabulary scan noted so far, while it is small.
            if (postings != nullptr) postings->consume(false);
        }
    }
    if (postings != nullptr) postings->consume(true);
    return true;
}

bool IndexBuilder::finish(ScanPostings* postings) {
    Scan& s = *scan_;
    if (!s.scan) return false;
    if (postings != nullptr && !s.scan->merge(*postings)) return false;
    s.scan->finish(s.scanner, s.automaton);
    return true;
}

bool buildTextIndex(const Scanner& scanner, const ScanningRules& rules, const ReaderFiles& files,
                    TextIndex& index, const std::atomic<bool>* cancel, int64_t blockBytes) {
    IndexBuilder builder(scanner, rules, files, index, blockBytes);
    return builder.scan(cancel, nullptr) && builder.finish(nullptr);
}

ProjectIndexMaker::ProjectIndexMaker(TextIndex& index, std::string directory) : index_(index) {
    files_.directory = std::move(directory);
}

ProjectIndexMaker::~ProjectIndexMaker() = default;

void ProjectIndexMaker::prepare(const Scanner& scanner, const ScanningRules& rules,
                                const std::vector<std::string>& files, int transcodeCodePage,
                                int64_t blockBytes) {
    scanner_ = &scanner;
    rules_ = &rules;
    files_.files = files;
    files_.transcodeCodePage = transcodeCodePage;
    blockBytes_ = blockBytes;
    builder_ = std::make_unique<IndexBuilder>(scanner, rules, files_, index_, blockBytes);
}

bool ProjectIndexMaker::scan(ScanPostings* postings) {
    return builder_ && builder_->scan(nullptr, postings);
}

bool ProjectIndexMaker::finish(ScanPostings* postings) {
    return builder_ && builder_->finish(postings);
}

bool ProjectIndexMaker::rescan() {
    return scanner_ && buildTextIndex(*scanner_, *rules_, files_, index_, nullptr, blockBytes_);
}

}  // namespace vrb
