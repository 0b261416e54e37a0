// Random projects for the cross-checks of the vocabulary build: files full
// of what makes reading a line special (comments, references, joins, end
// hyphens, end-of-line markers, digraphs, NULs, overlong lines, UTF-16),
// and a fixture that writes them into a folder of its own and builds them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "project/project.h"
#include "vocabulary/vocabulary_build.h"
#include "support/recording_host.h"

namespace vrb::random_projects {

namespace fs = std::filesystem;
using Rng = std::mt19937;
using vrb::testing::RecordingHost;

inline int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
inline bool chance(Rng& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}
template <typename T>
const T& pick(Rng& rng, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(items.size()) - 1))];
}

// The plain Roman alphabet, or a rich one: a variant of O (coding 2), the
// digraph CH, an apostrophe that adds nothing (0), and letters of classes 3
// (=), 4 (~), 5 (@) and 6 (%).
inline void setAlphabet(ScanningRules& r, bool rich, bool merge) {
    if (rich) {
        r.capital = "ABCDEFGHIJKLMNO\xD6PQRSTUVWXYZCH'@=~%";
        r.smaller = "abcdefghijklmno\xF6pqrstuvwxyzch'@=~%";
        r.codings = std::string(15, '1') + "2" + std::string(11, '1') + "1^05346";
    } else {
        r.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        r.smaller = "abcdefghijklmnopqrstuvwxyz";
        r.codings = std::string(26, '1');
    }
    r.mergecapitals = merge;
    r.references = true;
    r.refbegin = "<";
    r.refend = ">";
    r.comments = true;
    r.eol = "/";
    r.join = "+";
    r.endhyphen = "-";
}

inline const std::vector<std::string> kWords = {
    "love", "Love", "LOVE",  "loved", "the",   "The",     "THE",       "heaven",   "earth",
    "and",  "was",  "dark",  "chaos", "CHaos", "l\xF6ve", "L\xD6VE",   "lo've",    "'tis",
    "x@y",  "@at",  "ab~cd", "e=f",   "%",     "a%b",     "firmament", "Firmament"};
inline const std::vector<std::string> kPunctuation = {",", ".",  ";", ":", "!",
                                                      "?", "\"", "(", ")", "#"};
inline const std::vector<std::string> kReferences = {"<B Gen>", "<C 12>", "<V 3>", "<x 1>", "<>",
                                                     "< >",     "<1 x>",  "<Bx>",  "<<B x>"};

class ProjectGenerator {
  public:
    // Every third seed makes only plain lines but for a few, so that what
    // is seen on plain lines alone shows.
    explicit ProjectGenerator(unsigned seed) : rng_(seed), plain_(seed % 3 == 1) {}

    std::vector<std::string> files() {
        std::vector<std::string> out;
        const int count = uniform(rng_, 1, 4);
        for (int i = 0; i < count; ++i) out.push_back(file());
        return out;
    }

    Rng& rng() { return rng_; }

  private:
    std::string piece() {
        if (plain_ && uniform(rng_, 0, 99) < 97) {
            const int roll = uniform(rng_, 0, 9);
            return roll < 7   ? pick(rng_, kWords)
                   : roll < 8 ? pick(rng_, kReferences)
                              : pick(rng_, kPunctuation);
        }
        const int roll = uniform(rng_, 0, 99);
        if (roll < 60) return pick(rng_, kWords);
        if (roll < 70) return pick(rng_, kPunctuation);
        if (roll < 78) return pick(rng_, kReferences);
        if (roll < 80) {  // a reference inside a word
            const std::string w = pick(rng_, kWords);
            return w.substr(0, 1) + pick(rng_, kReferences) + w.substr(1);
        }
        if (roll < 82) return "/";
        if (roll < 84) return "+";
        if (roll < 86) return pick(rng_, kWords) + "-" + pick(rng_, kWords);
        if (roll < 88) return "((" + pick(rng_, kWords) + "))";
        if (roll < 89) return "((";  // open to the end of the line
        if (roll < 90) return "))";
        if (roll < 91) return std::string(1, '\0');
        if (roll < 93) return "\xE9t\xE9";  // bytes of no class
        return pick(rng_, kWords);
    }

    std::string line(int pieces) {
        std::string text;
        for (int i = 0; i < pieces; ++i) {
            if (i > 0) text += uniform(rng_, 0, 6) == 0 ? "" : " ";
            text += piece();
        }
        return text;
    }

