#include "index/text_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "file_replace.h"

namespace vrb {

namespace {

// "VRBINDEX", then the version; a reader of another version falls back.
constexpr char kMagic[8] = {'V', 'R', 'B', 'I', 'N', 'D', 'E', 'X'};
constexpr uint32_t kVersion = 4;
// Magic, version, whole size, head size, head hash.
constexpr std::size_t kPreamble = 8 + 4 + 8 + 8 + 8;
// Bytes sampled at each end of a file and before each checkpoint.
constexpr int64_t kEndSample = 4096;
constexpr auto kCheckpointSample = static_cast<int64_t>(kCheckpointSampleBytes);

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
    std::size_t position() const { return pos_; }
    std::string_view view() {
        const uint64_t n = var();
        if (n > left()) {
            ok_ = false;
            return std::string_view();
        }
        const std::string_view s = data_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return s;
    }
    void skipStr() { view(); }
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
    w.var(c.changedBefore);
    w.var(c.changedOnceBefore);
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
    c.changedBefore = static_cast<uint32_t>(r.var());
    c.changedOnceBefore = static_cast<uint32_t>(r.var());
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
    f.tail =
        hashBytes(readBytes(file.get(), std::max<int64_t>(0, f.size - kEndSample), kEndSample));
    return f;
}

namespace {

// A checkpoint record: file, line, offset, slots, sample, where its state
// lies in the states area and how long it is, the reference letters that
// changed in the block before it and those of them that changed only once
// there, and a hash of all that and the state's bytes.
constexpr std::size_t kRecordSize = 4 + 4 + 8 + 8 + 8 + 8 + 4 + 4 + 4 + 8;
constexpr std::size_t kRecordHashed = kRecordSize - 8;

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t get32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}
uint64_t get64(const char* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// The preamble: magic, version, whole size, head size, head hash.
struct Preamble {
    uint64_t size = 0;
    uint64_t headSize = 0;
    uint64_t headHash = 0;
};

IndexStatus readPreamble(std::string_view bytes, Preamble& p) {
    if (bytes.size() < kPreamble || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return IndexStatus::Damaged;
    }
    if (get32(bytes.data() + 8) != kVersion) return IndexStatus::Version;
    p.size = get64(bytes.data() + 12);
    p.headSize = get64(bytes.data() + 20);
    p.headHash = get64(bytes.data() + 28);
    if (p.size != bytes.size() || p.headSize > p.size - kPreamble) return IndexStatus::Damaged;
    return IndexStatus::Ok;
}

// The head (whose hash has been checked) and the areas after it.
IndexStatus parseAll(std::string_view data, const Preamble& p, TextIndex& index) {
    Reader r(data.substr(kPreamble, static_cast<std::size_t>(p.headSize)));
    index.identity = r.u64();
    index.files.resize(r.count(18));
    for (IndexedFile& f : index.files) {
        f.size = r.svar();
        f.modified = r.svar();
        f.head = r.u64();
        f.tail = r.u64();
    }
    index.end = readCheckpoint(r);
    const uint64_t blocks = r.var();
    const uint64_t statesSize = r.var();
    const uint64_t postingsSize = r.var();
    // The word table is only walked here (each entry's place noted and its
    // postings checked against the area); its forms are read when asked for.
    const uint64_t wordCount = r.count(14);
    const std::size_t tableAt = r.position();
    index.wordEntries.reserve(static_cast<std::size_t>(wordCount));
    for (uint64_t w = 0; w < wordCount && r.ok(); ++w) {
        index.wordEntries.push_back(static_cast<uint32_t>(r.position() - tableAt));
        for (int f = 0; f < 3; ++f) r.skipStr();
        const uint64_t offset = r.var();
        const uint64_t bytes = r.var();
        r.var();
        r.u64();
        if (offset > postingsSize || bytes > postingsSize - offset) return IndexStatus::Damaged;
    }
    if (r.position() - tableAt > UINT32_MAX) return IndexStatus::Damaged;
    index.wordTable = data.substr(kPreamble + tableAt, r.position() - tableAt);
    if (!r.ok() || !r.atEnd()) return IndexStatus::Damaged;
    // The areas fill the rest of the file exactly.
    const uint64_t rest = p.size - kPreamble - p.headSize;
    if (blocks == 0 || blocks > rest / kRecordSize || statesSize > rest - blocks * kRecordSize ||
        postingsSize != rest - blocks * kRecordSize - statesSize) {
        return IndexStatus::Damaged;
    }
    const int32_t fileCount = std::max<int32_t>(static_cast<int32_t>(index.files.size()), 1);
    if (index.end.file < 0 || index.end.file >= fileCount || index.end.line < 0 ||
        index.end.referenceFile < 0 || index.end.referenceFile >= fileCount) {
        return IndexStatus::Damaged;
    }
    std::size_t at = static_cast<std::size_t>(kPreamble + p.headSize);
    index.blockCount = static_cast<std::size_t>(blocks);
    index.records = data.substr(at, index.blockCount * kRecordSize);
    at += index.blockCount * kRecordSize;
    index.states = data.substr(at, static_cast<std::size_t>(statesSize));
    at += static_cast<std::size_t>(statesSize);
    index.postingsArea = data.substr(at);
    return IndexStatus::Ok;
}

IndexStatus parseMapped(std::string_view data, TextIndex& index) {
    Preamble p;
    const IndexStatus status = readPreamble(data, p);
    if (status != IndexStatus::Ok) return status;
    if (hashBytes(data.substr(kPreamble, static_cast<std::size_t>(p.headSize))) != p.headHash) {
        return IndexStatus::Damaged;
    }
    return parseAll(data, p, index);
}

class Mapping {
  public:
    Mapping(void* address, std::size_t size) : address_(address), size_(size) {}
    ~Mapping() { ::munmap(address_, size_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

  private:
    void* address_;
    std::size_t size_;
};

}  // namespace

void addIndexCheckpoint(TextIndex& index, const ReaderCheckpoint& c) {
    Writer w;
    writeState(w, c);
    std::string record;
    put32(record, static_cast<uint32_t>(c.file));
    put32(record, static_cast<uint32_t>(c.line));
    put64(record, static_cast<uint64_t>(c.offset));
    put64(record, static_cast<uint64_t>(c.slots));
    put64(record, c.sample);
    put64(record, index.builtStates.size());
    put32(record, static_cast<uint32_t>(w.out.size()));
    put32(record, c.changedBefore);
    put32(record, c.changedOnceBefore);
    put64(record, hashBytes(w.out, hashBytes(record)));
    index.builtRecords += record;
    index.builtStates += w.out;
    ++index.builtCount;
}

namespace {

// The file's bytes up to its records; the records, states and postings
// follow as they are held.
std::string serializedHead(const TextIndex& index) {
    const std::string& records = index.builtRecords;
    const std::string& states = index.builtStates;
    Writer head;
    head.u64(index.identity);
    head.var(index.files.size());
    for (const IndexedFile& f : index.files) {
        head.svar(f.size);
        head.svar(f.modified);
        head.u64(f.head);
        head.u64(f.tail);
    }
    writeCheckpoint(head, index.end);
    head.var(index.builtCount);
    head.var(states.size());
    head.var(index.builtPostingsSize);
    head.var(index.words.size());
    for (const IndexWord& word : index.words) {
        for (const std::string& form : word.forms) head.str(form);
        head.var(word.postingsOffset);
        head.var(word.postingsBytes);
        head.var(word.postingsCount);
        head.u64(word.postingsHash);
    }
    const std::size_t total =
        kPreamble + head.out.size() + records.size() + states.size() + index.builtPostingsSize;
    std::string all;
    all.reserve(kPreamble + head.out.size());
    all.append(kMagic, sizeof kMagic);
    put32(all, kVersion);
    put64(all, total);
    put64(all, head.out.size());
    put64(all, hashBytes(head.out));
    all += head.out;
    return all;
}

}  // namespace

std::string serializeTextIndex(const TextIndex& index) {
    std::string all = serializedHead(index);
    all.reserve(all.size() + index.builtRecords.size() + index.builtStates.size() +
                index.builtPostingsSize);
    all += index.builtRecords;
    all += index.builtStates;
    for (const std::string& piece : index.builtPostings) all += piece;
    return all;
}

IndexStatus parseTextIndex(std::string_view data, TextIndex& index) {
    index = TextIndex();
    auto copy = std::make_shared<std::string>(data);
    const IndexStatus status = parseMapped(*copy, index);
    if (status != IndexStatus::Ok) {
        index = TextIndex();
        return status;
    }
    index.storage = copy;
    return IndexStatus::Ok;
}

IndexStatus loadTextIndex(const std::string& path, TextIndex& index) {
    index = TextIndex();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? IndexStatus::Missing : IndexStatus::Damaged;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(kPreamble)) {
        ::close(fd);
        return IndexStatus::Damaged;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED) return IndexStatus::Damaged;
    auto mapping = std::make_shared<Mapping>(address, size);
    const IndexStatus status =
        parseMapped(std::string_view(static_cast<const char*>(address), size), index);
    if (status != IndexStatus::Ok) {
        index = TextIndex();
        return status;
    }
    index.storage = mapping;
    index.mapped = address;
    index.mappedSize = size;
    return IndexStatus::Ok;
}

void releaseTextIndexPages(const TextIndex& index) {
    // The mapping is private and never written: dropped pages come back
    // from the file as they were.
    if (index.mapped != nullptr)
        ::madvise(const_cast<void*>(index.mapped), index.mappedSize, MADV_DONTNEED);
}

bool indexCheckpointAt(const TextIndex& index, std::size_t i, IndexCheckpoint& out) {
    if (i >= index.blockCount) return false;
    const char* p = index.records.data() + i * kRecordSize;
    out.file = static_cast<int32_t>(get32(p));
    out.line = static_cast<int32_t>(get32(p + 4));
    out.offset = static_cast<int64_t>(get64(p + 8));
    out.slots = static_cast<int64_t>(get64(p + 16));
    out.sample = get64(p + 24);
    out.changedBefore = get32(p + 44);
    out.changedOnceBefore = get32(p + 48);
    const uint64_t stateAt = get64(p + 32);
    const uint32_t stateSize = get32(p + 40);
    if (stateAt > index.states.size() || stateSize > index.states.size() - stateAt) return false;
    const std::string_view state =
        index.states.substr(static_cast<std::size_t>(stateAt), stateSize);
    if (hashBytes(state, hashBytes(std::string_view(p, kRecordHashed))) != get64(p + kRecordHashed))
        return false;
    const int32_t fileCount = std::max<int32_t>(static_cast<int32_t>(index.files.size()), 1);
    return out.file >= 0 && out.file < fileCount && out.line >= 0 && out.offset >= 0 &&
           out.slots >= 0;
}

bool indexCheckpoint(const TextIndex& index, std::size_t i, ReaderCheckpoint& out) {
    IndexCheckpoint c;
    if (!indexCheckpointAt(index, i, c)) return false;
    const char* p = index.records.data() + i * kRecordSize;
    out = ReaderCheckpoint();
    out.file = c.file;
    out.line = c.line;
    out.offset = c.offset;
    out.slots = c.slots;
    out.sample = c.sample;
    out.changedBefore = c.changedBefore;
    out.changedOnceBefore = c.changedOnceBefore;
    Reader r(index.states.substr(static_cast<std::size_t>(get64(p + 32)), get32(p + 40)));
    readState(r, out);
    const int32_t fileCount = std::max<int32_t>(static_cast<int32_t>(index.files.size()), 1);
    return r.ok() && r.atEnd() && out.referenceFile >= 0 && out.referenceFile < fileCount;
}

std::size_t indexWordCount(const TextIndex& index) {
    return index.storage ? index.wordEntries.size() : index.words.size();
}

bool indexWordAt(const TextIndex& index, std::size_t w, IndexWord& out) {
    if (!index.storage) {
        if (w >= index.words.size()) return false;
        out = index.words[w];
        return true;
    }
    if (w >= index.wordEntries.size() || index.wordEntries[w] > index.wordTable.size())
        return false;
    Reader r(index.wordTable.substr(index.wordEntries[w]));
    for (std::string& form : out.forms) form.assign(r.view());
    out.postingsOffset = r.var();
    out.postingsBytes = static_cast<uint32_t>(r.var());
    out.postingsCount = static_cast<uint32_t>(r.var());
    out.postingsHash = r.u64();
    return r.ok();
}

bool readPostings(const TextIndex& index, std::size_t w, std::vector<uint32_t>& blocks) {
    IndexWord word;
    if (!indexWordAt(index, w, word)) return false;
    if (word.postingsOffset > index.postingsArea.size() ||
        word.postingsBytes > index.postingsArea.size() - word.postingsOffset) {
        return false;
    }
    return decodePostings(word,
                          index.postingsArea.substr(static_cast<std::size_t>(word.postingsOffset),
                                                    word.postingsBytes),
                          index.blockCount, blocks);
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

bool writeTextIndex(const std::string& path, const TextIndex& index, Host* host) {
    // Written piece by piece through a buffer: the records and postings are
    // not copied into one string first, and the many small postings go out
    // in few writes.
    FileReplacement file(host);
    if (!file.open(path)) return false;
    constexpr std::size_t kBuffer = std::size_t{1} << 20;
    std::string buffer;
    buffer.reserve(kBuffer);
    bool ok = true;
    auto put = [&](std::string_view piece) {
        if (buffer.size() + piece.size() > kBuffer) {
            ok = ok && file.write(buffer);
            buffer.clear();
            if (piece.size() >= kBuffer) {
                ok = ok && file.write(piece);
                return;
            }
        }
        buffer += piece;
    };
    put(serializedHead(index));
    put(index.builtRecords);
    put(index.builtStates);
    for (const std::string& piece : index.builtPostings) put(piece);
    ok = ok && file.write(buffer);
    // No sync: a run checks every part it reads, so an index torn by a
    // crash is refused and the text read in full.
    return ok && file.commit(nullptr, FileReplacement::Sync::No);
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

namespace {

bool keyMatchesWord(const KeySet& keys, KeyChoice choice, std::string_view text) {
    if (choice == KeyChoice::Keys || choice == KeyChoice::AnyKey) {
        return matchKeys(keys, text).matched;
    }
    for (const KeyWord& k : keys.keys) {
        if (matchWildcard(k.text, text, keys.modifier)) return true;
    }
    return false;
}

// Words longer than this are taken as holding a piece a key matches rather
// than tried piece by piece.
constexpr std::size_t kMaxPiecesTried = 48;

// The words of the index whose form (or a piece of it, with pieces) a key
// of this run could match.
std::vector<std::size_t> matchIndexWords(const TextIndex& index, const MatchingForm& form,
                                         const KeySet& keys, KeyChoice choice, bool pieces) {
    const int which =
        form.exact() ? kFormExact : (form.mapsVariants() ? kFormVariants : kFormSmall);
    std::vector<std::size_t> found;
    const std::size_t count = indexWordCount(index);
    for (std::size_t w = 0; w < count; ++w) {
        std::string_view text;
        if (index.storage) {
            // Only the form this run compares is read, in place. An entry
            // that cannot be read is taken (its postings then fail too, and
            // the run reads all the text).
            if (index.wordEntries[w] > index.wordTable.size()) {
                found.push_back(w);
                continue;
            }
            Reader r(index.wordTable.substr(index.wordEntries[w]));
            for (int f = 0; f <= which; ++f) text = r.view();
            if (!r.ok()) {
                found.push_back(w);
                continue;
            }
        } else {
            text = index.words[w].forms[which];
        }
        bool hit = keyMatchesWord(keys, choice, text);
        if (!hit && pieces) {
            hit = text.size() > kMaxPiecesTried;
            for (std::size_t i = 0; i < text.size() && !hit; ++i) {
                for (std::size_t n = 1; i + n <= text.size() && !hit; ++n) {
                    if (i == 0 && n == text.size()) continue;  // the whole word, tried above
                    hit = keyMatchesWord(keys, choice, text.substr(i, n));
                }
            }
        }
        if (hit) found.push_back(w);
    }
    return found;
}

}  // namespace

std::vector<std::size_t> indexWordsForKeys(const TextIndex& index, const MatchingForm& form,
                                           const KeySet& keys, KeyChoice choice) {
    return matchIndexWords(index, form, keys, choice, false);
}

std::vector<std::size_t> indexWordsWithKeyPieces(const TextIndex& index, const MatchingForm& form,
                                                 const KeySet& keys, KeyChoice choice) {
    return matchIndexWords(index, form, keys, choice, true);
}

namespace {

// checkpointSample through a descriptor, without a stream's buffer.
uint64_t sampleBefore(int fd, int64_t offset) {
    const int64_t from = std::max<int64_t>(0, offset - kCheckpointSample);
    char bytes[kCheckpointSample];
    const auto want = static_cast<std::size_t>(offset - from);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd, bytes + got, want - got,
                                  static_cast<off_t>(from) + static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return hashBytes(std::string_view(bytes, got));
}

}  // namespace

uint64_t checkpointSampleOf(std::string_view bytes) {
    return hashBytes(bytes);
}

uint64_t checkpointSample(std::FILE* file, int64_t offset) {
    // A few bytes at a time through the descriptor: a stream would fill its
    // buffer, and seek, at every checkpoint of the build.
    return sampleBefore(fileno(file), offset);
}

namespace {

// The bytes before every place a plan starts from must be those the index
// saw there; each file is opened once for all its samples.
bool samplesHold(const ReaderJumps& jumps, const ReaderFiles& files) {
    int openFile = -1;
    int fd = -1;
    bool sampled = true;
    for (const ReaderJumps::Range& range : jumps.ranges) {
        const ReaderCheckpoint& start = range.start;
        if (start.line == 0) continue;  // the start of the run
        if (static_cast<std::size_t>(start.file) >= files.files.size()) {
            sampled = false;
            break;
        }
        if (start.file != openFile) {
            if (fd >= 0) ::close(fd);
            const std::string path = ConcordanceReader::resolveFileName(
                files.files[static_cast<std::size_t>(start.file)], files.directory);
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            openFile = start.file;
        }
        if (fd < 0 || sampleBefore(fd, start.offset) != start.sample) {
            sampled = false;
            break;
        }
    }
    if (fd >= 0) ::close(fd);
    return sampled;
}

// The letters A to Z (bit 0 for A) of letters whose value may change what
// table decides: all but those of a kind without a matcher and the
// patterns "*" (what a reset table holds) in every enabled row.
uint32_t testedLetters(const FilterTable& table, std::string_view letters) {
    const int rows = std::min(table.rowCount, kFilterRows);
    uint32_t mask = 0;
    for (const char c : letters) {
        if (c < 'A' || c > 'Z') continue;
        const int32_t kind = table.kindOf(c);
        bool tested =
            kind == kFilterFormula || kind == kFilterNotPattern || kind == kFilterNotFormula;
        for (int r = 0; r < rows && !tested; ++r) {
            tested = kind == kFilterPattern && table.rowEnabled[static_cast<std::size_t>(r)] &&
                     table.patternOf(r, c) != "*";
        }
        if (tested) mask |= 1u << (c - 'A');
    }
    return mask;
}

bool anyRowEnabled(const FilterTable& table) {
    const int rows = std::min(table.rowCount, kFilterRows);
    for (int r = 0; r < rows; ++r) {
        if (table.rowEnabled[static_cast<std::size_t>(r)]) return true;
    }
    return false;
}

}  // namespace

namespace {

// From block b (at: its checkpoint) back to the latest block whose
// checkpoint has at least textBefore text slots before at: b becomes that
// block and back its checkpoint. False when the checkpoints on the way are
// out of order.
bool backForText(const TextIndex& index, const IndexCheckpoint& at, int textBefore, std::size_t& b,
                 IndexCheckpoint& back) {
    back = at;
    while (b > 0 && back.slots > at.slots - textBefore) {
        --b;
        IndexCheckpoint earlier;
        if (!indexCheckpointAt(index, b, earlier) || earlier.line > back.line ||
            earlier.slots > back.slots) {
            return false;
        }
        back = earlier;
    }
    return true;
}

}  // namespace

// How far a plan walks (in blocks, about a megabyte of their records)
// between letting go of the index's pages.
constexpr std::size_t kReleaseBlocks = 16384;

JumpPlan planIndexJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                        int textBefore, const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    const std::size_t count = index.blockCount;
    // The blocks of the words, in order: the plan's cost follows the hits,
    // not the length of the text.
    std::vector<uint32_t> needed;
    std::vector<uint32_t> blocks;
    for (std::size_t w : words) {
        if (!readPostings(index, w, blocks)) return JumpPlan::Damaged;
        needed.insert(needed.end(), blocks.begin(), blocks.end());
    }
    if (needed.size() > count / 16) {
        // Many: by a mark per block.
        std::vector<char> marked(count, 0);
        for (const uint32_t b : needed) marked[b] = 1;
        needed.clear();
        for (std::size_t b = 0; b < count; ++b) {
            if (marked[b]) needed.push_back(static_cast<uint32_t>(b));
        }
    } else if (words.size() > 1) {
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    }
    if (2 * needed.size() > count) return JumpPlan::Dense;
    // A range holds a reader's whole state (near a kilobyte): most plans
    // are made in place, never moved; a plan of very many blocks, whose
    // ranges mostly run together, does not claim room for each of them.
    jumps.ranges.reserve(std::min<std::size_t>(needed.size(), std::size_t{1} << 13));
    IndexCheckpoint at;
    IndexCheckpoint next;
    IndexCheckpoint back;
    std::size_t rangeEnd = 0;  // the block after the last range
    std::size_t released = 0;  // the block where the index's pages last went
    for (const uint32_t b : needed) {
        // The records walked over are not read again: their pages go.
        if (b >= released + kReleaseBlocks) {
            releaseTextIndexPages(index);
            released = b;
        }
        if (!indexCheckpointAt(index, b, at)) return JumpPlan::Damaged;
        int32_t last = INT32_MAX;
        if (b + 1 < count) {
            if (!indexCheckpointAt(index, b + 1, next) || next.line <= at.line)
                return JumpPlan::Damaged;
            last = next.line;
        }
        // Back to a checkpoint with enough text before the block.
        std::size_t s = b;
        if (!backForText(index, at, textBefore, s, back)) return JumpPlan::Damaged;
        // A range that ends at most one block before this one goes on
        // through it: reading a block costs less than starting a range.
        if (!jumps.ranges.empty() && jumps.ranges.back().start.line <= back.line &&
            s <= rangeEnd + 1) {
            jumps.ranges.back().last = std::max(jumps.ranges.back().last, last);
            rangeEnd = b + 1;
            continue;
        }
        if (!jumps.ranges.empty() && back.line <= jumps.ranges.back().last)
            return JumpPlan::Damaged;
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, s, range.start)) return JumpPlan::Damaged;
        range.last = last;
        jumps.ranges.push_back(std::move(range));
        rangeEnd = b + 1;
    }
    if (!jumps.ranges.empty() && index.end.line < jumps.ranges.back().start.line)
        return JumpPlan::Damaged;
    jumps.end = index.end;
    if (!samplesHold(jumps, files)) return JumpPlan::Damaged;
    return JumpPlan::Planned;
}

bool planSecondHalf(const TextIndex& index, int textBefore, const ReaderFiles& files,
                    ReaderJumps& jumps, int32_t& lastLineOfFirst) {
    jumps = ReaderJumps();
    const std::size_t count = index.blockCount;
    if (count < 4) return false;
    IndexCheckpoint at;
    if (!indexCheckpointAt(index, count / 2, at) || at.line <= 0) return false;
    // Back to a checkpoint with enough text before the half's first line,
    // as for the block of a hit.
    std::size_t s = count / 2;
    IndexCheckpoint back;
    if (!backForText(index, at, textBefore, s, back) || s == 0) return false;
    ReaderJumps::Range range;
    if (!indexCheckpoint(index, s, range.start)) return false;
    range.last = INT32_MAX;
    jumps.ranges.push_back(std::move(range));
    jumps.end = index.end;
    if (index.end.line < at.line || !samplesHold(jumps, files)) {
        jumps = ReaderJumps();
        return false;
    }
    lastLineOfFirst = at.line;
    return true;
}

namespace {

// What the reference filter may do in each block of an index, from the
// values at the start of the run and the letters each block changes.
struct FilterBlocks {
    static constexpr uint8_t kMaySelect = 1;      // the select table may let a position through
    static constexpr uint8_t kSelectChanges = 2;  // a letter the select table tests changes
    static constexpr uint8_t kMayStop = 4;        // the stop table may end the run in it
    std::vector<uint8_t> flags;                   // per block before stopAt
    // The first block that starts with the decision to stop (the block
    // count when there is none): everything from there on is read.
    std::size_t stopAt = 0;
    // Where each block begins, up to block stopAt + 1; at the block count,
    // the end of the files.
    std::vector<int32_t> lines;
    std::vector<int64_t> slots;
};

// What table may decide at the positions of a block that starts with
// values, where the letters of changed (bit 0 for A) change: those of again
// more than once, to values nobody recorded, so they may hold any value;
// each other one once, so a position has either its value from the block's
// start or the one from its end (ends, A to Z). Every mix of the two is
// tried (the order of the changes is not known); past kMostMixed letters
// changed once they count as free too.
struct BlockDecision {
    bool mayPass = false;
    bool mayDiffer = false;  // positions of the block may be decided apart
};
constexpr int kMostMixed = 6;
BlockDecision decideInBlock(const FilterTable& table, std::array<std::string, 256>& values,
                            const std::array<std::string, 26>& ends, std::string_view letters,
                            uint32_t changed, uint32_t again) {
    BlockDecision d;
    const uint32_t free = changed & again;
    const uint32_t once = changed & ~again;
    int mixed[32];
    int k = 0;
    for (int i = 0; i < 26; ++i) {
        if (once & (1u << i)) mixed[k++] = i;
    }
    if (k > kMostMixed) {
        d.mayPass = PositionMayPass(table, values, letters, changed);
        d.mayDiffer = true;
        return d;
    }
    std::array<std::string, kMostMixed> starts;
    for (int i = 0; i < k; ++i) starts[i] = values['A' + mixed[i]];
    bool anyFails = false;
    for (uint32_t m = 0; m < (1u << k); ++m) {
        for (int i = 0; i < k; ++i) {
            values['A' + mixed[i]] = (m >> i) & 1u ? ends[mixed[i]] : starts[i];
        }
        if (PositionMayPass(table, values, letters, free)) {
            d.mayPass = true;
        } else {
            anyFails = true;
        }
    }
    for (int i = 0; i < k; ++i) values['A' + mixed[i]] = std::move(starts[i]);
    // A free letter may make a position fail where another passes.
    d.mayDiffer = free != 0 || (d.mayPass && anyFails);
    return d;
}

// In a block where no letter the filter tests changes value, every position
// has the decision of the block's start. A block where one changes may
// select (or stop) unless no value its positions can see passes (see
// decideInBlock). Dense when the filter is off or tests a letter whose value
// the reader sets itself (L, the line counter, rendered at every line).
JumpPlan walkFilterBlocks(const TextIndex& index, const FilterTables& filter,
                          std::string_view letters, const ScanningRules& rules, FilterBlocks& out) {
    if (!filter.filtered) return JumpPlan::Dense;
    const bool selecting = anyRowEnabled(filter.select);
    const bool stopping = anyRowEnabled(filter.stop);
    const uint32_t selectLetters = selecting ? testedLetters(filter.select, letters) : 0;
    const uint32_t stopLetters = stopping ? testedLetters(filter.stop, letters) : 0;
    if (((selectLetters | stopLetters) >> ('L' - 'A')) & 1u) return JumpPlan::Dense;
    const uint32_t tested = selectLetters | stopLetters;

    // The values at the start of the run; the letters of A to Z are taken
    // from each block's end where a tested letter changes inside it.
    std::array<std::string, 256> values;
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = rules.refvalue[c].empty() ? std::string(" ") : rules.refvalue[c];
    }
    std::array<std::string, 26> ends;
    const std::size_t count = index.blockCount;
    out.flags.assign(count, 0);
    out.lines.assign(count + 1, 0);
    out.slots.assign(count + 1, 0);
    out.lines[count] = index.end.line;
    out.slots[count] = index.end.slots;
    out.stopAt = count;
    IndexCheckpoint at;
    IndexCheckpoint next;
    ReaderCheckpoint full;
    bool select = !selecting || PositionPasses(filter.select, values, letters);
    bool stop = stopping && PositionPasses(filter.stop, values, letters);
    bool reload = false;  // a tested letter changed in the block before
    if (count > 0 && !indexCheckpointAt(index, 0, next)) return JumpPlan::Damaged;
    for (std::size_t b = 0; b < count; ++b) {
        at = next;  // each record is read (and its hash checked) once
        out.lines[b] = at.line;
        out.slots[b] = at.slots;
        uint32_t changed = index.end.changedBefore;
        uint32_t once = index.end.changedOnceBefore;
        if (b + 1 < count) {
            if (!indexCheckpointAt(index, b + 1, next) || next.line <= at.line ||
                next.slots < at.slots) {
                return JumpPlan::Damaged;
            }
            changed = next.changedBefore;
            once = next.changedOnceBefore;
            out.lines[b + 1] = next.line;
            out.slots[b + 1] = next.slots;
        }
        if (reload) {
            for (std::size_t i = 0; i < 26; ++i) values['A' + i] = std::move(ends[i]);
            select = !selecting || PositionPasses(filter.select, values, letters);
            stop = stopping && PositionPasses(filter.stop, values, letters);
        }
        reload = (changed & tested) != 0;
        if (stop) {
            out.stopAt = b;
            break;
        }
        if (reload) {
            // The values at the block's end: the next block's start.
            if (b + 1 < count) {
                if (!indexCheckpoint(index, b + 1, full)) return JumpPlan::Damaged;
                for (std::size_t i = 0; i < 26; ++i) ends[i] = full.references.values[i];
            } else {
                for (std::size_t i = 0; i < 26; ++i) ends[i] = index.end.references.values[i];
            }
        }
        // A letter not known to have changed only once may have taken any
        // value in between.
        const uint32_t again = changed & ~once;
        uint8_t flags = select ? FilterBlocks::kMaySelect : 0;
        if (changed & selectLetters) {
            const BlockDecision d =
                decideInBlock(filter.select, values, ends, letters, changed & selectLetters, again);
            if (d.mayPass) flags |= FilterBlocks::kMaySelect;
            if (d.mayDiffer) flags |= FilterBlocks::kSelectChanges;
        }
        if (changed & stopLetters) {
            if (decideInBlock(filter.stop, values, ends, letters, changed & stopLetters, again)
                    .mayPass) {
                flags |= FilterBlocks::kMayStop;
            }
        }
        out.flags[b] = flags;
    }
    return JumpPlan::Planned;
}

// The end of a plan: Dense when it would read every block, Damaged when the
// last range starts after the end or the bytes before a start have changed.
JumpPlan finishPlan(const TextIndex& index, std::size_t readCount, const ReaderFiles& files,
                    ReaderJumps& jumps) {
    if (readCount >= index.blockCount) {
        jumps = ReaderJumps();
        return JumpPlan::Dense;
    }
    if (!jumps.ranges.empty() && index.end.line < jumps.ranges.back().start.line)
        return JumpPlan::Damaged;
    jumps.end = index.end;
    if (!samplesHold(jumps, files)) return JumpPlan::Damaged;
    return JumpPlan::Planned;
}

}  // namespace

