#include "select/stop_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/vocabulary_build.h"
#include "select/keyword_selection.h"
#include "support/recording_host.h"
#include "vocabulary_fixture.h"

namespace vrb {
namespace {

using Flags = std::vector<int32_t>;
using Words = std::vector<std::string>;
using testing::fixture;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

// A project built from keywords_corpus.txt, as the main window holds it.
// Merged capitals give: and ham hamlet love of ophelia the.
// Separate capitals give: and Ham ham Hamlet love of Ophelia The the.
struct Session {
    explicit Session(bool mergeCapitals = true)
        : project(testing::romanProject({fixture("keywords_corpus.txt")}, mergeCapitals)) {
        const VocabularyBuildResult built = buildVocabulary(project, scanner, automaton, host);
        EXPECT_TRUE(built.ok);
        EXPECT_TRUE(host.messages.empty());
        host.messages.clear();
    }
    Vocabulary& vocabulary() { return project.vocabulary; }
    int32_t index(const std::string& word) const {
        const Words& words = project.vocabulary.words;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i] == word) return static_cast<int32_t>(i);
        ADD_FAILURE() << word << " is not in the vocabulary";
        return -1;
    }
    WordFileResult import(const std::string& path, ImportMode mode) {
        return importKeywords(project.vocabulary, path, mode, scanner, project.rules.mergecapitals,
                              automaton, host);
    }
    WordFileResult stopList(const std::string& path, std::string& summary) {
        return applyStopList(project, path, scanner, automaton, host, summary);
    }

    testing::RecordingHost host;
    Project project;
    Scanner scanner;
    Automaton automaton;
};

TEST(KeywordFiles, CorpusGivesTheExpectedVocabulary) {
    // The other tests name these words; a change in the build shows here first.
    EXPECT_EQ(Session(true).project.vocabulary.words,
              (Words{"and", "ham", "hamlet", "love", "of", "ophelia", "the"}));
    EXPECT_EQ(Session(false).project.vocabulary.words,
              (Words{"and", "Ham", "ham", "Hamlet", "love", "of", "Ophelia", "The", "the"}));
}

