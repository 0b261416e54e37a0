// Build Vocabulary: reads every file of a project with a freshly generated
// scanner and collects the distinct words in collation order with their
// frequencies, together with the project's counts, the character
// distribution, the first letters of words and the reference letters in use.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/index_maker.h"
#include "scan/scanner_generator.h"

namespace vrb {

// Distinct words kept at most; further new words are counted in wordcount
// but not stored.
inline constexpr int64_t kVocabularyLimit = 50000000;

// Texts smaller than this are read in one part: a second thread would not pay.
inline constexpr int64_t kSplitBytes = 1 << 20;
// The same while the index is made: its scan is a third busy thread on the
// two cores this is tuned for, and the split paid only on larger texts
// (measured with the index: slower on 4.4 MB, even on 15 MB, 11% faster on
// 43 MB).
inline constexpr int64_t kSplitBytesWithIndex = 24 << 20;

struct VocabularyBuildOptions {
    int64_t limit = kVocabularyLimit;  // tests use a small limit
    // The code page UTF-8 and UTF-16 texts are transcoded into (the
    // Transcode option), or 0 for none. A file with characters the code
    // page lacks shows "<path>: <n> characters not in code page <cp> were
    // read as ?" when it has been read.
    int transcodeCodePage = 0;
    // When set, the positional index of the files is made by this scan on
    // a second thread while the words are collected.
    IndexMaker* index = nullptr;
    // Lines of plain characters are cut into words straight from their
    // characters (WordBuilder::setPlainLines); off reads every line through
    // the symbol reader, with the same result. For cross-checks and benchmarks.
    bool plainLines = true;
    // The words of the lines the index scan passes over are posted by this
    // build (with plainLines); off, the index scan cuts every line itself.
    // For cross-checks and benchmarks.
    bool sharedPostings = true;
    // The stretch of text the index's blocks begin in: kIndexBlockBytes
    // (tests use small ones).
    int64_t indexBlockBytes = 2048;
    // A large text is read in two parts at once, the second on a thread of
    // its own, and the words of both put together, with the same result as
    // one reading (which it falls back to when the parts cannot be joined).
    // Off reads it in one part. For cross-checks and benchmarks.
    bool split = true;
    // The least bytes of text (all files together) that are read in two
    // parts; -1 for kSplitBytes, or kSplitBytesWithIndex when the index is
    // made.
    int64_t splitBytes = -1;
    // Where the second part begins: the first line that begins in a new
    // stretch of indexBlockBytes at or after this byte of the files' text
    // taken as one, or the start of a file near it; -1 for the middle.
    int64_t splitAt = -1;
};

struct VocabularyBuildResult {
    // False when the scanner could not be generated or loaded (the host has
    // shown why); the vocabulary is then left empty and not built.
    bool ok = false;
    bool truncated = false;
    // The keyword summary: "%d words: " (">%d words: " when truncated) and
    // the first three words each followed by ","; "No words selected".
    std::string summary;
    // The bytes whose rules.refsused entry is set, ascending: the text of the
    // concordance page's "Reference" field.
    std::string referenceLetters;
    // options.index made an index of these files.
    bool indexBuilt = false;
    // The index took the words of the lines it passes over from this
    // build (see VocabularyBuildOptions::sharedPostings).
    bool indexShared = false;
    // The text was read in two parts (see VocabularyBuildOptions::split).
    bool readInTwoParts = false;
};

// Builds project.vocabulary from project.files and project.rules.
//
// The scanner is generated into scanner and loaded into automaton; both stay
// for later readers. Every file is read line by line; a file name that is
// empty, holds a NUL byte, or names something that exists but is no regular
// file (a folder, a device) is reported as "BAD File %d/%d %s" in the
// progress label and skipped; a file that cannot be opened is reported by the
// text reader ("Cannot open file %s") and skipped; the other files are read.
// Progress: "File %d/%d %s" (name without folder) and a gauge 0..kGaugeRange
// updated every 200 words; the host may run events between files and every
// 500 lines; the busy cursor is on throughout.
//
// Afterwards the vocabulary holds the distinct words in ascending key order
// (a word keeps the spelling of its first occurrence), frequencies, positions
// 0..n-1, selected flags 1, the keyword selection of every word, the counts,
// distribution, firstLetters and refsused, built = true. The reference
// letters met in the text are also marked in project.rules.refsused. More
// than options.limit distinct words shows "Vocabulary exceeds %ld words -
// truncated" once at the end; the surplus words are still counted.
// Counts that would pass the int32 range stay at its maximum.
//
// A large text (VocabularyBuildOptions::splitBytes) is read in two parts at
// once (see VocabularyBuildOptions::split): the calling thread reads up to a line
// start near the middle and is the only one to talk to host; the second
// part's messages are shown after the first part's, in file order, and
// while the calling thread waits for it, it shows the second part's files
// and gauge and lets the host run events. project and scanner must not
// change until the build returns.
VocabularyBuildResult buildVocabulary(Project& project, Scanner& scanner, Automaton& automaton,
                                      Host& host, const VocabularyBuildOptions& options = {});

}  // namespace vrb
