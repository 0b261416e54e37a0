#include "index/text_index.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vrb {

namespace {

// "VRBINDEX", then the version; a reader of another version falls back.
constexpr char kMagic[8] = {'V', 'R', 'B', 'I', 'N', 'D', 'E', 'X'};
constexpr uint32_t kVersion = 1;
// Magic, version, whole size, head size, head hash.
constexpr std::size_t kPreamble = 8 + 4 + 8 + 8 + 8;
// Bytes sampled at each end of a file and before each checkpoint.
constexpr int64_t kEndSample = 4096;
constexpr int64_t kCheckpointSample = 16;

// A 64-bit hash of bytes, eight at a time.
uint64_t hashBytes(std::string_view bytes, uint64_t seed = 0) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = (seed ^ bytes.size()) * kMultiplier;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, bytes.data() + i, 8);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    for (int shift = 0; i < bytes.size(); ++i, shift += 8) {
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << shift;
    }
    h = (h ^ tail) * kMultiplier;
    return h ^ (h >> 32);
}

class Writer {
  public:
    void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void var(uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    void svar(int64_t v) { var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void str(std::string_view s) {
        var(s.size());
        out.append(s);
    }
    std::string out;
};

// Reads with bounds checks; once anything is out of bounds, every further
// read gives zeros and ok turns false.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == data_.size(); }
    std::size_t left() const { return data_.size() - pos_; }
    uint8_t u8() {
        if (pos_ >= data_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(data_[pos_++]);
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(u8()) << (8 * i);
        return v;
    }
    uint64_t var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = u8();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    int64_t svar() {
        const uint64_t v = var();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // A count of things each at least min bytes long, checked against what is left.
    uint64_t count(std::size_t min) {
        const uint64_t n = var();
        if (n > left() / std::max<std::size_t>(min, 1)) {
            ok_ = false;
            return 0;
        }
        return n;
    }
    std::string str() {
        const uint64_t n = var();
        if (n > left()) {
            ok_ = false;
            return std::string();
        }
        std::string s(data_.substr(pos_, static_cast<std::size_t>(n)));
        pos_ += static_cast<std::size_t>(n);
        return s;
    }
    int32_t i32() {
        const int64_t v = svar();
        if (v < INT32_MIN || v > INT32_MAX) ok_ = false;
        return static_cast<int32_t>(v);
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

void writeState(Writer& w, const ReaderCheckpoint& c) {
    w.u8(static_cast<uint8_t>((c.inComment ? 1 : 0) | (c.references.nonBlank ? 2 : 0) |
                              (c.references.atLineEnd ? 4 : 0)));
    w.svar(c.referenceFile);
    w.svar(c.references.lineCounter);
    w.svar(c.references.endOfLineCount);
    // Letters are mostly a single blank: a bit per letter says which are not.
    uint32_t plain = 0;
    for (std::size_t i = 0; i < 26; ++i) {
        if (c.references.values[i] == " ") plain |= 1u << i;
    }
    w.var(plain);
    for (std::size_t i = 0; i < 26; ++i) {
        if (!(plain & (1u << i))) w.str(c.references.values[i]);
    }
}

void writeCheckpoint(Writer& w, const ReaderCheckpoint& c) {
    w.svar(c.file);
    w.svar(c.offset);
    w.svar(c.line);
    w.svar(c.slots);
    writeState(w, c);
    w.u64(c.sample);
}

void readState(Reader& r, ReaderCheckpoint& c) {
    const uint8_t flags = r.u8();
    c.inComment = flags & 1;
    c.references.nonBlank = flags & 2;
    c.references.atLineEnd = flags & 4;
    c.referenceFile = r.i32();
    c.references.lineCounter = r.i32();
    c.references.endOfLineCount = r.i32();
    const uint64_t plain = r.var();
    for (std::size_t i = 0; i < 26; ++i) {
        c.references.values[i] = (plain & (1u << i)) ? std::string(" ") : r.str();
    }
}

ReaderCheckpoint readCheckpoint(Reader& r) {
    ReaderCheckpoint c;
    c.file = r.i32();
    c.offset = r.svar();
    c.line = r.i32();
    c.slots = r.svar();
    readState(r, c);
    c.sample = r.u64();
    return c;
}

// Up to n bytes of the file at path from offset on.
std::string readBytes(std::FILE* f, int64_t offset, int64_t n) {
    std::string bytes;
    if (offset < 0 || n <= 0 || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
        return bytes;
    }
    bytes.resize(static_cast<std::size_t>(n));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    return bytes;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool indexCheckpoint(const TextIndex& index, std::size_t i, ReaderCheckpoint& out) {
    if (i >= index.checkpoints.size()) return false;
    const IndexCheckpoint& c = index.checkpoints[i];
    out = ReaderCheckpoint();
    out.file = c.file;
    out.line = c.line;
    out.offset = c.offset;
    out.slots = c.slots;
    out.sample = c.sample;
    if (i == 0) return true;  // the start of the run: the state startReferences gives
    if (c.state >= index.states.size()) return false;
    Reader r(std::string_view(index.states).substr(static_cast<std::size_t>(c.state)));
    readState(r, out);
    const auto files = static_cast<int32_t>(std::max<std::size_t>(index.files.size(), 1));
    return r.ok() && out.referenceFile >= 0 && out.referenceFile < files;
}

void addIndexCheckpoint(TextIndex& index, const ReaderCheckpoint& c) {
    IndexCheckpoint k;
    k.file = c.file;
    k.line = c.line;
    k.offset = c.offset;
    k.slots = c.slots;
    k.sample = c.sample;
    k.state = index.states.size();
    Writer w;
    writeState(w, c);
    index.states += w.out;
    index.checkpoints.push_back(k);
}

uint64_t indexHash(std::string_view bytes) {
    return hashBytes(bytes);
}

std::string indexFallbackNote(IndexStatus status) {
    switch (status) {
        case IndexStatus::Damaged:
            return "Index damaged: reading all the text";
        case IndexStatus::Version:
            return "Index of another version: reading all the text";
        case IndexStatus::Stale:
            return "Index out of date: reading all the text";
        default:
            return std::string();
    }
}

std::string textIndexPath(const std::string& projectPath) {
    return projectPath + "i";
}

uint64_t textIndexIdentity(const Scanner& scanner, const ScanningRules& rules,
                           const ReaderFiles& files) {
    Writer w;
    w.var(kVersion);
    w.str(scanner.program);
    for (int i = 0; i < 256; ++i) {
        w.svar(scanner.classTables.value[static_cast<std::size_t>(i)]);
        w.svar(scanner.classTables.kind[static_cast<std::size_t>(i)]);
    }
    for (int k = 1; k <= scanner.symbolCount(); ++k) {
        w.str(scanner.capitalForm(k));
        w.str(scanner.smallForm(k));
        w.str(scanner.coding(k));
        w.svar(scanner.group(k));
        w.svar(scanner.leader(k));
    }
    w.str(rules.eol);
    for (const std::string& v : rules.refvalue) w.str(v);
    w.var(files.files.size());
    for (const std::string& f : files.files) {
        w.str(ConcordanceReader::resolveFileName(f, files.directory));
        w.str(f);
    }
    w.svar(files.transcodeCodePage);
    return hashBytes(w.out);
}

IndexedFile stampIndexedFile(const std::string& path) {
    IndexedFile f;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return f;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return f;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return f;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return f;
    f.size = static_cast<int64_t>(size);
    f.modified = static_cast<int64_t>(time.time_since_epoch().count());
    f.head = hashBytes(readBytes(file.get(), 0, kEndSample));
    f.tail = hashBytes(readBytes(file.get(), std::max<int64_t>(0, f.size - kEndSample), kEndSample));
    return f;
}

std::string serializeTextIndex(const TextIndex& index) {
    Writer head;
    head.u64(index.identity);
    head.var(index.files.size());
    for (const IndexedFile& f : index.files) {
        head.svar(f.size);
        head.svar(f.modified);
        head.u64(f.head);
        head.u64(f.tail);
    }
    head.var(index.checkpoints.size());
    for (const IndexCheckpoint& c : index.checkpoints) {
        head.svar(c.file);
        head.svar(c.line);
        head.svar(c.offset);
        head.svar(c.slots);
        head.u64(c.sample);
        head.var(c.state);
    }
    head.str(index.states);
    writeCheckpoint(head, index.end);
    head.var(index.words.size());
    for (const IndexWord& word : index.words) {
        for (const std::string& form : word.forms) head.str(form);
        head.var(word.postingsOffset);
        head.var(word.postingsBytes);
        head.var(word.postingsCount);
        head.u64(word.postingsHash);
    }
    Writer all;
    all.out.append(kMagic, sizeof kMagic);
    for (int i = 0; i < 4; ++i) all.u8(static_cast<uint8_t>(kVersion >> (8 * i)));
    all.u64(kPreamble + head.out.size() + index.postings.size());
    all.u64(head.out.size());
    all.u64(hashBytes(head.out));
    all.out += head.out;
    all.out += index.postings;
    return all.out;
}

namespace {

// The head section (everything but the preamble and the postings area),
// whose hash has been checked.
IndexStatus parseHead(std::string_view headBytes, uint64_t postingsSize, TextIndex& index) {
    Reader r(headBytes);
    index.identity = r.u64();
    index.files.resize(r.count(18));
    for (IndexedFile& f : index.files) {
        f.size = r.svar();
        f.modified = r.svar();
        f.head = r.u64();
        f.tail = r.u64();
    }
    index.checkpoints.resize(r.count(13));
    for (IndexCheckpoint& c : index.checkpoints) {
        c.file = r.i32();
        c.line = r.i32();
        c.offset = r.svar();
        c.slots = r.svar();
        c.sample = r.u64();
        c.state = r.var();
    }
    index.states = r.str();
    index.end = readCheckpoint(r);
    index.words.resize(r.count(14));
    for (IndexWord& word : index.words) {
        for (std::string& form : word.forms) form = r.str();
        word.postingsOffset = r.var();
        word.postingsBytes = static_cast<uint32_t>(r.var());
        word.postingsCount = static_cast<uint32_t>(r.var());
        word.postingsHash = r.u64();
        if (word.postingsOffset > postingsSize ||
            word.postingsBytes > postingsSize - word.postingsOffset) {
            return IndexStatus::Damaged;
        }
    }
    if (!r.ok() || !r.atEnd()) return IndexStatus::Damaged;
    // The checkpoints go forward through the files and lines.
    if (index.checkpoints.empty()) return IndexStatus::Damaged;
    const int32_t fileCount = std::max<int32_t>(static_cast<int32_t>(index.files.size()), 1);
    IndexCheckpoint previous;
    for (std::size_t i = 0; i <= index.checkpoints.size(); ++i) {
        IndexCheckpoint c;
        if (i < index.checkpoints.size()) {
            c = index.checkpoints[i];
        } else {
            c.file = index.end.file;
            c.line = index.end.line;
            c.offset = index.end.offset;
            c.slots = index.end.slots;
        }
        if (c.file < 0 || c.file >= fileCount || c.offset < 0 || c.line < 0 || c.slots < 0 ||
            c.state > index.states.size()) {
            return IndexStatus::Damaged;
        }
        if (i > 0 && (c.line < previous.line || c.slots < previous.slots ||
                      c.file < previous.file)) {
            return IndexStatus::Damaged;
        }
        previous = c;
    }
    if (index.end.referenceFile < 0 || index.end.referenceFile >= fileCount) {
        return IndexStatus::Damaged;
    }
    return IndexStatus::Ok;
}

struct Preamble {
    uint64_t size = 0;
    uint64_t headSize = 0;
    uint64_t headHash = 0;
};

IndexStatus readPreamble(std::string_view bytes, Preamble& p) {
    if (bytes.size() < kPreamble || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return IndexStatus::Damaged;
    }
    Reader pre(bytes.substr(8, kPreamble - 8));
    uint32_t version = 0;
    for (int i = 0; i < 4; ++i) version |= static_cast<uint32_t>(pre.u8()) << (8 * i);
    if (version != kVersion) return IndexStatus::Version;
    p.size = pre.u64();
    p.headSize = pre.u64();
    p.headHash = pre.u64();
    if (p.size < kPreamble || p.headSize > p.size - kPreamble) return IndexStatus::Damaged;
    return IndexStatus::Ok;
}

}  // namespace

IndexStatus parseTextIndex(std::string_view data, TextIndex& index) {
    index = TextIndex();
    Preamble p;
    const IndexStatus status = readPreamble(data, p);
    if (status != IndexStatus::Ok) return status;
    if (p.size != data.size()) return IndexStatus::Damaged;
    const std::string_view head = data.substr(kPreamble, static_cast<std::size_t>(p.headSize));
    if (hashBytes(head) != p.headHash) return IndexStatus::Damaged;
    const IndexStatus parsed = parseHead(head, p.size - kPreamble - p.headSize, index);
    if (parsed != IndexStatus::Ok) return parsed;
    index.postingsStart = kPreamble + p.headSize;
    index.postings = std::string(data.substr(static_cast<std::size_t>(index.postingsStart)));
    return IndexStatus::Ok;
}

bool decodePostings(const IndexWord& word, std::string_view bytes, std::size_t blockCount,
                    std::vector<uint32_t>& blocks) {
    blocks.clear();
    if (bytes.size() != word.postingsBytes || hashBytes(bytes) != word.postingsHash) return false;
    if (word.postingsCount > bytes.size()) return false;
    Reader r(bytes);
    uint64_t block = 0;
    blocks.reserve(word.postingsCount);
    for (uint32_t i = 0; i < word.postingsCount; ++i) {
        const uint64_t delta = r.var();
        if (i > 0 && delta == 0) return false;
        block += delta;
        if (!r.ok() || block >= blockCount) return false;
        blocks.push_back(static_cast<uint32_t>(block));
    }
    return r.atEnd();
}

bool writeTextIndex(const std::string& path, const TextIndex& index) {
    const std::string bytes = serializeTextIndex(index);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

IndexStatus loadTextIndex(const std::string& path, TextIndex& index) {
    index = TextIndex();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return IndexStatus::Missing;
    // The head section only; the postings are read word by word when used.
    const std::string pre = readBytes(file.get(), 0, kPreamble);
    Preamble p;
    const IndexStatus status = readPreamble(pre, p);
    if (status != IndexStatus::Ok) return status;
    std::error_code error;
    const auto actual = std::filesystem::file_size(path, error);
    if (error || actual != p.size) return IndexStatus::Damaged;
    const std::string head =
        readBytes(file.get(), kPreamble, static_cast<int64_t>(p.headSize));
    if (head.size() != p.headSize || hashBytes(head) != p.headHash) return IndexStatus::Damaged;
    const IndexStatus parsed = parseHead(head, p.size - kPreamble - p.headSize, index);
    if (parsed != IndexStatus::Ok) return parsed;
    index.path = path;
    index.postingsStart = kPreamble + p.headSize;
    return IndexStatus::Ok;
}

bool readPostings(const TextIndex& index, std::size_t w, std::vector<uint32_t>& blocks) {
    if (w >= index.words.size()) return false;
    const IndexWord& word = index.words[w];
    std::string bytes;
    if (!index.path.empty()) {
        FilePtr file(std::fopen(index.path.c_str(), "rb"));
        if (!file) return false;
        bytes = readBytes(file.get(), static_cast<int64_t>(index.postingsStart + word.postingsOffset),
                          word.postingsBytes);
    } else {
        if (word.postingsOffset > index.postings.size() ||
            word.postingsBytes > index.postings.size() - word.postingsOffset) {
            return false;
        }
        bytes = index.postings.substr(static_cast<std::size_t>(word.postingsOffset),
                                      word.postingsBytes);
    }
    return decodePostings(word, bytes, index.checkpoints.size(), blocks);
}

IndexStatus validateTextIndex(const TextIndex& index, const Scanner& scanner,
                              const ScanningRules& rules, const ReaderFiles& files) {
    if (index.identity != textIndexIdentity(scanner, rules, files)) return IndexStatus::Stale;
    if (index.files.size() != files.files.size()) return IndexStatus::Stale;
    for (std::size_t i = 0; i < files.files.size(); ++i) {
        const IndexedFile now =
            stampIndexedFile(ConcordanceReader::resolveFileName(files.files[i], files.directory));
        const IndexedFile& then = index.files[i];
        // Every file must be read as it was: unreadable files are not
        // trusted either, since the full scan reports them.
        if (now.size < 0 || then.size < 0 || now.size != then.size ||
            now.modified != then.modified || now.head != then.head || now.tail != then.tail) {
            return IndexStatus::Stale;
        }
    }
    return IndexStatus::Ok;
}

std::vector<std::size_t> indexWordsForKeys(const TextIndex& index, const MatchingForm& form,
                                           const KeySet& keys, KeyChoice choice) {
    const int which = form.exact() ? kFormExact : (form.mapsVariants() ? kFormVariants : kFormSmall);
    std::vector<std::size_t> found;
    for (std::size_t w = 0; w < index.words.size(); ++w) {
        const std::string& text = index.words[w].forms[which];
        bool hit = false;
        if (choice == KeyChoice::Keys || choice == KeyChoice::AnyKey) {
            hit = matchKeys(keys, text).matched;
        } else {
            for (const KeyWord& k : keys.keys) {
                if (matchWildcard(k.text, text, keys.modifier)) {
                    hit = true;
                    break;
                }
            }
        }
        if (hit) found.push_back(w);
    }
    return found;
}

uint64_t checkpointSample(std::FILE* file, int64_t offset) {
    const int64_t from = std::max<int64_t>(0, offset - kCheckpointSample);
    return hashBytes(readBytes(file, from, offset - from));
}

bool planIndexJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                    int textBefore, const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    const std::size_t count = index.checkpoints.size();
    std::vector<char> needed(count, 0);
    std::vector<uint32_t> blocks;
    for (std::size_t w : words) {
        if (!readPostings(index, w, blocks)) return false;
        for (uint32_t b : blocks) needed[b] = 1;
    }
    const std::vector<IndexCheckpoint>& c = index.checkpoints;
    for (std::size_t b = 0; b < count; ++b) {
        if (!needed[b]) continue;
        // Back to a checkpoint with enough text before the block.
        std::size_t s = b;
        while (s > 0 && c[s].slots > c[b].slots - textBefore) --s;
        const int32_t last = b + 1 < count ? c[b + 1].line : INT32_MAX;
        if (!jumps.ranges.empty() && jumps.ranges.back().start.line <= c[s].line &&
            jumps.ranges.back().last >= c[s].line) {
            jumps.ranges.back().last = std::max(jumps.ranges.back().last, last);
        } else {
            ReaderJumps::Range range;
            if (!indexCheckpoint(index, s, range.start)) return false;
            range.last = last;
            jumps.ranges.push_back(std::move(range));
        }
    }
    jumps.end = index.end;
    // The bytes before every place the run starts from must be those the
    // index saw there.
    for (const ReaderJumps::Range& range : jumps.ranges) {
        const ReaderCheckpoint& start = range.start;
        if (start.line == 0) continue;  // the start of the run
        if (static_cast<std::size_t>(start.file) >= files.files.size()) return false;
        const std::string path =
            ConcordanceReader::resolveFileName(files.files[static_cast<std::size_t>(start.file)],
                                               files.directory);
        FilePtr file(std::fopen(path.c_str(), "rb"));
        if (!file || checkpointSample(file.get(), start.offset) != start.sample) return false;
    }
    return true;
}

}  // namespace vrb
