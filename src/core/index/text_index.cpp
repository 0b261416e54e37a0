/*
 * Builds, stores, loads and checks an on-disk index of a set of text files. The file is laid out
 * as a fixed preamble (magic, version, whole size, head size, head hash), a varint-coded head
 * (identity hash, per-file stamps, end checkpoint, area sizes, word table), then fixed-size
 * checkpoint records, their variable-length states and the postings. A build calls
 * addIndexCheckpoint for each checkpoint, then serializeTextIndex or writeTextIndex. Loading maps
 * the file (or copies given bytes) and checks only the preamble, head hash and area sizes up
 * front; records, states and postings are each hash-checked when read, through string_views that
 * stay valid only while index.storage is held. validateTextIndex then decides whether the index
 * still matches the scanner, rules and files.
 */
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
// Checked first by readPreamble and also hashed into textIndexIdentity, so a changed number makes
// every older file report IndexStatus::Version.
constexpr uint32_t kVersion = 4;
// Magic, version, whole size, head size, head hash.
constexpr std::size_t kPreamble = 8 + 4 + 8 + 8 + 8;
// Bytes sampled at each end of a file and before each checkpoint.
constexpr int64_t kEndSample = 4096;
// Also the length of the stack array in sampleBefore, so it must stay a compile-time constant of
// modest size.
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

// Appends to out: u64 writes little-endian, var writes seven bits per byte with the high bit set
// on every byte but the last, svar zigzags first, str writes a var length then the bytes. Reader
// decodes the same forms.
class Writer {
  public:
    void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Example: 300 (0x12C) goes out as 0xAC then 0x02; any value below 128 takes one byte.
    void var(uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    // Zigzag keeps small negatives short: 0 becomes 0, -1 becomes 1, 1 becomes 2, -2 becomes 3.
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
        // At most ten bytes are read (shifts 0 to 63); a tenth byte that still has its high bit
        // set is refused. At the end of data u8 returns 0, which ends the loop with ok already
        // false.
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
        // Undoes Writer::svar: 3 gives -2, 4 gives 2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // A count of things each at least min bytes long, checked against what is left.
    uint64_t count(std::size_t min) {
        const uint64_t n = var();
        // Dividing instead of multiplying avoids overflow: with 100 bytes left and min 18, at most
        // 5 items are allowed.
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
        // str copies its bytes; view below returns a slice of data_, valid only while the
        // underlying bytes live.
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
        // Out-of-range values mark the reader failed but still return the truncated value, so
        // callers must test ok().
        if (v < INT32_MIN || v > INT32_MAX) ok_ = false;
        return static_cast<int32_t>(v);
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Flag bits: 1 inComment, 2 nonBlank, 4 atLineEnd. readState reads exactly this order back, so
// both must change together.
void writeState(Writer& w, const ReaderCheckpoint& c) {
    w.u8(static_cast<uint8_t>((c.inComment ? 1 : 0) | (c.references.nonBlank ? 2 : 0) |
                              (c.references.atLineEnd ? 4 : 0)));
    w.svar(c.referenceFile);
    w.svar(c.references.lineCounter);
    w.svar(c.references.endOfLineCount);
    // Letters are mostly a single blank: a bit per letter says which are not.
    uint32_t plain = 0;
    for (std::size_t i = 0; i < 26; ++i) {
        // A set bit means the letter holds a single blank and no string follows for it.
        if (c.references.values[i] == " ") plain |= 1u << i;
    }
    w.var(plain);
    for (std::size_t i = 0; i < 26; ++i) {
        if (!(plain & (1u << i))) w.str(c.references.values[i]);
    }
}

// Field order must match readCheckpoint exactly, since nothing in the stream marks where a field
// ends.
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

// Letters whose bit is set in plain become " "; the rest take the next strings in letter order, as
// writeState wrote them.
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
    // offset and slots are not range-checked here; parseAll checks end's file, line and reference
    // file after reading.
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
    // A negative offset, a non-positive n or a failed seek gives an empty string.
    if (offset < 0 || n <= 0 || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
        return bytes;
    }
    bytes.resize(static_cast<std::size_t>(n));
    // Shrinks to what fread returned, so near the end of the file fewer than n bytes come back.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    return bytes;
}

// Deleter for FilePtr; unique_ptr only invokes it when the pointer is non-null.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Same hash as used throughout the file, with seed 0.
uint64_t indexHash(std::string_view bytes) {
    return hashBytes(bytes);
}

// Any status other than these three, such as Ok or Missing, yields an empty note.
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
    // "book.prj" gives "book.prji".
    return projectPath + "i";
}

// Serializes everything that shapes scanning (the scanner program, all 256 class-table entries,
// each symbol 1 to symbolCount, the end-of-line rule, reference values, the file list and code
// page) and hashes it. Any change to these makes validateTextIndex report Stale.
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
        // Both the resolved path and the name as given go in, so moving the directory also changes
        // the identity.
        w.str(ConcordanceReader::resolveFileName(f, files.directory));
        w.str(f);
    }
    w.svar(files.transcodeCodePage);
    return hashBytes(w.out);
}