TEST(KeywordFiles, ExportWritesMarkedWordsOnePerLineInVocabularyOrder) {
    ScratchFolder folder;
    Session s;
    Vocabulary& v = s.vocabulary();
    v.selected = {1, 2, 0, 3, 1, 0, 2};  // only bit 1 counts
    ASSERT_TRUE(exportKeywords(v, folder / "keywords.txt"));
    EXPECT_EQ(readBytes(folder / "keywords.txt"), "ham\nlove\nthe\n");

    // No marked word: the file is still created (and an old one truncated).
    v.selected.assign(v.size(), 1);
    ASSERT_TRUE(exportKeywords(v, folder / "keywords.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "keywords.txt"));
    EXPECT_EQ(readBytes(folder / "keywords.txt"), "");

    EXPECT_FALSE(exportKeywords(v, folder / "no_such_folder/keywords.txt"));
}

TEST(KeywordFiles, ExportThenReplaceReproducesTheMarks) {
    ScratchFolder folder;
    Session s(false);
    Vocabulary& v = s.vocabulary();
    beginKeywordEditing(v);
    clearWorkingMarks(v);
    markByPattern(v, PatternKind::kPrefix, "Ham", MarkMode::kAdd);
    markByPattern(v, PatternKind::kPrefix, "th", MarkMode::kAdd);
    const Flags marked = v.selected;
    ASSERT_TRUE(exportKeywords(v, folder / "keywords.txt"));
    EXPECT_EQ(readBytes(folder / "keywords.txt"), "Ham\nHamlet\nthe\n");

    markByLength(v, Comparison::kGreater, 0, MarkMode::kAdd);
    const WordFileResult r = s.import(folder / "keywords.txt", ImportMode::kReplace);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(v.selected, marked);
    EXPECT_TRUE(s.host.messages.empty());
}

TEST(KeywordFiles, ImportReplaceAddRemoveFromRunningText) {
    // "The love of Hamlet, and the LOVE of ham; / zebra 42 -- hamlet": eleven
    // words, of which only zebra is not in the vocabulary; ophelia is not named.
    const struct {
        ImportMode mode;
        Flags expected;  // and ham hamlet love of ophelia the
    } cases[] = {
        {ImportMode::kReplace, {3, 2, 3, 2, 3, 1, 2}},  // ophelia loses its mark
        {ImportMode::kAdd, {3, 2, 3, 2, 3, 3, 2}},
        {ImportMode::kRemove, {1, 0, 1, 0, 1, 3, 0}},
    };
    for (const auto& c : cases) {
        Session s;
        Vocabulary& v = s.vocabulary();
        const Flags frequencies = v.frequencies;
        v.selected = {1, 0, 1, 0, 1, 1, 0};
        beginKeywordEditing(v);
        const WordFileResult r = s.import(fixture("keywords_running_text.txt"), c.mode);
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.words, 11);
        EXPECT_EQ(r.matched, 10);
        EXPECT_EQ(v.selected, c.expected) << static_cast<int>(c.mode);
        EXPECT_EQ(v.frequencies, frequencies);
        EXPECT_EQ(v.selection.size(), 7u);  // the selection waits for OK
        EXPECT_TRUE(s.host.messages.empty());
        EXPECT_EQ(s.host.busyDepth, 0);
    }
}

TEST(KeywordFiles, MatchingIsByteForByteOnTheScannedForm) {
    // Capitals kept apart: "LOVE" matches nothing, "The" and "the" are two
    // words, "hamlet" is not in this vocabulary.
    Session s(false);
    Vocabulary& v = s.vocabulary();
    v.selected.assign(v.size(), 0);
    const WordFileResult r = s.import(fixture("keywords_running_text.txt"), ImportMode::kAdd);
    EXPECT_EQ(r.words, 11);
    EXPECT_EQ(r.matched, 8);
    // and Ham ham Hamlet love of Ophelia The the
    EXPECT_EQ(v.selected, (Flags{2, 0, 2, 2, 2, 2, 0, 2, 2}));
}

TEST(KeywordFiles, UnreadableImportFileIsReportedAndReadsNothing) {
    Session s;
    Vocabulary& v = s.vocabulary();
    beginKeywordEditing(v);
    const std::string missing = fixture("keywords_missing.txt");

    const WordFileResult added = s.import(missing, ImportMode::kAdd);
    EXPECT_FALSE(added.read);
    EXPECT_EQ(added.words, 0);
    EXPECT_EQ(v.selected, Flags(7, 3));
    EXPECT_EQ(s.host.messages, Words{"Cannot open file " + missing});

    // Replace has already cleared the marks when the file turns out unreadable.
    s.import(missing, ImportMode::kReplace);
    EXPECT_EQ(v.selected, Flags(7, 1));
    EXPECT_EQ(s.host.messages.size(), 2u);
    EXPECT_EQ(s.host.busyDepth, 0);
}

TEST(StopList, RemovesNamedWordsAndRebuildsTheSelection) {
    Session s;
    Vocabulary& v = s.vocabulary();
    const Vocabulary before = v;
    v.selected[s.index("ophelia")] = 0;  // not a keyword before: stays out
    std::string summary;
    const WordFileResult r = s.stopList(fixture("stoplist_common.txt"), summary);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.words, 5);    // the of and zebra the
    EXPECT_EQ(r.matched, 4);  // zebra is skipped silently
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_EQ(v.selected, (Flags{0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(v.selection.words, (Words{"ham", "hamlet", "love"}));
    EXPECT_EQ(v.selection.positions, (Flags{1, 2, 3}));
    EXPECT_EQ(v.selection.frequencies, (Flags{2, 2, 2}));
    EXPECT_EQ(summary, "3 words: ham,hamlet,love,");
    // The vocabulary itself and its tallies are untouched.
    EXPECT_EQ(v.words, before.words);
    EXPECT_EQ(v.frequencies, before.frequencies);
    EXPECT_EQ(v.distribution, before.distribution);
    EXPECT_EQ(v.firstLetters, before.firstLetters);
    EXPECT_EQ(v.wordcount, before.wordcount);
    EXPECT_EQ(s.host.busyDepth, 0);
}

TEST(StopList, NamingEveryKeywordLeavesNoWordsSelected) {
    Session s;
    std::string summary;
    // The corpus itself names every word of its vocabulary.
    EXPECT_TRUE(s.stopList(fixture("keywords_corpus.txt"), summary).read);
    EXPECT_EQ(s.vocabulary().selected, Flags(7, 0));
    EXPECT_EQ(s.vocabulary().selection.size(), 0u);
    EXPECT_EQ(summary, "No words selected");
}

TEST(StopList, IsReadThroughTheTextReader) {
    // A UTF-16 little-endian stop list with CR LF line ends.
    ScratchFolder folder;
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("the\r\nof\r\nand\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    writeBytes(folder / "stoplist.txt", utf16);
    Session s;
    std::string summary;
    EXPECT_EQ(s.stopList(folder / "stoplist.txt", summary).matched, 3);
    EXPECT_EQ(summary, "4 words: ham,hamlet,love,");
}

TEST(StopList, UnreadableFileStillRewritesTheSummary) {
    Session s;
    Vocabulary& v = s.vocabulary();
    v.selected = {0, 1, 0, 0, 0, 0, 1};  // not yet reflected in the selection lists
    std::string summary = "old";
    const std::string missing = fixture("stoplist_missing.txt");
    const WordFileResult r = s.stopList(missing, summary);
    EXPECT_FALSE(r.read);
    EXPECT_EQ(s.host.messages, Words{"Cannot open file " + missing});
    EXPECT_EQ(v.selected, (Flags{0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(v.selection.words, (Words{"ham", "the"}));
    EXPECT_EQ(summary, "2 words: ham,the,");
}

}  // namespace
}  // namespace vrb
