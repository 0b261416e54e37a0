// The "KeyWords Required" dialog's model on a workbench with a committed
// project: the session's begin and both ends, the "Do" buttons read from
// their fields, and the file buttons through the project's scanner.
#include "pages/keywords_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_host.h"
#include "core/keywords/vocabulary_fixture.h"

namespace vrb {
namespace {

using Words = std::vector<std::string>;
using testing::fixture;
using testing::ScratchFolder;
using testing::writeBytes;

// keywords_corpus.txt with capitals kept apart:
// and(2) Ham(1) ham(1) Hamlet(2) love(2) of(2) Ophelia(1) The(1) the(1).
class KeywordsDialog : public ::testing::Test {
  protected:
    // Each test commits a fresh project with mergecapitals off, so case variants stay separate
    // words. The messages from committing are cleared, so each test sees only its own.
    void SetUp() override {
        ProjectDescription d = bench.newProjectDescription();
        d.title = "Corpus";
        d.files = {fixture("keywords_corpus.txt")};
        d.mergecapitals = false;
        ASSERT_TRUE(bench.commitProject(d).ok);
        ASSERT_EQ(bench.project().vocabulary.words,
                  (Words{"and", "Ham", "ham", "Hamlet", "love", "of", "Ophelia", "The", "the"}));
        host.messages.clear();
    }

    // Lists the words under a working mark, in vocabulary order.
    Words marked(const KeywordsDialogModel& m) const {
        Words out;
        for (int32_t i = 0; i < m.size(); ++i)
            if (m.marked(i)) out.push_back(m.word(i));
        return out;
    }
    // selection is the committed keyword selection. flags holds one 0/1 entry per vocabulary word,
    // in the same order.
    const KeywordSelection& selection() { return bench.project().vocabulary.selection; }
    std::vector<int32_t>& flags() { return bench.project().vocabulary.selected; }