    std::string file() {
        std::vector<std::string> lines;
        const int kind = uniform(rng_, 0, 9);
        const int count = kind == 0 ? 0 : kind == 1 ? 1 : uniform(rng_, 2, 80);
        for (int i = 0; i < count; ++i) {
            const int roll = uniform(rng_, 0, 99);
            if (roll < 55 || (plain_ && roll < 97)) {
                lines.push_back(line(uniform(rng_, 1, 12)));
            } else if (roll < 65) {
                lines.push_back("");
            } else if (roll < 75) {
                // A word broken at the line end by an end hyphen (with or
                // without the end-of-line marker) or a join marker.
                const std::string w = pick(rng_, kWords);
                const std::string mark = pick(rng_, std::vector<std::string>{"-", "-/", "+ x y"});
                lines.push_back(line(uniform(rng_, 0, 3)) + " " + w.substr(0, 1) + mark);
                lines.push_back(w.substr(1) + " " + line(uniform(rng_, 0, 3)));
            } else if (roll < 80) {
                lines.push_back(line(uniform(rng_, 1, 4)) + "/");
            } else if (roll < 83) {
                // Long lines, some beyond what the reader keeps of a line.
                std::string longLine;
                const int words = uniform(rng_, 100, 5000);
                for (int j = 0; j < words; ++j) longLine += pick(rng_, kWords) + " ";
                lines.push_back(longLine);
            } else {
                lines.push_back(pick(rng_, kReferences) + " " + line(uniform(rng_, 1, 8)));
            }
        }
        const int ends = uniform(rng_, 0, 2);  // LF, CR LF, CR
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 == lines.size() && chance(rng_, 0.3)) break;  // no last line end
            text += ends == 0 ? "\n" : ends == 1 ? "\r\n" : "\r";
        }
        if (chance(rng_, 0.15)) {
            // The same text in UTF-16 little-endian, each byte a character.
            std::string wide = "\xFF\xFE";
            for (const char c : text) {
                wide.push_back(c);
                wide.push_back(chance(rng_, 0.02) ? '\x01' : '\0');  // now and then above 255
            }
            return wide;
        }
        return text;
    }

    Rng rng_;
    bool plain_ = false;
};

class RandomProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of each test's own: test programs may run side by side.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("vrb_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Build {
        Project project;
        RecordingHost host;
        VocabularyBuildResult result;
    };

    void build(Build& b, const ScanningRules& rules, const std::vector<std::string>& paths,
               const VocabularyBuildOptions& options) {
        b.project.rules = rules;
        b.project.files = paths;
        Scanner scanner;
        Automaton automaton;
        b.result = buildVocabulary(b.project, scanner, automaton, b.host, options);
    }
    void build(Build& b, const ScanningRules& rules, const std::vector<std::string>& paths,
               bool plainLines, int64_t limit) {
        VocabularyBuildOptions options;
        options.plainLines = plainLines;
        options.limit = limit;
        build(b, rules, paths, options);
    }

    // The generator's files, written into the test's folder; their paths.
    std::vector<std::string> writeFiles(ProjectGenerator& gen) const {
        std::vector<std::string> paths;
        for (const std::string& text : gen.files()) {
            paths.push_back((dir_ / ("f" + std::to_string(paths.size()) + ".txt")).string());
            std::ofstream(paths.back(), std::ios::binary) << text;
        }
        return paths;
    }

    fs::path dir_;
};

// Two builds of one project give the same vocabulary, field by field.
inline void expectSameVocabulary(const Vocabulary& a, const Vocabulary& b,
                                 const std::string& where) {
    EXPECT_EQ(a.words, b.words) << where;
    EXPECT_EQ(a.frequencies, b.frequencies) << where;
    EXPECT_EQ(a.wordcount, b.wordcount) << where;
    EXPECT_EQ(a.vocabcount, b.vocabcount) << where;
    EXPECT_EQ(a.totallinecount, b.totallinecount) << where;
    EXPECT_EQ(a.totalline, b.totalline) << where;
    EXPECT_EQ(a.maxwordwidth, b.maxwordwidth) << where;
    EXPECT_EQ(a.maxdigits, b.maxdigits) << where;
    EXPECT_EQ(a.distribution, b.distribution) << where;
    EXPECT_EQ(a.firstLetters, b.firstLetters) << where;
    EXPECT_EQ(a.refsused, b.refsused) << where;
    EXPECT_EQ(a.truncated, b.truncated) << where;
}

}  // namespace vrb::random_projects
