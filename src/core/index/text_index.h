// The positional index of a project: where each word of the text stands,
// by blocks of lines, and the concordance reader's state at the start of
// every block. It lives in a file beside the project file (P.vrb has
// P.vrbi); the vocabulary build makes it and the next save of the project
// writes it (Workbench). A concordance run that
// finds it valid for its files and scanning rules reads only the blocks
// that can hold a key (plus the lines their context needs) and writes the
// same results as a scan of all the text.
//
// The words are those the concordance reader delivers (maximal runs of
// letter tokens), not the vocabulary's keys, so that a word a run may match
// is never missing; each is stored in the three comparison forms a run can
// use (exact, small forms, small forms with variants spelled as their
// partner).
//
// An index is only ever trusted after validateTextIndex: the identity of
// the scanner, rules and file list it was made with, and for every file its
// size, modification time and samples of its content. Whatever is damaged,
// truncated, of another version or out of date makes the run read all the
// text instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/keys.h"
#include "reading/concordance_reader.h"
#include "scan/scanner_generator.h"
#include "scan/scanning_rules.h"
#include "select/filter_table.h"

namespace vrb {

// The stretch of text a block stands for: a block begins at the first line
// that starts in a new stretch of this many bytes of its file and that the
// reader can start from, so blocks average about this size. A run reads the
// blocks of its hits and the block before each for the left context: smaller
// blocks read less text per hit but make the index larger (on a 44 MB text,
// 4 KB blocks: 4.3 MB of index; 2 KB: 5.9 MB and a sixth fewer instructions
// for a key on 3,000 lines; 1 KB: 8.2 MB and a quarter fewer).
inline constexpr int64_t kIndexBlockBytes = 2048;

// What a run needs to know of a text file to be sure it has not changed.
struct IndexedFile {
    int64_t size = -1;     // -1: the file could not be read
    int64_t modified = 0;  // modification time, in the file system's ticks
    uint64_t head = 0;     // hash of its first bytes
    uint64_t tail = 0;     // hash of its last bytes
};

// The comparison forms of a word, as MatchingForm spells them.
enum IndexForm : int { kFormExact = 0, kFormSmall = 1, kFormVariants = 2 };

struct IndexWord {
    std::string forms[3];
    // Its blocks, ascending, delta-coded in the postings area.
    uint64_t postingsOffset = 0;
    uint32_t postingsBytes = 0;
    uint32_t postingsCount = 0;
    uint64_t postingsHash = 0;
};

// Where a block begins. The rest of the reader's state there (comment and
// references) is kept apart and read only for the blocks a run starts from.
struct IndexCheckpoint {
    int32_t file = 0;
    int32_t line = 0;
    int64_t offset = 0;
    int64_t slots = 0;
    uint64_t sample = 0;
    uint32_t changedBefore = 0;      // reference letters changed in the block before
    uint32_t changedOnceBefore = 0;  // of those, the letters that changed only once
};

// An index while it is built, and as a run reads it. A loaded index keeps
// the file mapped and reads checkpoints and postings from it on demand, so
// that a run touches little more of it than its keys need.
struct TextIndex {
    uint64_t identity = 0;
    std::vector<IndexedFile> files;
    std::vector<IndexWord> words;
    // The state after the last file.
    ReaderCheckpoint end;

    // Built: the checkpoint records and their states as they are written
    // (block b starts at checkpoint b; checkpoint 0 is the start of the
    // run; see addIndexCheckpoint), and the postings area: its pieces one
    // after another (each word's postings are one piece, not copied into
    // one string).
    std::size_t builtCount = 0;
    std::string builtRecords;
    std::string builtStates;
    std::vector<std::string> builtPostings;
    uint64_t builtPostingsSize = 0;  // of all pieces

