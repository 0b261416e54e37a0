/*
 * Tests the project record and its helpers: the defaults of newProject, the reset of the reference
 * table, the summary lines for a project and for a keyword list, and the code page table that maps
 * a font charset to a code page and an encoding name.
 */
#include "project/project.h"

#include <gtest/gtest.h>

#include "alphabet/code_pages.h"

namespace vrb {
namespace {

TEST(Project, NewProjectDefaults) {
    const Project p = newProject({"English", "ABC", "abc", "123", "letters"});
    EXPECT_EQ(p.title, "Project1");
    EXPECT_TRUE(p.files.empty());
    EXPECT_EQ(p.rcount, 0);
    const ScanningRules& r = p.rules;
    EXPECT_EQ(r.fontname, "Courier New");
    EXPECT_EQ(r.fontsize, 8);
    EXPECT_EQ(r.fontencoding, 1252);
    EXPECT_EQ(r.charset, 0);
    EXPECT_TRUE(r.buildvocab);
    EXPECT_TRUE(r.mergecapitals);
    EXPECT_EQ(r.map, "0123456");
    EXPECT_EQ(r.alphabet, "English");
    EXPECT_EQ(r.capital, "ABC");
    EXPECT_EQ(r.smaller, "abc");
    EXPECT_EQ(r.codings, "123");
    // A blank is added at the end of the hint.
    EXPECT_EQ(r.hint, "letters ");
    EXPECT_FALSE(r.references);
    EXPECT_EQ(r.refbegin, "<");
    EXPECT_EQ(r.refend, ">");
    EXPECT_FALSE(r.comments);
    EXPECT_EQ(r.begincomment, "((");
    EXPECT_EQ(r.endcomment, "))");
    EXPECT_EQ(r.eol, "/");
    EXPECT_EQ(r.join, "");
    EXPECT_EQ(r.endhyphen, "");
    // Only L is marked as used in a new project.
    EXPECT_EQ(usedReferenceLetters(r), "L");
    EXPECT_EQ(r.others, "");
    EXPECT_EQ(p.vocabulary.wordcount, 0);
    EXPECT_EQ(p.vocabulary.size(), 0u);
    // No hint gives a single blank.
    EXPECT_EQ(newProject({"Roman", "A", "a", "", ""}).rules.hint, " ");
}

TEST(Project, ResetReferenceTableEmptiesValuesAndMeanings) {
    Project p = newProject({});
    p.rules.refvalue['A'] = "1";
    p.rules.refmeaning['Z'] = "zone";
    // The tables are indexed by byte value, so 200 is valid, and the loop below checks all 256
    // entries.
    p.rules.refmeaning[200] = "x";
    // The copy is taken before the reset; it still holds "zone", so copies carry the tables.
    Project copy = p;  // copies carry the tables
    EXPECT_EQ(copy.rules.refmeaning['Z'], "zone");
    resetReferenceTable(p.rules);
    for (int c = 0; c < 256; ++c) {
        EXPECT_TRUE(p.rules.refvalue[c].empty());
        EXPECT_TRUE(p.rules.refmeaning[c].empty());
    }
}

TEST(Project, SummaryTexts) {
    Project p = newProject({});
    struct Case {
        int files, lines, words, vocab;
        bool truncated, mark;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0, false, false, "0 files"},
        {1, 5, 0, 0, false, false, "1 file"},  // no words: counts are not shown
        {1, 1, 1, 1, false, false, "1 file, 1 line, 1 word, 1 word vocabulary"},
        {3, 120, 900, 310, false, false, "3 files, 120 lines, 900 words, 310 word vocabulary"},
        {2, 10, 50, 40, true, true, "2 files, 10 lines, 50 words, >40 word vocabulary"},
        {2, 10, 50, 40, true, false, "2 files, 10 lines, 50 words, 40 word vocabulary"},
    };
    // One project is reused, and each case sets every field the summary reads.
    for (const Case& c : cases) {
        p.files.assign(c.files, "f.txt");
        p.vocabulary.totallinecount = c.lines;
        p.vocabulary.wordcount = c.words;
        p.vocabulary.vocabcount = c.vocab;
        p.vocabulary.truncated = c.truncated;
        // Counts of 1 take the singular; ">" comes before the vocabulary count only when both
        // truncated and mark are true.
        EXPECT_EQ(projectSummary(p, c.mark), c.text);
    }
}

TEST(Project, KeywordSummaryTexts) {
    EXPECT_EQ(keywordSummary({}), "No words selected");
    EXPECT_EQ(keywordSummary({"a", "be"}), "2 words: a,be,");
    // At most the first three words are listed, each followed by a comma, while the count gives
    // all four.
    EXPECT_EQ(keywordSummary({"a", "b", "c", "d"}), "4 words: a,b,c,");
    EXPECT_EQ(keywordSummary({"a", "b", "c", "d"}, true), ">4 words: a,b,c,");
}

TEST(CodePages, TableAndCharsetMapping) {
    const auto rows = codePageRows();
    // There are 34 rows; four of them are checked by short name.
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_STREQ(rows[0].shortName, "CP1250");
    EXPECT_STREQ(rows[8].shortName, "ISO8859_1");
    EXPECT_STREQ(rows[22].shortName, "ISO8859_15");
    EXPECT_STREQ(rows[33].shortName, "MACKEYBOARD");
    struct Case {
        int charset;
        int codePage;
        const char* name;
    } cases[] = {
        {238, 1250, "windows-1250"},
        {204, 1251, "windows-1251"},
        {161, 1253, "windows-1253"},
        {162, 1254, "windows-1254"},
        {177, 1255, "windows-1255"},
        {178, 1256, "windows-1256"},
        {186, 1257, "windows-1257"},
        {255, 437, "windows-437"},
        {222, 874, "windows-874"},
        // ANSI: the default code page, named by the row of code page 1252.
        {0, 1252, "windows-1252"},
        // No row: the default code page and the default charset name.
        {77, 1252, "WINDOWS-1252"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codePageForCharset(c.charset), c.codePage) << c.charset;
        EXPECT_EQ(charsetName(c.charset), c.name) << c.charset;
    }
    // Charset 0 has no row of its own, yet it maps to 1252 through the row of code page 1252.
    EXPECT_EQ(codePageRowForCharset(0), nullptr);
    ASSERT_NE(codePageRowForCodePage(1251), nullptr);
    EXPECT_EQ(codePageRowForCodePage(1251)->charset, 204);
}

}  // namespace
}  // namespace vrb
