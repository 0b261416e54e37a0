// A large text is read in two parts at once and the parts' words put
// together. Wherever the second part begins, the result must be that of one
// reading: the vocabulary with its order, frequencies, first spellings,
// counts and tallies, what the host was told, and the positional index made
// beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "index/index_builder.h"
#include "index/text_index.h"
#include "project/project.h"
#include "random_projects.h"
#include "vocabulary/vocabulary_build.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using namespace random_projects;

// Fixture that reads the same paths twice, once whole and once with a split point, and checks that
// the split reading matches the whole one in every result it reports.
class SplitScanTest : public RandomProjectTest {
  protected:
    // One reading's build result kept with the TextIndex it fills, so the index can still be
    // serialized after read() returns.
    struct Reading {
        Build build;
        TextIndex index;
    };

    // The options are taken by value, so pointing options.index at the local maker never reaches
    // the caller's options. The pointer is only valid while build() runs.
    void read(Reading& r, const ScanningRules& rules, const std::vector<std::string>& paths,
              VocabularyBuildOptions options, bool withIndex) {
        // The maker is handed r.index, the index that expectSame later serializes and compares.
        ProjectIndexMaker maker(r.index, std::string());
        if (withIndex) options.index = &maker;
        build(r.build, rules, paths, options);
    }

    // `where` labels every failure with the seed or case and the split point. The host's progress
    // labels are only compared for joined readings, and the index fields only when an index was
    // made.
    static void expectSame(const Reading& split, const Reading& whole, bool withIndex,
                           const std::string& where) {
        const Build& s = split.build;
        const Build& w = whole.build;
        const Vocabulary& a = s.project.vocabulary;
        const Vocabulary& b = w.project.vocabulary;
        // An ASSERT in this helper returns only from the helper, so the caller goes on to the next
        // split point.
        ASSERT_TRUE(s.result.ok) << where;
        expectSameVocabulary(a, b, where);
        EXPECT_EQ(s.project.rules.refsused, w.project.rules.refsused) << where;
        EXPECT_EQ(s.result.summary, w.result.summary) << where;
        EXPECT_EQ(s.result.referenceLetters, w.result.referenceLetters) << where;
        EXPECT_EQ(s.host.messages, w.host.messages) << where;
        // A part that could not be joined may have shown its files already.
        if (s.result.readInTwoParts) {
            EXPECT_EQ(s.host.progressLabels, w.host.progressLabels) << where;
        }
        if (withIndex) {
            EXPECT_EQ(s.result.indexBuilt, w.result.indexBuilt) << where;
            EXPECT_EQ(s.result.indexShared, w.result.indexShared) << where;
            // Serialized indexes are compared with EXPECT_TRUE, so a mismatch prints the short
            // label rather than both serializations.
            EXPECT_TRUE(serializeTextIndex(split.index) == serializeTextIndex(whole.index))
                << where << ": the index differs";
        }
    }

    // The error_code overload of file_size does not throw and clears `error` on success. A missing
    // path or a folder sets it and is left out, so the total counts only the bytes of regular
    // files.
    static int64_t totalBytes(const std::vector<std::string>& paths) {
        int64_t total = 0;
        std::error_code error;
        for (const std::string& path : paths) {
            const auto size = fs::file_size(path, error);
            if (!error) total += static_cast<int64_t>(size);
        }
        return total;
    }

    // Binary mode writes the bytes unchanged, with no newline translation. The temporary stream is
    // closed at the end of the statement, before the path is returned.
    std::string writeFile(const std::string& name, const std::string& text) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// 40 seeds with 11 split points each give 440 split readings. About half of them must end up read
// in two parts.
TEST_F(SplitScanTest, RandomProjectsSplitAnywhereGiveTheResultOfOneReading) {
    const int64_t blockSizes[] = {1, 16, 64, 300};
    int joined = 0;
    int joinedWithIndex = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        ScanningRules rules;
        setAlphabet(rules, seed % 2 == 0, chance(rng, 0.5));
        std::vector<std::string> paths = writeFiles(gen);
        // About 30% of the seeds also get a path that yields no text.
        if (chance(rng, 0.3)) {
            // A file that cannot be opened, or a folder, among the others.
            const std::string odd =
                chance(rng, 0.5) ? (dir_ / "missing.txt").string() : dir_.string();
            paths.insert(paths.begin() + uniform(rng, 0, static_cast<int>(paths.size())), odd);
        }
        VocabularyBuildOptions options;
        // In about 20% of the seeds a small limit forces truncation, so the joined words must be
        // cut at the same word as a whole reading.
        options.limit = chance(rng, 0.2) ? uniform(rng, 1, 30) : kVocabularyLimit;
        options.transcodeCodePage = chance(rng, 0.2) ? 1252 : 0;
        // The block size follows seed % 4, while the index is only made on odd seeds. Indexed
        // readings therefore use 16 or 300 bytes, and the others use 1 or 64.
        options.indexBlockBytes = blockSizes[seed % 4];
        const bool withIndex = seed % 2 == 1;

        // The whole reading is the reference. It must succeed before any split reading is compared
        // with it.
        Reading whole;
        options.split = false;
        read(whole, rules, paths, options, withIndex);
        ASSERT_TRUE(whole.build.result.ok);

        // Split points all over the text, the first and the last byte too.
        options.split = true;
        options.splitBytes = 0;
        const int64_t total = totalBytes(paths);
        for (int k = 0; k <= 10; ++k) {
            // With total bytes T, k = 0 gives 0, k = 10 gives T - 1, and k = 1..9 draw random
            // offsets.
            options.splitAt = k == 0    ? 0
                              : k == 10 ? total - 1
                                        : uniform(rng, 0, static_cast<int>(total));
            Reading split;
            read(split, rules, paths, options, withIndex);
            const std::string where = "seed " + std::to_string(seed) + ", split at " +
                                      std::to_string(options.splitAt) + " of " +
                                      std::to_string(total);
            expectSame(split, whole, withIndex, where);
            if (split.build.result.readInTwoParts) {
                ++joined;
                if (withIndex && split.build.result.indexShared) ++joinedWithIndex;
            }
        }
    }
    // Readings that were never split would prove nothing.
    EXPECT_GT(joined, 200);
    // The index is made on the 20 odd seeds, which gives 220 indexed split readings. More than 80
    // of them must share the index.
    EXPECT_GT(joinedWithIndex, 80);
}

