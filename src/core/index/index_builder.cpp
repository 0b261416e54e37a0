#include "index/index_builder.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/keys.h"
#include "concordance/references.h"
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
        uint64_t key = 0;  // 0 for an empty slot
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
    IndexScan(ConcordanceReader& reader, const Automaton& automaton, const ReaderFiles& files,
              TextIndex& index, int64_t blockBytes)
        : reader_(reader), files_(files), index_(index), blockBytes_(blockBytes) {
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
        finishWord();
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
        for (std::size_t w = 0; w < table_.size(); ++w) {
            IndexWord& iw = index_.words[w];
            appendForms(table_.key(w), automaton, forms, iw.forms);
            const WordPostings& p = postings_[w];
            iw.postingsOffset = index_.postings.size();
            iw.postingsBytes = static_cast<uint32_t>(p.bytes.size());
            iw.postingsCount = p.count;
            iw.postingsHash = indexHash(p.bytes);
            index_.postings += p.bytes;
        }
    }

    uint32_t lines() const { return lines_; }

  private:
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
    // A line is done: a new block begins here once the last is large enough.
    void lineDone() {
        ++lines_;
        if ((reader_.fileIndex() == lastFile_ &&
             reader_.filePosition() - lastOffset_ < blockBytes_) ||
            !reader_.atCheckpoint()) {
            return;
        }
        ReaderCheckpoint c = reader_.checkpoint();
        c.slots = slots_;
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
        addIndexCheckpoint(index_, c);
        // The next checkpoint tells which reference letters change in this block.
        reader_.clearChangedLetters();
        lastFile_ = c.file;
        lastOffset_ = c.offset;
    }

    ConcordanceReader& reader_;
    const ReaderFiles& files_;
    TextIndex& index_;
    int64_t blockBytes_;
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
    std::string word_;  // 'D' and the characters while every letter is a direct answer
    std::string full_;  // 'F' and every letter in full
    bool direct_ = true;
    int32_t previous_ = -1;  // type of the word's last letter; -1 outside a word
    int64_t slots_ = 0;
    int32_t lastFile_ = 0;
    int64_t lastOffset_ = 0;
    std::unique_ptr<std::FILE, FileCloser> sampled_;
    int32_t sampledFile_ = -1;
    uint32_t lines_ = 0;
};

}  // namespace

bool buildTextIndex(const Scanner& scanner, const ScanningRules& rules, const ReaderFiles& files,
                    TextIndex& index, const std::atomic<bool>* cancel, int64_t blockBytes) {
    index = TextIndex();
    NullHost host;
    Automaton automaton;
    if (!automaton.loadProgram(scanner.program, scanner.classTables, host)) return false;
    References references;
    references.startReferences(rules, ReferenceSettings{});
    ConcordanceReader reader(automaton, rules, references, host);
    // Lines that can be passed over come to linePassed as their
    // characters; the others are read token by token.
    LineSkipping plan;
    if (readingPlan(automaton, true, plan)) reader.setLineSkipping(std::move(plan));

    index.identity = textIndexIdentity(scanner, rules, files);
    for (const std::string& f : files.files) {
        index.files.push_back(
            stampIndexedFile(ConcordanceReader::resolveFileName(f, files.directory)));
    }
    if (!reader.start(files)) return false;
    addIndexCheckpoint(index, ReaderCheckpoint{});  // the start of the run

    IndexScan scan(reader, automaton, files, index, blockBytes);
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
        }
    }
    scan.finish(scanner, automaton);
    return true;
}

}  // namespace vrb
