// The symbol reader, the word builder and the vocabulary build, over small
// projects written to a temporary folder.
#include "vocabulary/vocabulary_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "project/project.h"
#include "scan/symbol_reader.h"
#include "scan/word_builder.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

ScanningRules romanRules(bool merge) {
    ScanningRules rules;
    rules.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    rules.smaller = "abcdefghijklmnopqrstuvwxyz";
    rules.codings = "11111111111111111111111111";
    rules.mergecapitals = merge;
    return rules;
}

class VocabularyBuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vrb_vocab_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Builds a project of the given texts (one file each) under rules.
    VocabularyBuildResult build(const ScanningRules& rules, const std::vector<std::string>& texts,
                                VocabularyBuildOptions options = {}) {
        project_ = Project{};
        project_.rules = rules;
        for (std::size_t i = 0; i < texts.size(); ++i)
            project_.files.push_back(writeFile("t" + std::to_string(i + 1) + ".txt", texts[i]));
        return buildVocabulary(project_, scanner_, automaton_, host_, options);
    }

    // word -> frequency of the last build.
    std::map<std::string, int> entries() const {
        std::map<std::string, int> m;
        const Vocabulary& v = project_.vocabulary;
        for (std::size_t i = 0; i < v.size(); ++i) m[v.words[i]] = v.frequencies[i];
        return m;
    }

    fs::path dir_;
    Project project_;
    Scanner scanner_;
    Automaton automaton_;
    RecordingHost host_;
};

TEST_F(VocabularyBuildTest, CapitalsSeparateGiveThreeEntriesMergedGiveOne) {
    build(romanRules(false), {"The the THE\n"});
    // Keys differ only in the case level, where a capital sorts first.
    EXPECT_EQ(project_.vocabulary.words, (std::vector<std::string>{"THE", "The", "the"}));
    EXPECT_EQ(project_.vocabulary.frequencies, (std::vector<int32_t>{1, 1, 1}));

    build(romanRules(true), {"The the THE\n"});
    EXPECT_EQ(project_.vocabulary.words, (std::vector<std::string>{"the"}));
    EXPECT_EQ(project_.vocabulary.frequencies, (std::vector<int32_t>{3}));
    EXPECT_EQ(project_.vocabulary.wordcount, 3);
    EXPECT_EQ(project_.vocabulary.vocabcount, 1);
}

TEST_F(VocabularyBuildTest, EndHyphenJoinsAcrossTheLineOnlyWithAnEndOfLineMarker) {
    struct Case {
        const char* eol;
        const char* text;
        std::map<std::string, int> expected;
    } cases[] = {
        // The hyphen right at the line end joins.
        {"/", "con-\ncern\n", {{"concern", 1}}},
        // The end-of-line marker may stand between hyphen and line end.
        {"/", "con-/\ncern is\n", {{"concern", 1}, {"is", 1}}},
        // A hyphen inside the line is no end hyphen.
        {"/", "con-cern\n", {{"con", 1}, {"cern", 1}}},
        // Without an end-of-line marker the end hyphen is ignored.
        {" ", "con-\ncern\n", {{"con", 1}, {"cern", 1}}},
        // A join over the last line of the file ends the word there.
        {"/", "a con-", {{"a", 1}, {"con", 1}}},
    };
    for (const Case& c : cases) {
        ScanningRules rules = romanRules(true);
        rules.eol = c.eol;
        rules.endhyphen = "-";
        build(rules, {c.text});
        EXPECT_EQ(entries(), c.expected) << c.eol << " | " << c.text;
    }
    // Both lines of a joined word count as lines read.
    ScanningRules rules = romanRules(true);
    rules.endhyphen = "-";
    build(rules, {"con-\ncern\nend\n"});
    EXPECT_EQ(project_.vocabulary.totallinecount, 3);
}

