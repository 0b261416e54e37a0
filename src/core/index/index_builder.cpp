#include "index/index_builder.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <array>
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
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = key.size() * kMultiplier;
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, key.data() + i, 8);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    for (int shift = 0; i < key.size(); ++i, shift += 8) {
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(key[i])) << shift;
    }
    h = (h ^ tail) * kMultiplier;
    return h ^ (h >> 32);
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

void appendForms(std::string_view identity, const Automaton& automaton,
                 const MatchingForm* forms, std::string* out) {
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
    uint32_t count = 0;
    uint32_t last = 0;
};

void appendVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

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
    LineSkipping plan;
    if (readingPlan(automaton, plan)) reader.setLineSkipping(std::move(plan));

    index.identity = textIndexIdentity(scanner, rules, files);
    for (const std::string& f : files.files) {
        index.files.push_back(
            stampIndexedFile(ConcordanceReader::resolveFileName(f, files.directory)));
    }
    if (!reader.start(files)) return false;
    addIndexCheckpoint(index, ReaderCheckpoint{});  // the start of the run

    WordTable table;
    std::vector<WordPostings> postings;
    // Direct answers: a letter token of one character with the type and
    // value the automaton gives that character alone.
    std::array<int32_t, 256> directType{};
    std::array<int32_t, 256> directValue{};
    for (int c = 0; c < 256; ++c) {
        directType[static_cast<std::size_t>(c)] = automaton.directType(c);
        directValue[static_cast<std::size_t>(c)] = automaton.directValue(c);
    }
    std::string word;   // 'D' and the characters while every letter is direct
    std::string full;   // 'F' and every letter in full
    bool direct = true;
    int32_t previous = -1;  // type of the word's last letter; -1 outside a word
    int64_t slots = 0;
    int32_t lastFile = 0;
    int64_t lastOffset = 0;
    std::unique_ptr<std::FILE, FileCloser> sampled;
    int32_t sampledFile = -1;
    uint32_t lines = 0;

    auto finishWord = [&]() {
        if (previous < 0) return;
        previous = -1;
        const uint32_t number = table.find(direct ? word : full);
        if (number == postings.size()) postings.emplace_back();
        WordPostings& p = postings[number];
        const auto block = static_cast<uint32_t>(index.checkpoints.size() - 1);
        if (p.count == 0 || p.last != block) {
            appendVarint(p.bytes, p.count == 0 ? block : block - p.last);
            p.last = block;
            ++p.count;
        }
    };

    TokenRecord t;
    while (true) {
        reader.read(t);
        if (isWordLetter(t.type)) {
            if (previous >= 0 && !continuesWord(previous, t.type)) finishWord();
            if (previous < 0) {
                word.assign(1, 'D');
                full.assign(1, 'F');
                direct = true;
            }
            const auto ch = static_cast<unsigned char>(t.text.empty() ? 0 : t.text[0]);
            if (direct && t.text.size() == 1 && directType[ch] == t.type &&
                directValue[ch] == t.value) {
                word.push_back(static_cast<char>(ch));
            } else {
                if (direct) {
                    // The letters so far, in full.
                    for (std::size_t i = 1; i < word.size(); ++i) {
                        TokenRecord d;
                        const auto c = static_cast<unsigned char>(word[i]);
                        d.text.assign(1, static_cast<char>(c));
                        d.type = directType[c];
                        d.value = directValue[c];
                        appendLetterIdentity(full, d);
                    }
                    direct = false;
                }
            }
            if (!direct) appendLetterIdentity(full, t);
            previous = t.type;
        } else {
            finishWord();
        }
        if (!t.text.empty()) ++slots;
        if (t.type == kTokenEndOfLine) {
            if ((++lines & 1023) == 0 && cancel && cancel->load(std::memory_order_relaxed)) {
                return false;
            }
            if ((reader.fileIndex() != lastFile ||
                 reader.filePosition() - lastOffset >= blockBytes) &&
                reader.atCheckpoint()) {
                ReaderCheckpoint c = reader.checkpoint();
                {
                    c.slots = slots;
                    if (c.file != sampledFile) {
                        sampled.reset(std::fopen(
                            ConcordanceReader::resolveFileName(
                                files.files[static_cast<std::size_t>(c.file)], files.directory)
                                .c_str(),
                            "rb"));
                        sampledFile = c.file;
                    }
                    if (sampled) {
                        c.sample = checkpointSample(sampled.get(), c.offset);
                        addIndexCheckpoint(index, c);
                        lastFile = c.file;
                        lastOffset = c.offset;
                    }
                }
            }
        } else if (t.type == kTokenEndOfFile) {
            index.end = reader.checkpoint();
            index.end.slots = slots;
        } else if (t.type == kTokenEndOfAllFiles) {
            break;
        }
    }

    const MatchingForm forms[3] = {MatchingForm(scanner, true, false),
                                   MatchingForm(scanner, false, false),
                                   MatchingForm(scanner, false, true)};
    index.words.resize(table.size());
    for (std::size_t w = 0; w < table.size(); ++w) {
        IndexWord& iw = index.words[w];
        appendForms(table.key(w), automaton, forms, iw.forms);
        const WordPostings& p = postings[w];
        iw.postingsOffset = index.postings.size();
        iw.postingsBytes = static_cast<uint32_t>(p.bytes.size());
        iw.postingsCount = p.count;
        iw.postingsHash = indexHash(p.bytes);
        index.postings += p.bytes;
    }
    return true;
}

}  // namespace vrb