// On any failure the default IndexedFile is returned untouched. Otherwise size, the raw tick count
// of the last write time, and hashes of the first and last 4096 bytes are recorded.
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
    // For a 10000-byte file the tail hash covers bytes 5904 to 9999; a file under 4096 bytes
    // starts at 0, so head and tail cover the same bytes.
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

// Little-endian fixed-width helpers for the preamble and records, independent of host byte order.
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
    // Magic is checked before version, so a file that is not an index at all is Damaged rather
    // than Version.
    if (bytes.size() < kPreamble || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return IndexStatus::Damaged;
    }
    if (get32(bytes.data() + 8) != kVersion) return IndexStatus::Version;
    p.size = get64(bytes.data() + 12);
    p.headSize = get64(bytes.data() + 20);
    p.headHash = get64(bytes.data() + 28);
    // p.size - kPreamble cannot underflow: size equals bytes.size(), already known to be at least
    // kPreamble.
    if (p.size != bytes.size() || p.headSize > p.size - kPreamble) return IndexStatus::Damaged;
    return IndexStatus::Ok;
}

// The head (whose hash has been checked) and the areas after it.
IndexStatus parseAll(std::string_view data, const Preamble& p, TextIndex& index) {
    // The reader is confined to the head, so nothing in it can read into the areas that follow.
    Reader r(data.substr(kPreamble, static_cast<std::size_t>(p.headSize)));
    index.identity = r.u64();
    // Each file entry is at least 18 bytes: two one-byte varints and two u64 hashes.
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
        // Entry positions are relative to the table start and held as 32 bits, hence the size
        // check after the loop.
        index.wordEntries.push_back(static_cast<uint32_t>(r.position() - tableAt));
        for (int f = 0; f < 3; ++f) r.skipStr();
        const uint64_t offset = r.var();
        const uint64_t bytes = r.var();
        // postingsCount and postingsHash are skipped here; decodePostings checks them when the
        // word is read.
        r.var();
        r.u64();
        // Every word's postings must lie inside the postings area, so readPostings never slices
        // past it.
        if (offset > postingsSize || bytes > postingsSize - offset) return IndexStatus::Damaged;
    }
    if (r.position() - tableAt > UINT32_MAX) return IndexStatus::Damaged;
    index.wordTable = data.substr(kPreamble + tableAt, r.position() - tableAt);
    // The head must be consumed exactly; trailing or missing bytes mean damage.
    if (!r.ok() || !r.atEnd()) return IndexStatus::Damaged;
    // The areas fill the rest of the file exactly.
    const uint64_t rest = p.size - kPreamble - p.headSize;
    // Example: with 1000 bytes after the head and 10 blocks, records take 600, states at most 400,
    // and postings exactly 400 minus the states. Zero blocks is refused, so a loaded index always
    // has at least one record.
    if (blocks == 0 || blocks > rest / kRecordSize || statesSize > rest - blocks * kRecordSize ||
        postingsSize != rest - blocks * kRecordSize - statesSize) {
        return IndexStatus::Damaged;
    }
    // At least one file is allowed, so file 0 is valid even with an empty list.
    const int32_t fileCount = std::max<int32_t>(static_cast<int32_t>(index.files.size()), 1);
    if (index.end.file < 0 || index.end.file >= fileCount || index.end.line < 0 ||
        index.end.referenceFile < 0 || index.end.referenceFile >= fileCount) {
        return IndexStatus::Damaged;
    }
    // Records, states and postings follow the head back to back, in that order.
    std::size_t at = static_cast<std::size_t>(kPreamble + p.headSize);
    index.blockCount = static_cast<std::size_t>(blocks);
    index.records = data.substr(at, index.blockCount * kRecordSize);
    at += index.blockCount * kRecordSize;
    index.states = data.substr(at, static_cast<std::size_t>(statesSize));
    at += static_cast<std::size_t>(statesSize);
    index.postingsArea = data.substr(at);
    return IndexStatus::Ok;
}

// Only the head hash is checked here; records, states and postings are verified piece by piece as
// they are read.
IndexStatus parseMapped(std::string_view data, TextIndex& index) {
    Preamble p;
    const IndexStatus status = readPreamble(data, p);
    if (status != IndexStatus::Ok) return status;
    if (hashBytes(data.substr(kPreamble, static_cast<std::size_t>(p.headSize))) != p.headHash) {
        return IndexStatus::Damaged;
    }
    return parseAll(data, p, index);
}