    // Loaded: the bytes of the file and the areas within them. The word
    // table stays in its bytes (words is empty): wordEntries holds where
    // each word's entry begins in wordTable, and indexWordAt reads one.
    std::shared_ptr<const void> storage;
    std::string_view wordTable;
    std::vector<uint32_t> wordEntries;
    std::size_t blockCount = 0;
    std::string_view records;  // blockCount fixed-size checkpoint records
    std::string_view states;   // their reference states
    std::string_view postingsArea;
    // Of a mapped index: the mapping (see releaseTextIndexPages).
    const void* mapped = nullptr;
    std::size_t mappedSize = 0;
};

enum class IndexStatus {
    Ok,
    Missing,  // no index file
    Damaged,  // truncated, a checksum fails, or nonsense inside
    Version,  // another format
    Stale,    // another scanner, other rules or files, or a text changed
};

// The words of an index, built or loaded, and word w of them; false when
// its entry is damaged.
std::size_t indexWordCount(const TextIndex& index);
bool indexWordAt(const TextIndex& index, std::size_t w, IndexWord& out);

// Adds the reader's state at c as the next checkpoint of a built index.
void addIndexCheckpoint(TextIndex& index, const ReaderCheckpoint& c);

// Of a loaded index: where block i begins, and the whole state there;
// false when the record is damaged.
bool indexCheckpointAt(const TextIndex& index, std::size_t i, IndexCheckpoint& out);
bool indexCheckpoint(const TextIndex& index, std::size_t i, ReaderCheckpoint& out);

// The hash the index uses for its checksums.
uint64_t indexHash(std::string_view bytes);

// What a run says in its progress label when it reads all the text
// because the index cannot be used ("" for a missing index).
std::string indexFallbackNote(IndexStatus status);

// The file name of a project's index: the project path with "i" added.
std::string textIndexPath(const std::string& projectPath);

// The identity of what an index depends on besides the texts' contents.
uint64_t textIndexIdentity(const Scanner& scanner, const ScanningRules& rules,
                           const ReaderFiles& files);

// Size, time and samples of one file (size -1 when it cannot be read).
IndexedFile stampIndexedFile(const std::string& path);

// A built index as bytes, and bytes as a loaded index (keeping a copy).
std::string serializeTextIndex(const TextIndex& index);
IndexStatus parseTextIndex(std::string_view data, TextIndex& index);
// The blocks of one word from its postings bytes; false when they are
// damaged (a checksum or a block number out of range).
bool decodePostings(const IndexWord& word, std::string_view bytes, std::size_t blockCount,
                    std::vector<uint32_t>& blocks);

// Writes by replacement (a temporary file made exclusively, renamed over
// path; host, when given, hears of it); false when it could not be written.
bool writeTextIndex(const std::string& path, const TextIndex& index, Host* host = nullptr);
// Maps the index at path; only its head is read and checked here.
IndexStatus loadTextIndex(const std::string& path, TextIndex& index);
// Lets go of the pages of a mapped index that the process has read: a run
// reads the index only while it plans, and without this the pages stay
// counted in its memory to its end (a large file's pages are mapped many at
// a time). They are read again from the file when next needed.
void releaseTextIndexPages(const TextIndex& index);
// Form which (IndexForm) of word w, without copying it; false when its
// entry cannot be read.
bool indexWordForm(const TextIndex& index, std::size_t w, int which, std::string_view& text);
// The blocks of word w (see indexWordAt) of a loaded index.
bool readPostings(const TextIndex& index, std::size_t w, std::vector<uint32_t>& blocks);

// Ok when index belongs to these files and rules as they are now.
IndexStatus validateTextIndex(const TextIndex& index, const Scanner& scanner,
                              const ScanningRules& rules, const ReaderFiles& files);

// The hash of the bytes just before offset in file (ReaderCheckpoint::sample).
uint64_t checkpointSample(std::FILE* file, int64_t offset);
// The same from the bytes themselves: those before offset, at most
// kCheckpointSampleBytes of them (fewer only at the start of the file).
inline constexpr std::size_t kCheckpointSampleBytes = 16;
uint64_t checkpointSampleOf(std::string_view bytes);
// True when the bytes before every place jumps start from are those the
// index saw there (each file is opened once for all its samples).
bool indexSamplesHold(const ReaderJumps& jumps, const ReaderFiles& files);

}  // namespace vrb