    testing::RecordingHost host;
    Workbench bench{host};
};

TEST_F(KeywordsDialog, OpensWithTheKeywordsMarkedAndTheFieldDefaults) {
    // The flags are set before the model is built, and the model takes its marks from them:
    // indexes 0, 3 and 8 are and, Hamlet and the.
    flags() = {1, 0, 0, 1, 0, 0, 0, 0, 1};
    KeywordsDialogModel m(bench);
    EXPECT_EQ(marked(m), (Words{"and", "Hamlet", "the"}));
    EXPECT_EQ(m.vocabularyCountText(), "9 words");
    EXPECT_EQ(m.keywordCountText(), "3 words");
    EXPECT_EQ(m.text(KeywordField::kFrequencyGreater), "10");
    EXPECT_EQ(m.text(KeywordField::kFrequencyLess), "10");
    EXPECT_EQ(m.text(KeywordField::kFrequencyEqual), "1");
    EXPECT_EQ(m.text(KeywordField::kAnywhere), "");
    EXPECT_EQ(m.text(KeywordField::kLengthEqual), "5");
    EXPECT_STREQ(m.modeLabel(), "Add by");
    m.mode = MarkMode::kRemove;
    EXPECT_STREQ(m.modeLabel(), "Remove by");
}

TEST_F(KeywordsDialog, OkWithoutChangesAndCancelOrCloseAfterMarkingKeepTheSelection) {
    const Words all = selection().words;  // a build selects every word
    ASSERT_EQ(all.size(), 9u);
    {
        KeywordsDialogModel m(bench);
        // The summary gives the count, then the first three words, each followed by a comma.
        EXPECT_EQ(m.ok(), "9 words: and,Ham,ham,");
    }
    EXPECT_EQ(selection().words, all);
    EXPECT_EQ(flags(), std::vector<int32_t>(9, 1));

    {
        KeywordsDialogModel m(bench);
        // Cancel drops the working marks, so the committed flags stay at all 1.
        m.clear();
        EXPECT_EQ(m.keywordCountText(), "0 words");
        m.cancel();
    }
    EXPECT_EQ(flags(), std::vector<int32_t>(9, 1));
    {
        // Destroying the model with neither OK nor Cancel also leaves the committed flags alone.
        KeywordsDialogModel m(bench);  // the close box: no OK, no Cancel
        m.mode = MarkMode::kRemove;
        m.run(KeywordField::kLengthLess);
    }
    EXPECT_EQ(flags(), std::vector<int32_t>(9, 1)) << "no working mark outlives the dialog";
    EXPECT_EQ(selection().words, all);
}

TEST_F(KeywordsDialog, RemovingHapaxesAndPrefixHam) {
    KeywordsDialogModel m(bench);
    m.mode = MarkMode::kRemove;
    // Removes every word whose frequency is 1: Ham, ham, Ophelia, The and the. The four words with
    // frequency 2 are left.
    m.run(KeywordField::kFrequencyEqual);  // "=" 1
    EXPECT_EQ(marked(m), (Words{"and", "Hamlet", "love", "of"}));
    EXPECT_EQ(m.keywordCountText(), "4 words");

    m.clear();
    m.mode = MarkMode::kAdd;
    m.text(KeywordField::kPrefix) = "Ham";
    // The prefix match is case-sensitive: "ham" is not marked.
    m.run(KeywordField::kPrefix);
    EXPECT_EQ(marked(m), (Words{"Ham", "Hamlet"})) << "case-sensitive: not ham";
    // An empty Anywhere field changes nothing.
    m.run(KeywordField::kAnywhere);  // empty: nothing happens
    EXPECT_EQ(m.markedCount(), 2);

    // Non-numeric fields count as 0: ">" marks every word.
    m.text(KeywordField::kLengthGreater) = "x";
    // "x" reads as 0, and every word is longer than 0, so all 9 are marked.
    m.run(KeywordField::kLengthGreater);
    EXPECT_EQ(m.markedCount(), 9);
    // In remove mode "Filter" takes the keyword list's highlights and
    // ignores the vocabulary list's.
    m.mode = MarkMode::kRemove;
    // With all nine marked, keyword highlight 8 unmarks "the", and vocabulary highlights 0 and 1
    // have no effect.
    m.filter({0, 1}, {8});
    EXPECT_EQ(m.markedCount(), 8);
    EXPECT_FALSE(m.marked(8));
    // These two double-clicks mark "the" again and unmark "and".
    m.doubleClickVocabulary(8);
    m.doubleClickKeyword(0);
    EXPECT_EQ(marked(m), (Words{"Ham", "ham", "Hamlet", "love", "of", "Ophelia", "The", "the"}));
    EXPECT_EQ(m.ok(), "8 words: Ham,ham,Hamlet,");
    // OK commits the marks. positions are the vocabulary indexes of the selected words.
    EXPECT_EQ(selection().positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(KeywordsDialog, NoWordsSelected) {
    KeywordsDialogModel m(bench);
    m.clear();
    // OK with nothing marked commits an empty selection and clears every flag to 0.
    EXPECT_EQ(m.ok(), "No words selected");
    EXPECT_TRUE(selection().words.empty());
    EXPECT_EQ(flags(), std::vector<int32_t>(9, 0));
}

TEST_F(KeywordsDialog, FilesGoThroughTheProjectScanner) {
    ScratchFolder dir;
    const std::string words = (dir / "words.txt");
    const std::string out = (dir / "keywords.txt");
    // Running text with a word twice and a word the vocabulary lacks.
    writeBytes(words, "Hamlet, Ophelia; Hamlet\nYorick\n");
    {
        KeywordsDialogModel m(bench);
        // matched counts occurrences: Hamlet twice and Ophelia once. Yorick is not in the
        // vocabulary and adds nothing. Marks are per word, so only two are marked.
        EXPECT_EQ(m.importFrom(words, ImportMode::kReplace).matched, 3);
        EXPECT_EQ(marked(m), (Words{"Hamlet", "Ophelia"}));
        EXPECT_EQ(m.keywordCountText(), "2 words");
        ASSERT_TRUE(m.exportTo(out));
        // Export writes the marked words one per line, in vocabulary order.
        EXPECT_EQ(testing::readBytes(out), "Hamlet\nOphelia\n");
        m.importFrom(words, ImportMode::kRemove);
        EXPECT_EQ(m.markedCount(), 0);
        m.importFrom(out, ImportMode::kAdd);
        EXPECT_EQ(m.markedCount(), 2);
        // Replace clears the marks before reading, so a missing file still leaves 0 marked, plus
        // one message.
        m.importFrom((dir / "missing.txt"), ImportMode::kReplace);
        EXPECT_EQ(m.markedCount(), 0) << "Replace clears before the file is read";
        EXPECT_EQ(host.messages.size(), 1u);
        m.cancel();
    }
    EXPECT_EQ(selection().words.size(), 9u) << "imports change nothing without OK";

    // The stop list thins the selection itself and leaves the vocabulary.
    writeBytes(words, "the\nThe\nand of\n");
    std::string summary;
    // The stop list matches the, The, and and of, so the committed selection drops from 9 words to
    // 5.
    EXPECT_EQ(applyStopList(bench, words, summary).matched, 4);
    EXPECT_EQ(summary, "5 words: Ham,ham,Hamlet,");
    EXPECT_EQ(bench.project().vocabulary.words.size(), 9u);
}

}  // namespace
}  // namespace vrb