JumpPlan planFilteredJumps(const TextIndex& index, const FilterTables& filter,
                           std::string_view letters, const ScanningRules& rules,
                           const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    FilterBlocks blocks;
    const JumpPlan walked = walkFilterBlocks(index, filter, letters, rules, blocks);
    if (walked != JumpPlan::Planned) return walked;
    const std::size_t count = index.blockCount;
    std::size_t readCount = 0;
    // A block where the select table may let a word through is read, and so
    // is one where the stop table may stop: the reader then decides as the
    // full scan does, and stops where it stops.
    auto read = [&](std::size_t b, int32_t last) {
        ++readCount;
        if (!jumps.ranges.empty() && jumps.ranges.back().last == blocks.lines[b]) {
            jumps.ranges.back().last = last;
            return true;
        }
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, b, range.start)) return false;
        range.last = last;
        jumps.ranges.push_back(std::move(range));
        return true;
    };
    constexpr uint8_t kRead = FilterBlocks::kMaySelect | FilterBlocks::kMayStop;
    for (std::size_t b = 0; b < blocks.stopAt; ++b) {
        if (!(blocks.flags[b] & kRead)) continue;
        if (!read(b, b + 1 < count ? blocks.lines[b + 1] : INT32_MAX)) return JumpPlan::Damaged;
    }
    if (blocks.stopAt < count) {
        if (!read(blocks.stopAt, INT32_MAX)) return JumpPlan::Damaged;
        readCount += count - blocks.stopAt - 1;
    }
    return finishPlan(index, readCount, files, jumps);
}