// Unmaps on destruction; held through index.storage, it keeps every view into the mapped bytes
// valid.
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

// Appends one record and its state. The state offset is builtStates' size before appending, so
// offsets are relative to the states area. The final hash, seeded with the hash of the first 52
// record bytes and taken over the state, ties each record to its own state.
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

// Produces the same bytes as writeTextIndex, but assembles the whole file in memory.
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
    // Resetting first means no views into a previous storage survive, success or not.
    index = TextIndex();
    // The bytes are copied into shared storage so the views parseMapped keeps stay valid after
    // data goes away.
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
    // O_NONBLOCK keeps open from waiting on a FIFO; S_ISREG below then refuses anything but a
    // regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only a missing file is Missing; any other open error counts as damage, which also leads to
    // reading all the text.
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
    // Wrapped before parsing, so a failed parse unmaps when mapping goes out of scope, after index
    // is reset.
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

// Only a loaded index has mapped set; a parsed or built index is left alone. Views stay usable
// afterwards.
void releaseTextIndexPages(const TextIndex& index) {
    // The mapping is private and never written: dropped pages come back
    // from the file as they were.
    if (index.mapped != nullptr)
        ::madvise(const_cast<void*>(index.mapped), index.mappedSize, MADV_DONTNEED);
}

// Decodes record i, then checks that its state lies inside the states area and that the record and
// state hash match. out may be partly filled even when false is returned.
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

// Returns the whole ReaderCheckpoint, state included; the state slice was already bounds-checked
// by indexCheckpointAt, and it must decode to exactly its length.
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
    // storage is set only for a loaded index, whose words live in wordTable; a built index keeps
    // them in words.
    return index.storage ? index.wordEntries.size() : index.words.size();
}

// For a loaded index the entry is decoded again on each call and its forms copied into out; the
// postings byte size and count are cut to 32 bits.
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

// w must be below indexWordCount(index) and which a valid form number. For a loaded index text
// points into the index's storage.
bool indexWordForm(const TextIndex& index, std::size_t w, int which, std::string_view& text) {
    if (!index.storage) {
        text = index.words[w].forms[which];
        return true;
    }
    // Read in place from the mapped word table.
    if (index.wordEntries[w] > index.wordTable.size()) return false;
    Reader r(index.wordTable.substr(index.wordEntries[w]));
    // Steps over the earlier forms so text is left on form which.
    for (int f = 0; f <= which; ++f) text = r.view();
    return r.ok();
}

// Slices the word's postings from the area after checking the range, then decodes them.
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

// Postings are delta-coded ascending block numbers. Only the first delta may be 0, so blocks
// strictly increase, and each must be below blockCount. Example: bytes 02 03 01 give blocks 2, 5,
// 6.
bool decodePostings(const IndexWord& word, std::string_view bytes, std::size_t blockCount,
                    std::vector<uint32_t>& blocks) {
    blocks.clear();
    if (bytes.size() != word.postingsBytes || hashBytes(bytes) != word.postingsHash) return false;
    // Every varint takes at least one byte, so a count above the byte size cannot decode.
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
    // All bytes must be used; extra bytes after the last delta count as damage.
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
    // When a piece would overflow the buffer, the buffer is flushed first; pieces of 1 MiB or more
    // then go straight to the file. Once ok is false, later writes are skipped.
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

// Stale if the identity hash, the file count or any file's stamp no longer matches.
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

// Must stay the same hash as sampleBefore, so samples taken from memory during a build match those
// read from disk.
uint64_t checkpointSampleOf(std::string_view bytes) {
    return hashBytes(bytes);
}

uint64_t checkpointSample(std::FILE* file, int64_t offset) {
    // A few bytes at a time through the descriptor: a stream would fill its
    // buffer, and seek, at every checkpoint of the build.
    return sampleBefore(fileno(file), offset);
}
// The bytes before every place a plan starts from must be those the index
// saw there; each file is opened once for all its samples.
bool indexSamplesHold(const ReaderJumps& jumps, const ReaderFiles& files) {
    int openFile = -1;
    int fd = -1;
    bool sampled = true;
    for (const ReaderJumps::Range& range : jumps.ranges) {
        const ReaderCheckpoint& start = range.start;
        if (start.line == 0) continue;  // the start of the run
        // A start in a file beyond the list cannot be checked and fails the whole plan.
        if (static_cast<std::size_t>(start.file) >= files.files.size()) {
            sampled = false;
            break;
        }
        // Consecutive ranges in the same file reuse the open descriptor; a failed open leaves fd
        // at -1, which fails the check below.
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

}  // namespace vrb