// What stands before the split line decides whether the parts are joined;
// joined or not, the result is that of one reading.
TEST_F(SplitScanTest, TheTextAtTheSplitDecidesWhetherThePartsAreJoined) {
    // Repeats one line `count` times, each ending in "\n".
    auto lines = [](const std::string& line, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += line + "\n";
        return text;
    };
    // Both blocks are plain ASCII, and the `after` block carries a closed reference `<V 2>`.
    const std::string before = lines("In the beginning God created the heaven and the earth.", 40);
    const std::string after =
        lines("And the earth was without form, and void; <V 2> and darkness", 40);
    // A little-endian UTF-16 copy of `after`: the FF FE mark, then each ASCII byte followed by a
    // zero byte. Its size is 2 + 2 × after.size().
    std::string wide = "\xFF\xFE";
    for (const char c : after) wide += std::string(1, c) + '\0';
    struct Case {
        const char* what;
        std::vector<std::string> texts;  // the files
        std::string splitLine;           // the split is near its first occurrence
        int64_t past;                    // bytes after that
        int64_t limit;
        int transcode;
        bool joined;
    };
    // Each case gives its files, where the split falls, the limit, the transcoding code page and
    // whether the two parts must be joined.
    const Case cases[] = {
        {"a plain line before it", {before + after}, after, 0, kVocabularyLimit, 0, true},
        {"a word joined by an end hyphen across it",
         {before + "the con-\ncern of all\n" + after},
         "cern of all\n",
         0,
         kVocabularyLimit,
         0,
         false},
        {"the same with the end-of-line marker",
         {before + "the con-/\ncern of all\n" + after},
         "cern of all\n",
         0,
         kVocabularyLimit,
         0,
         false},
        {"a comment left open before it",
         {before + "void (( a comment\n" + after},
         after,
         0,
         kVocabularyLimit,
         0,
         true},
        {"a join marker before it",
         {before + "the word+ hidden\n" + after},
         after,
         0,
         kVocabularyLimit,
         0,
         true},
        {"an unclosed reference before it",
         {before + "<B Genesis\n" + after},
         after,
         0,
         kVocabularyLimit,
         0,
         true},
        {"an empty line with CR LF before it",
         {before + "\r\n" + after},
         after,
         0,
         kVocabularyLimit,
         0,
         true},
        {"CR CR LF before it: the CR read ahead begins a line",
         {before + "void\r\r\n" + after},
         "\r\r\n",
         2,
         kVocabularyLimit,
         0,
         false},
        {"a lone CR before it: not inside the file",
         {before + "\r" + after},
         after,
         0,
         kVocabularyLimit,
         0,
         false},
        {"inside a UTF-16 file: at its start",
         {before, wide, after},
         wide,
         static_cast<int64_t>(wide.size() / 2),
         kVocabularyLimit,
         0,
         true},
        {"inside a UTF-16 file alone: nowhere",
         {wide},
         wide,
         static_cast<int64_t>(wide.size() / 2),
         kVocabularyLimit,
         0,
         false},
        {"with transcoding, only between files",
         {before, before + after, after},
         after,
         0,
         kVocabularyLimit,
         1252,
         true},
        {"the words together pass the limit", {before + after}, after, 0, 12, 0, false},
        {"the words together just keep to the limit", {before + after}, after, 0, 13, 0, true},
    };
    // The texts go to files t0.txt, t1.txt and so on, overwriting the previous case's files. `all`
    // concatenates them, so an offset in `all` is the split offset counted across the files in
    // order.
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        std::string all;
        for (const std::string& text : c.texts) {
            paths.push_back(writeFile("t" + std::to_string(paths.size()) + ".txt", text));
            all += text;
        }
        ScanningRules rules;
        setAlphabet(rules, false, true);
        VocabularyBuildOptions options;
        options.limit = c.limit;
        options.transcodeCodePage = c.transcode;
        // A one-byte block size is used for every case.
        options.indexBlockBytes = 1;
        // Each case is read both without and with the index, and each time a fresh whole reading
        // is taken.
        for (const bool withIndex : {false, true}) {
            Reading whole, split;
            options.split = false;
            read(whole, rules, paths, options, withIndex);
            options.split = true;
            options.splitBytes = 0;
            // The offset is the first occurrence of splitLine plus `past`. For CR CR LF, past = 2
            // puts the split on the LF. For the UTF-16 cases, half of wide's size puts it in the
            // middle of that file.
            options.splitAt = static_cast<int64_t>(all.find(c.splitLine)) + c.past;
            read(split, rules, paths, options, withIndex);
            const std::string where = std::string(c.what) + (withIndex ? ", with index" : "");
            // Whether the parts were joined is checked first, then that the result is the same
            // either way.
            EXPECT_EQ(split.build.result.readInTwoParts, c.joined) << where;
            expectSame(split, whole, withIndex, where);
        }
    }
}

}  // namespace
}  // namespace vrb