JumpPlan planFilteredConcordanceJumps(const TextIndex& index, const std::vector<std::size_t>& words,
                                      const std::vector<std::size_t>& pieceWords,
                                      const FilterTables& filter, std::string_view letters,
                                      const ScanningRules& rules, const ConcordanceReach& reach,
                                      const ReaderFiles& files, ReaderJumps& jumps) {
    jumps = ReaderJumps();
    // The line counter counts lines with something other than blanks on
    // them, and the filter turns the letters it hides into blanks: under it
    // the counter is not the one the index saw.
    if (letters.find('L') != std::string_view::npos) return JumpPlan::Dense;
    FilterBlocks blocks;
    const JumpPlan walked = walkFilterBlocks(index, filter, letters, rules, blocks);
    if (walked != JumpPlan::Planned) return walked;
    const std::size_t count = index.blockCount;
    const std::vector<int64_t>& slots = blocks.slots;

    // The blocks that may hold a hit: a key's word where it may be seen,
    // and a word with a piece a key matches where the selection may change
    // inside the block (a reference inside the word may hide the rest).
    std::vector<char> needed(count, 0);
    std::vector<uint32_t> posted;
    auto mark = [&](const std::vector<std::size_t>& which, uint8_t flags) {
        for (const std::size_t w : which) {
            if (!readPostings(index, w, posted)) return false;
            for (const uint32_t b : posted) {
                if (b < blocks.stopAt && (blocks.flags[b] & flags) == flags) needed[b] = 1;
            }
        }
        return true;
    };
    if (!mark(words, FilterBlocks::kMaySelect) ||
        !mark(pieceWords, FilterBlocks::kMaySelect | FilterBlocks::kSelectChanges)) {
        return JumpPlan::Damaged;
    }

    // Each needed block with the blocks before it that hold its left
    // context and those after it that hold what the run reads on. The scan
    // is behind the reader when a stop comes, so a block where the run may
    // stop is read with the text the scan may still be in; from the block
    // that starts with the decision to stop, the run reads on until it stops.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const auto slotsEnd = slots.begin() + static_cast<std::ptrdiff_t>(blocks.stopAt + 1);
    for (std::size_t b = 0; b < count; ++b) {
        const bool stops =
            b == blocks.stopAt || (b < blocks.stopAt && (blocks.flags[b] & FilterBlocks::kMayStop));
        if (!stops && !needed[b]) continue;
        const int64_t before =
            stops ? std::max(reach.beforeStop, reach.textBefore) : reach.textBefore;
        // The last block that starts at least `before` slots before b.
        const auto from = std::upper_bound(
            slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(b + 1), slots[b] - before);
        const std::size_t s =
            from == slots.begin() ? 0 : static_cast<std::size_t>(from - slots.begin()) - 1;
        std::size_t e = count - 1;
        if (b < blocks.stopAt) {
            // The first block end at least textAfter slots after b's end.
            const auto to = std::lower_bound(slots.begin() + static_cast<std::ptrdiff_t>(b + 1),
                                             slotsEnd, slots[b + 1] + reach.textAfter);
            e = to == slotsEnd ? blocks.stopAt - 1
                               : static_cast<std::size_t>(to - slots.begin()) - 1;
        }
        spans.emplace_back(s, e);
        if (stops && b == blocks.stopAt) break;
    }
    // Ranges at most one block apart are read as one.
    std::sort(spans.begin(), spans.end());
    std::size_t readCount = 0;
    for (std::size_t i = 0; i < spans.size();) {
        const std::size_t first = spans[i].first;
        std::size_t last = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= last + 2; ++i) {
            last = std::max(last, spans[i].second);
        }
        ReaderJumps::Range range;
        if (!indexCheckpoint(index, first, range.start)) return JumpPlan::Damaged;
        range.last = last + 1 < count ? blocks.lines[last + 1] : INT32_MAX;
        if (!jumps.ranges.empty() && range.start.line <= jumps.ranges.back().last)
            return JumpPlan::Damaged;
        jumps.ranges.push_back(std::move(range));
        readCount += last - first + 1;
    }
    return finishPlan(index, readCount, files, jumps);
}

}  // namespace vrb
