// The keywords file beside a project: written from the keywords, read back
// into a fresh workbench, absent or unreadable.
#include "pages/project_keywords_file.h"

#include <gtest/gtest.h>

#include "select/keyword_selection.h"
#include "support/recording_host.h"
#include "core/keywords/vocabulary_fixture.h"

namespace vrb {
namespace {

using Words = std::vector<std::string>;

TEST(ProjectKeywordsFile, SavedKeywordsComeBackAndTheVocabularyStays) {
    testing::ScratchFolder dir;
    const std::string project = dir / "corpus.vrb";
    EXPECT_EQ(projectKeywordsPath(project), dir / "corpus.keywords.txt");

    testing::RecordingHost host;
    Workbench bench(host);
    ProjectDescription d = bench.newProjectDescription();
    d.title = "Corpus";
    d.files = {testing::fixture("keywords_corpus.txt")};
    ASSERT_TRUE(bench.commitProject(d).ok);
    ASSERT_TRUE(bench.saveProject(project, "Linux"));
    Vocabulary& v = bench.project().vocabulary;
    const std::size_t words = v.words.size();
    EXPECT_EQ(loadProjectKeywords(bench, project), ProjectKeywordsLoad::kAbsent);
    EXPECT_EQ(v.selection.size(), words);

    // Keep only the words of length 3 or more and less than 6.
    beginKeywordEditing(v);
    markByLength(v, Comparison::kLess, 3, MarkMode::kRemove);
    markByLength(v, Comparison::kGreater, 5, MarkMode::kRemove);
    commitKeywordEditing(v);
    const Words kept = v.selection.words;
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), words);
    ASSERT_TRUE(saveProjectKeywords(bench, project));

    testing::RecordingHost host2;
    Workbench fresh(host2);
    ASSERT_TRUE(fresh.openProject(project).ok);
    EXPECT_EQ(fresh.project().vocabulary.selection.size(), words) << "the file stores them all";
    EXPECT_EQ(loadProjectKeywords(fresh, project), ProjectKeywordsLoad::kApplied);
    EXPECT_EQ(fresh.project().vocabulary.selection.words, kept);
    EXPECT_EQ(fresh.project().vocabulary.words.size(), words);
    EXPECT_TRUE(host2.messages.empty());

    // Without the file the selection stays; a file in a missing folder is
    // not written.
    std::filesystem::remove(projectKeywordsPath(project));
    EXPECT_EQ(loadProjectKeywords(fresh, project), ProjectKeywordsLoad::kAbsent);
    EXPECT_FALSE(saveProjectKeywords(fresh, (dir / "no") + "/such.vrb"));
}

}  // namespace
}  // namespace vrb
