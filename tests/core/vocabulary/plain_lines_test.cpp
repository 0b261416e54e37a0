// The vocabulary build cuts lines of plain characters into words without the
// symbol reader. Over random projects full of what makes a line not plain
// (comments, references, joins, end hyphens, end-of-line markers, digraphs,
// NULs, overlong lines, UTF-16) it must give exactly what reading every line
// through the symbol reader gives: words, order, frequencies, first
// spellings, counts, tallies and what the host was told.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "index/index_builder.h"
#include "index/text_index.h"
#include "project/project.h"
#include "random_projects.h"
#include "vocabulary/vocabulary_build.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;
using namespace random_projects;

class PlainLinesTest : public RandomProjectTest {};

TEST_F(PlainLinesTest, RandomProjectsGiveTheSameVocabularyAsTheSymbolReader) {
    int plainWords = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        ScanningRules rules;
        setAlphabet(rules, seed % 2 == 0, chance(rng, 0.5));
        const std::vector<std::string> paths = writeFiles(gen);
        const int64_t limit = chance(rng, 0.2) ? uniform(rng, 1, 30) : kVocabularyLimit;

        Build plain, serial;
        build(plain, rules, paths, true, limit);
        build(serial, rules, paths, false, limit);
        const std::string where = "seed " + std::to_string(seed);
        const Vocabulary& p = plain.project.vocabulary;
        const Vocabulary& s = serial.project.vocabulary;
        ASSERT_TRUE(plain.result.ok) << where;
        expectSameVocabulary(p, s, where);
        EXPECT_EQ(plain.project.rules.refsused, serial.project.rules.refsused) << where;
        EXPECT_EQ(plain.result.summary, serial.result.summary) << where;
        EXPECT_EQ(plain.host.messages, serial.host.messages) << where;
        EXPECT_EQ(plain.host.progressLabels, serial.host.progressLabels) << where;
        EXPECT_EQ(plain.host.gauges, serial.host.gauges) << where;
        EXPECT_EQ(plain.host.yields, serial.host.yields) << where;
        plainWords += p.wordcount;
    }
    // Equal empty vocabularies would prove nothing.
    EXPECT_GT(plainWords, 10000);
}