TEST_F(VocabularyBuildTest, CommentsJoinsAndReferencesAreNotText) {
    ScanningRules rules = romanRules(true);
    rules.comments = true;
    rules.references = true;
    rules.join = "+";
    build(rules, {"one ((quiz)) two ((open comment\n"
                  "three <A12> four<b x>five <Cunclosed ref\n"
                  "six + seven eight\n"
                  "nine\n"});
    EXPECT_EQ(entries(), (std::map<std::string, int>{{"five", 1},
                                                     {"four", 1},
                                                     {"nine", 1},
                                                     {"one", 1},
                                                     {"six", 1},
                                                     {"three", 1},
                                                     {"two", 1}}));
    const Vocabulary& v = project_.vocabulary;
    EXPECT_TRUE(v.refsused['A']);
    EXPECT_TRUE(v.refsused['B']);  // a small letter marks its capital
    EXPECT_TRUE(v.refsused['C']);  // an unclosed reference still counts
    EXPECT_FALSE(v.refsused['D']);
    EXPECT_EQ(project_.rules.refsused['A'], 1);
    EXPECT_EQ(v.totallinecount, 4);
    // Hidden text is not in the distribution; a closed comment's end is.
    EXPECT_EQ(v.distribution['q'], 0);
    EXPECT_EQ(v.distribution['m'], 0);
    EXPECT_EQ(v.distribution['1'], 0);
    EXPECT_EQ(v.distribution[')'], 2);
    EXPECT_EQ(v.distribution['n'], 3);  // one, nine; not open, unclosed, seven
}

TEST_F(VocabularyBuildTest, LetterClassesShapeWords) {
    struct Case {
        const char* codings;  // for the letters A B X
        const char* text;
        std::vector<std::string> expected;  // in vocabulary order
    } cases[] = {
        // Class 5 may begin a word, not continue it: each x starts a new one.
        // A word without letters of classes 1 and 2 sorts first.
        {"115", "xxab abx\n", {"x", "ab", "xab"}},
        // Class 4 ends the word after it.
        {"114", "axb xx\n", {"x", "ax", "b"}},
        // Class 6 is a word by itself.
        {"116", "axb\n", {"a", "b", "x"}},
        // Class 0 belongs to the word but adds nothing.
        {"110", "axb x\n", {"ab"}},
    };
    for (const Case& c : cases) {
        ScanningRules rules;
        rules.capital = "ABX";
        rules.smaller = "abx";
        rules.codings = c.codings;
        build(rules, {c.text});
        EXPECT_EQ(project_.vocabulary.words, c.expected) << c.codings;
    }
}

TEST_F(VocabularyBuildTest, KeysAreFourLevelsOfCodes) {
    struct Case {
        const char* codings;
        bool merge;
        const char* word;
        const char* key;
    } cases[] = {
        // K1: 10 x group (groups count from 2), K2 empty, K3: 10k, K4: values.
        // Levels are joined by "0000".
        {"11", false, "Ab",
         "0020"
         "0030"
         "0000"
         "0000"
         "0010"
         "0020"
         "0000"
         "0010"
         "0021"},
        {"11", true, "Ab",
         "0020"
         "0030"
         "0000"
         "0000"
         "0010"
         "0020"
         "0000"},
        // A variant letter shares its partner's group but keeps its own k.
        {"12", true, "ab",
         "0020"
         "0020"
         "0000"
         "0000"
         "0010"
         "0020"
         "0000"},
        // Class 3 letters go to the second level.
        {"13", true, "ab",
         "0020"
         "0000"
         "0030"
         "0000"
         "0010"
         "0020"
         "0000"},
    };
    for (const Case& c : cases) {
        ScanningRules rules;
        rules.capital = "AB";
        rules.smaller = "ab";
        rules.codings = c.codings;
        rules.mergecapitals = c.merge;
        NullHost host;
        ASSERT_TRUE(buildScanner(rules, host, scanner_));
        ASSERT_TRUE(automaton_.loadProgram(scanner_.program, scanner_.classTables, host));
        SymbolReader symbols(automaton_);
        WordBuilder builder(symbols, scanner_, c.merge, nullptr, host);
        automaton_.setInputText(c.word);
        builder.startLine();
        std::string word, key;
        int32_t type = 0;
        builder.readWord(word, type, key);
        EXPECT_EQ(type, kTokenLetter);
        EXPECT_EQ(key, c.key) << c.codings << " " << c.word;
        builder.readWord(word, type, key);
        EXPECT_EQ(type, kTokenEndOfFile);
        EXPECT_TRUE(word.empty());
    }
    EXPECT_EQ(keyCode(7), "0007");
    EXPECT_EQ(keyCode(9999), "9999");
    EXPECT_EQ(keyCode(12345), "9999");
}

TEST_F(VocabularyBuildTest, FirstSpellingOfAKeyWins) {
    // The digraph CH reads as one letter in any mixture of cases, so Cha and
    // CHa have the same key even with capitals separate.
    ScanningRules rules;
    rules.capital = "ACH";
    rules.smaller = "ach";
    rules.codings = "11^";
    rules.mergecapitals = false;
    build(rules, {"Cha CHa cha\n"});
    EXPECT_EQ(project_.vocabulary.words, (std::vector<std::string>{"Cha", "cha"}));
    EXPECT_EQ(project_.vocabulary.frequencies, (std::vector<int32_t>{2, 1}));
}

TEST_F(VocabularyBuildTest, CountsListsAndSummary) {
    build(romanRules(true), {"Zebra apple\n\nbanana apple apples\n", "apple\n"});
    const Vocabulary& v = project_.vocabulary;
    EXPECT_EQ(v.words, (std::vector<std::string>{"apple", "apples", "banana", "zebra"}));
    EXPECT_EQ(v.frequencies, (std::vector<int32_t>{3, 1, 1, 1}));
    EXPECT_EQ(v.positions, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(v.selected, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(v.selection.words, v.words);
    EXPECT_EQ(v.selection.frequencies, v.frequencies);
    EXPECT_EQ(v.selection.positions, v.positions);
    EXPECT_EQ(v.wordcount, 6);
    EXPECT_EQ(v.vocabcount, 4);
    EXPECT_EQ(v.totallinecount, 4);
    EXPECT_EQ(v.totalline, 4);
    EXPECT_EQ(v.maxwordwidth, 6);
    EXPECT_EQ(v.maxdigits, 1);
    EXPECT_TRUE(v.built);
    EXPECT_EQ(v.distribution['p'], 8);
    EXPECT_EQ(v.distribution[' '], 3);
    EXPECT_TRUE(v.firstLetters['Z']);
    EXPECT_TRUE(v.firstLetters['a']);
    EXPECT_FALSE(v.firstLetters[' ']);

    RecordingHost& h = host_;
    EXPECT_EQ(h.progressLabels, (std::vector<std::string>{"File 1/2 t1.txt", "File 2/2 t2.txt"}));
    EXPECT_EQ(h.gauges.back(), kGaugeRange);
    EXPECT_EQ(h.busyDepth, 0);
    EXPECT_GE(h.yields, 2);
}

TEST_F(VocabularyBuildTest, SummaryTexts) {
    EXPECT_EQ(build(romanRules(true), {}).summary, "No words selected");
    EXPECT_EQ(project_.vocabulary.vocabcount, 0);
    EXPECT_TRUE(project_.vocabulary.built);
    EXPECT_EQ(build(romanRules(true), {"b a\n"}).summary, "2 words: a,b,");
    EXPECT_EQ(build(romanRules(true), {"d c b a\n"}).summary, "4 words: a,b,c,");
    // The reference field lists the letters in use, 'L' always among them.
    ScanningRules rules = romanRules(true);
    rules.references = true;
    EXPECT_EQ(build(rules, {"<V1> x <B2>\n"}).referenceLetters, "BLV");
}

TEST_F(VocabularyBuildTest, TruncationDropsNewWordsButCountsThem) {
    host_ = RecordingHost{};
    VocabularyBuildOptions options;
    options.limit = 2;
    const VocabularyBuildResult r = build(romanRules(true), {"c b c a d c\n"}, options);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.summary, ">2 words: b,c,");
    EXPECT_EQ(host_.messages, (std::vector<std::string>{"Vocabulary exceeds 2 words - truncated"}));
    EXPECT_EQ(project_.vocabulary.words, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(project_.vocabulary.frequencies, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(project_.vocabulary.wordcount, 6);
}

TEST_F(VocabularyBuildTest, UnreadableAndBadFilesAreSkipped) {
    project_ = Project{};
    project_.rules = romanRules(true);
    const std::string missing = (dir_ / "missing.txt").string();
    fs::create_directories(dir_ / "folder");
    project_.files = {writeFile("a.txt", "alpha\n"), missing, (dir_ / "folder").string(), "",
                      writeFile("b.txt", "beta\n")};
    buildVocabulary(project_, scanner_, automaton_, host_);
    // Skipped files are reported as messages, not only in the progress label.
    EXPECT_EQ(host_.messages, (std::vector<std::string>{
                                  "Cannot open file " + missing,
                                  "Skipped " + (dir_ / "folder").string() + ": not a regular file",
                                  "Skipped an empty file name"}));
    EXPECT_EQ(host_.progressLabels,
              (std::vector<std::string>{"File 1/5 a.txt", "File 2/5 missing.txt",
                                        "BAD File 3/5 folder", "BAD File 4/5 ", "File 5/5 b.txt"}));
    EXPECT_EQ(project_.vocabulary.words, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(project_.vocabulary.totallinecount, 2);
}

// An independent count of the Roman alphabet with capitals merged: maximal
// runs of A-Z / a-z outside references, lower-cased, in byte order.
TEST_F(VocabularyBuildTest, AgreesWithAnIndependentCountOnGeneratedText) {
    std::mt19937 random(7);
    const std::string pieces[] = {"The", "the",  "THE",    "a",   "Apple", "apples", "zz", "Zebra",
                                  "qu",  "x",    "  ",     " ",   ", ",    ". ",     "'",  "--",
                                  "\n",  "\r\n", "<V 12>", "<b>", "9",     "\t",     "é"};
    std::string text;
    for (int i = 0; i < 20000; ++i) text += pieces[random() % std::size(pieces)];

    std::map<std::string, int> expected;
    long words = 0;
    std::string stripped, run;
    bool inReference = false;
    for (char c : text) {
        if (c == '\n') inReference = false;  // an unclosed reference ends at the line end
        if (c == '<') inReference = true;
        if (inReference) {
            if (c == '>') inReference = false;
            c = ' ';
        }
        if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
            run += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!run.empty()) {
            ++expected[run];
            ++words;
            run.clear();
        }
    }
    if (!run.empty()) ++expected[run], ++words;

    ScanningRules rules = romanRules(true);
    rules.references = true;
    build(rules, {text});
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(project_.vocabulary.wordcount, words);
    EXPECT_EQ(project_.vocabulary.vocabcount, static_cast<int32_t>(expected.size()));
    EXPECT_TRUE(std::is_sorted(project_.vocabulary.words.begin(), project_.vocabulary.words.end()));
}

}  // namespace
}  // namespace vrb

namespace vrb {
namespace {

// Letters of the upper half: capitals 0xC0..0xDF, small letters 0xE0..0xFF,
// which holds the Cyrillic of CP1251 and the Greek of CP1253 alike.
ScanningRules upperHalfRules() {
    ScanningRules rules;
    for (int c = 0xC0; c <= 0xDF; ++c) {
        rules.capital += static_cast<char>(c);
        rules.smaller += static_cast<char>(c + 0x20);
        rules.codings += '1';
    }
    rules.mergecapitals = true;
    return rules;
}

std::string utf16(const std::u16string& text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

TEST_F(VocabularyBuildTest, TranscodeGivesWordsOfTheProjectsCodePage) {
    const std::map<std::string, int> russian{{"\xE4\xEE\xEC", 1}, {"\xEC\xE8\xF0", 2}};  // дом мир
    const std::map<std::string, int> greek{{"\xEA\xE1\xE9", 1}, {"\xEB\xEF\xE3\xEF\xF2", 1}};
    struct Case {
        std::string text;
        int codePage;
        std::map<std::string, int> expected;
        const char* what;
    } cases[] = {
        {"\xEF\xBB\xBF" "\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xB4\xD0\xBE\xD0\xBC \xD0\xBC\xD0\xB8\xD1\x80\r\n",
         1251, russian, "Russian UTF-8 with a mark"},
        {"\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xB4\xD0\xBE\xD0\xBC \xD0\xBC\xD0\xB8\xD1\x80\n", 1251, russian,
         "Russian UTF-8 without a mark"},
        {utf16(u"Мир дом мир\r\n", true), 1251, russian, "Russian UTF-16 little-endian"},
        {utf16(u"Мир дом мир\r\n", false), 1251, russian, "Russian UTF-16 big-endian"},
        {"\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x82 \xCE\x9A\xCE\xB1\xCE\xB9\n", 1253, greek,
         "Greek UTF-8 (λογος Και)"},
        // Bytes of CP1251 itself are no valid UTF-8: read as they are.
        {"\xCC\xE8\xF0 \xE4\xEE\xEC \xEC\xE8\xF0\n", 1251, russian, "CP1251 bytes stay bytes"},
    };
    for (const Case& c : cases) {
        host_ = RecordingHost{};
        VocabularyBuildOptions options;
        options.transcodeCodePage = c.codePage;
        build(upperHalfRules(), {c.text}, options);
        EXPECT_EQ(entries(), c.expected) << c.what;
        EXPECT_EQ(host_.messages, std::vector<std::string>{}) << c.what;
    }
}

TEST_F(VocabularyBuildTest, CharactersTheCodePageLacksAreCountedOncePerFile) {
    VocabularyBuildOptions options;
    options.transcodeCodePage = 1251;
    // Greek lambda and an emoji (a pair in UTF-16) are not in CP1251.
    build(upperHalfRules(),
          {"\xEF\xBB\xBF\xD0\xBC\xD0\xB8\xD1\x80\xCE\xBB \xCE\xBB\xCE\xBB\n",
           utf16(u"мир \U0001F600\n", true), "\xEF\xBB\xBF\xD0\xBC\xD0\xB8\xD1\x80\n"},
          options);
    EXPECT_EQ(entries(), (std::map<std::string, int>{{"\xEC\xE8\xF0", 3}}));
    EXPECT_EQ(host_.messages,
              (std::vector<std::string>{
                  (dir_ / "t1.txt").string() + ": 3 characters not in code page 1251 were read as ?",
                  (dir_ / "t2.txt").string() + ": 1 characters not in code page 1251 were read as ?"}));
}

TEST_F(VocabularyBuildTest, WithoutTranscodeUnicodeKeepsTheLowByte) {
    // Off (the default), "мир" in UTF-8 is 0x3C 0x38 0x40: no letters here.
    build(upperHalfRules(), {"\xEF\xBB\xBF\xD0\xBC\xD0\xB8\xD1\x80\n"});
    EXPECT_EQ(entries(), (std::map<std::string, int>{}));
    EXPECT_EQ(project_.vocabulary.distribution['<'], 1);
    EXPECT_EQ(project_.vocabulary.distribution['@'], 1);
}

}  // namespace
}  // namespace vrb