// The positional index made beside the vocabulary build, which takes the
// words of the lines the index scan passes over from the build's plain
// lines, must hold every word where the index scan made alone (cutting
// every line itself) holds it: the same blocks, and for each word at least
// its blocks. Small blocks put block bounds all over the random projects.
TEST_F(PlainLinesTest, TheIndexBesideTheBuildHoldsEveryWordOfTheIndexScan) {
    using Forms = std::array<std::string, 3>;
    // A loaded index's words: by their forms, the union of their blocks.
    auto blocksByForms = [](const TextIndex& index, std::map<Forms, std::set<uint32_t>>& out) {
        for (std::size_t w = 0; w < indexWordCount(index); ++w) {
            IndexWord word;
            std::vector<uint32_t> blocks;
            ASSERT_TRUE(indexWordAt(index, w, word));
            ASSERT_TRUE(readPostings(index, w, blocks));
            std::set<uint32_t>& all = out[Forms{word.forms[0], word.forms[1], word.forms[2]}];
            all.insert(blocks.begin(), blocks.end());
        }
    };
    auto load = [](const TextIndex& built, TextIndex& loaded) {
        ASSERT_EQ(parseTextIndex(serializeTextIndex(built), loaded), IndexStatus::Ok);
    };
    const int64_t blockSizes[] = {1, 16, 64, 300, 2048};
    int shared = 0;
    int sharedWords = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        ProjectGenerator gen(seed);
        Rng& rng = gen.rng();
        ScanningRules rules;
        setAlphabet(rules, seed % 2 == 0, chance(rng, 0.5));
        const std::vector<std::string> paths = writeFiles(gen);
        const std::string where = "seed " + std::to_string(seed);
        const int64_t blockBytes = blockSizes[seed % 5];

        Project project;
        project.rules = rules;
        project.files = paths;
        Scanner scanner;
        Automaton automaton;
        RecordingHost host;
        TextIndex beside;
        VocabularyBuildOptions options;
        ProjectIndexMaker maker(beside, std::string());
        options.index = &maker;
        options.indexBlockBytes = blockBytes;
        options.limit = chance(rng, 0.2) ? uniform(rng, 1, 30) : kVocabularyLimit;
        const VocabularyBuildResult result =
            buildVocabulary(project, scanner, automaton, host, options);
        ASSERT_TRUE(result.ok) << where;
        if (!result.indexBuilt) continue;  // the first file is empty or missing
        if (result.indexShared) ++shared;

        // The vocabulary is that of a build without an index.
        Build alone;
        build(alone, rules, paths, true, options.limit);
        EXPECT_EQ(project.vocabulary.words, alone.project.vocabulary.words) << where;
        EXPECT_EQ(project.vocabulary.frequencies, alone.project.vocabulary.frequencies) << where;
        EXPECT_EQ(host.messages, alone.host.messages) << where;

        ReaderFiles files;
        files.files = paths;
        TextIndex scanned;
        ASSERT_TRUE(buildTextIndex(scanner, project.rules, files, scanned, nullptr, blockBytes))
            << where;
        TextIndex a, b;
        load(beside, a);
        load(scanned, b);
        ASSERT_EQ(a.blockCount, b.blockCount) << where;
        for (std::size_t i = 0; i < a.blockCount; ++i) {
            ReaderCheckpoint x, y;
            ASSERT_TRUE(indexCheckpoint(a, i, x) && indexCheckpoint(b, i, y)) << where;
            EXPECT_EQ(std::tie(x.file, x.offset, x.line, x.slots, x.inComment),
                      std::tie(y.file, y.offset, y.line, y.slots, y.inComment))
                << where << " block " << i;
        }
        std::map<Forms, std::set<uint32_t>> got, want;
        blocksByForms(a, got);
        blocksByForms(b, want);
        for (const auto& [forms, blocks] : want) {
            const std::set<uint32_t>& have = got[forms];
            for (const uint32_t block : blocks) {
                EXPECT_TRUE(have.count(block) != 0)
                    << where << ": \"" << forms[0] << "\" is missing from block " << block;
            }
        }
        if (result.indexShared) sharedWords += static_cast<int>(want.size());
    }
    // Most builds took the words of plain lines from the vocabulary scan;
    // a build that fell back to the index scan alone would prove nothing.
    EXPECT_GT(shared, 30);
    EXPECT_GT(sharedWords, 300);
}

// Thousands of distinct words, a few of them very frequent, of lengths on
// both sides of what the word tables keep in a slot: every count must match
// an independent count, read either way.
TEST_F(PlainLinesTest, ManyDistinctWordsAreCountedExactly) {
    Rng rng(11);
    std::vector<std::string> words;
    for (int i = 0; i < 6000; ++i) {
        std::string w;
        const int length = uniform(rng, 1, 22);
        for (int j = 0; j < length; ++j) w += static_cast<char>('a' + uniform(rng, 0, 25));
        words.push_back(w);
    }
    std::map<std::string, int> expected;
    std::string text;
    int lineWords = 0;
    for (int i = 0; i < 120000; ++i) {
        // A skewed choice: the first words of the list come far more often.
        const int pickAt = uniform(rng, 0, 1) == 0 ? uniform(rng, 0, 30) : uniform(rng, 0, 5999);
        std::string w = words[static_cast<std::size_t>(pickAt)];
        ++expected[w];
        if (chance(rng, 0.3)) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        text += w;
        text += chance(rng, 0.05) ? " <V 3> " : " ";
        if (++lineWords == 12) {
            text += "\n";
            lineWords = 0;
        }
    }
    const std::string path = (dir_ / "many.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    ScanningRules rules;
    setAlphabet(rules, false, true);
    for (const bool plainLines : {true, false}) {
        Build b;
        build(b, rules, {path}, plainLines, kVocabularyLimit);
        std::map<std::string, int> got;
        const Vocabulary& v = b.project.vocabulary;
        for (std::size_t i = 0; i < v.size(); ++i) got[v.words[i]] = v.frequencies[i];
        EXPECT_EQ(got, expected) << "plain lines " << plainLines;
        EXPECT_EQ(v.wordcount, 120000) << "plain lines " << plainLines;
    }
}

}  // namespace
}  // namespace vrb
