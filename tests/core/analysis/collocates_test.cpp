// Collocates and clusters against a separate, deliberately simple counter:
// the fixture's texts are cut into words here with plain string handling
// (references, comments and end hyphens removed by hand), the windows and
// n-grams counted by brute force, and the measures written out from their
// textbook definitions. The core reads the same texts through the
// concordance reader.
#include "analysis/collocates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "analysis/clusters.h"
#include "core/concordance/concordance_test_support.h"

namespace vrb::testing {
namespace {

// Two files. References <B book> and <V verse>, a comment "(( ))" whose
// words take no part, an end hyphen joining "mat-" and "ter", capitals that
// compare as small letters.
const char* const kFileOne =
    "<B One> <V 1> The cat sat on the mat-\n"
    "ter. <V 2> The dog and the cat ran ((cat cat)) to the cat.\n"
    "<V 3> A cat; a hat, the CAT sat on the dog.\n";
const char* const kFileTwo =
    "<B Two> <V 1> The cat sat; the dog sat.\n"
    "<V 2> Cat and dog and cat.\n";

struct SimpleWord {
    std::string text;
    int file;
    std::string book;
    std::string place;  // book and verse: what a reference boundary separates
};

// The words of the texts, by hand: no scanner, no reader.
std::vector<SimpleWord> simpleWords(const std::vector<std::string>& texts) {
    std::vector<SimpleWord> words;
    for (std::size_t f = 0; f < texts.size(); ++f) {
        std::string t = texts[f];
        // End hyphen at a line end: the word goes on on the next line.
        for (std::size_t p; (p = t.find("-\n")) != std::string::npos;) t.erase(p, 2);
        // Comments.
        for (std::size_t p; (p = t.find("((")) != std::string::npos;)
            t.erase(p, t.find("))", p) + 2 - p);
        std::map<char, std::string> values;
        std::string word;
        auto flush = [&]() {
            if (!word.empty())
                words.push_back(
                    {word, static_cast<int>(f), values['B'], values['B'] + values['V']});
            word.clear();
        };
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (c == '<') {
                flush();
                const std::size_t end = t.find('>', i);
                values[t[i + 1]] = t.substr(i + 3, end - i - 3);
                i = end;
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else {
                flush();
            }
        }
        flush();
    }
    return words;
}

struct SimpleCollocate {
    long count = 0;
    long frequency = 0;
};

class CollocatesTest : public ConcordanceTest {
  protected:
    CollocatesTest() {
        project.files = {textFile("one.txt", kFileOne), textFile("two.txt", kFileTwo)};
        project.rules.refsused['B'] = 1;
        project.rules.refsused['V'] = 1;
        texts = {kFileOne, kFileTwo};
    }
    AnalysisSession session() { return {project, scanner, automaton, filter, host, &stop}; }
    AnalysisText text() {
        AnalysisText t;
        t.citationTemplate = "BV";
        return t;
    }
    std::vector<std::string> texts;
};

TEST_F(CollocatesTest, MeasuresEqualAnIndependentCount) {
    const std::vector<SimpleWord> words = simpleWords(texts);
    struct Case {
        const char* key;
        int left, right;
        bool stopAtReferences;
    };
    const Case cases[] = {
        {"cat", 1, 1, false},    // neighbours only
        {"cat", 3, 2, false},    // windows overlap around "cat ... cat"
        {"cat", 0, 4, false},    // right only
        {"dog", 5, 0, false},    // left only, windows stop at the file's start
        {"cat", 4, 4, true},     // windows stop at every verse
        {"the", 50, 50, false},  // the widest window: whole files
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.left) + "/" +
                     std::to_string(c.right) + (c.stopAtReferences ? " verse" : ""));
        // Brute force: every word within the window of every node, same file
        // (and same verse when asked).
        std::map<std::string, SimpleCollocate> expected;
        long nodes = 0;
        const long n = static_cast<long>(words.size());
        for (const SimpleWord& w : words) ++expected[w.text].frequency;
        for (long i = 0; i < n; ++i) {
            if (words[i].text != c.key) continue;
            ++nodes;
            for (long j = i - c.left; j <= i + c.right; ++j) {
                if (j == i || j < 0 || j >= n || words[j].file != words[i].file) continue;
                if (c.stopAtReferences && words[j].place != words[i].place) continue;
                ++expected[words[j].text].count;
            }
        }

        CollocateRequest request;
        request.keyText = c.key;
        request.left = c.left;
        request.right = c.right;
        request.stopAtReferences = c.stopAtReferences;
        request.text = text();
        AnalysisSession s = session();
        const CollocateResult result = countCollocates(request, s);
        ASSERT_EQ(result.status, AnalysisStatus::Done) << result.message;
        EXPECT_EQ(result.tokens, n);
        EXPECT_EQ(result.nodeCount, nodes);

        std::set<std::string> seen;
        const double span = c.left + c.right;
        for (const CollocateRow& row : result.rows) {
            SCOPED_TRACE(row.word);
            ASSERT_TRUE(expected.count(row.word));
            const SimpleCollocate& e = expected[row.word];
            seen.insert(row.word);
            EXPECT_EQ(row.count, e.count);
            EXPECT_EQ(row.frequency, e.frequency);
            // MI = log2(O / E), t = (O - E) / sqrt(O), E = f(n) f(c) (L+R) / N.
            const double E = nodes * static_cast<double>(e.frequency) * span / n;
            EXPECT_NEAR(row.mi, std::log2(e.count / E), 1e-9);
            EXPECT_NEAR(row.t, (e.count - E) / std::sqrt(static_cast<double>(e.count)), 1e-9);
            // G2 over [O, W-O; f(c)-O, N-W-f(c)+O], W = f(n)(L+R); a cell
            // that overlapping windows make negative counts as empty.
            const double W = nodes * span;
            double cells[2][2] = {{double(e.count), W - e.count},
                                  {double(e.frequency - e.count), n - W - e.frequency + e.count}};
            double total = 0;
            for (auto& r : cells)
                for (double& x : r) total += (x = x < 0 ? 0 : x);
            double g2 = 0;
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 2; ++k) {
                    const double rowSum = cells[r][0] + cells[r][1];
                    const double colSum = cells[0][k] + cells[1][k];
                    const double ex = rowSum * colSum / total;
                    if (cells[r][k] >= 1) g2 += cells[r][k] * std::log(cells[r][k] / ex);
                }
            EXPECT_NEAR(row.logLikelihood, 2 * g2, 1e-9);
        }
        // And nothing is missing.
        for (const auto& [word, e] : expected) {
            if (e.count > 0) {
                EXPECT_TRUE(seen.count(word)) << "missing " << word;
            }
        }
    }
}

TEST_F(CollocatesTest, HandWorkedNeighbours) {
    // "cat" with one word each side. Words of the fixture, by hand:
    // one: the cat sat on the matter the dog and the cat ran to the cat
    //      a cat a hat the cat sat on the dog   (comment left out)
    // two: the cat sat the dog sat cat and dog and cat
    // Around the 8 cats: the|sat, the|ran, the|a (the next line's "a"),
    // a|a, the|sat; the|sat, sat|and (the line before), and|(file end).
    CollocateRequest request;
    request.keyText = "cat";
    request.left = request.right = 1;
    request.text = text();
    AnalysisSession s = session();
    CollocateResult result = countCollocates(request, s);
    ASSERT_EQ(result.status, AnalysisStatus::Done);
    EXPECT_EQ(result.nodeCount, 8);
    EXPECT_EQ(result.tokens, 36);
    std::map<std::string, int64_t> counts;
    for (const CollocateRow& r : result.rows) counts[r.word] = r.count;
    EXPECT_EQ(counts, (std::map<std::string, int64_t>{
                          {"the", 5}, {"sat", 4}, {"ran", 1}, {"a", 3}, {"and", 2}}));
    // Sorted by count, then by word.
    ASSERT_GE(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0].word, "the");
    EXPECT_EQ(result.rows[1].word, "sat");
    EXPECT_EQ(result.rows[2].word, "a");
    // Any column sorts; ties by word.
    sortCollocates(result.rows, CollocateColumn::Word, false);
    EXPECT_EQ(result.rows.front().word, "the");
    sortCollocates(result.rows, CollocateColumn::Frequency, true);
    EXPECT_EQ(result.rows.front().word, "ran");
}

TEST_F(CollocatesTest, BadRequestsAndEmptyResultsSaySo) {
    AnalysisSession s = session();
    struct Case {
        int left, right;
        int64_t minimum;
        const char* key;
        AnalysisStatus status;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, 1, "cat", AnalysisStatus::BadRequest,
         "The window must be 0 to 50 words on each side and hold at least one word (asked: 0 "
         "left, 0 right)"},
        {51, 1, 1, "cat", AnalysisStatus::BadRequest,
         "The window must be 0 to 50 words on each side and hold at least one word (asked: 51 "
         "left, 1 right)"},
        {1, 1, 0, "cat", AnalysisStatus::BadRequest, "The minimum frequency must be 1 or more"},
        {1, 1, 6, "cat", AnalysisStatus::Done,
         "No collocate occurs 6 times or more; the highest count is 5"},
        {1, 1, 1, "zebra", AnalysisStatus::Done, "\"zebra\" does not occur in the text"},
        {1, 1, 1, ";;", AnalysisStatus::BadRequest, "The key \";;\" holds no words"},
    };
    for (const Case& c : cases) {
        CollocateRequest request;
        request.keyText = c.key;
        request.left = c.left;
        request.right = c.right;
        request.minimumCount = c.minimum;
        request.text = text();
        const CollocateResult r = countCollocates(request, s);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.rows.empty()) << c.message;
    }
    // The first file missing: the reader's message, no rows.
    project.files[0] = (dir / "gone.txt").string();
    CollocateRequest request;
    request.keyText = "cat";
    request.text = text();
    EXPECT_EQ(countCollocates(request, s).status, AnalysisStatus::NoSuchFile);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), "No such file as " + project.files[0]);
}

TEST_F(CollocatesTest, FilterLeavesOutUnselectedPassages) {
    // Only book Two: its words alone are counted, N included. Its cats:
    // the|sat, sat|and, and|(end).
    CollocateRequest request;
    request.keyText = "cat";
    request.left = request.right = 1;
    request.text = text();
    request.text.filtered = true;
    request.text.filterText = "B:Two";
    AnalysisSession s = session();
    const CollocateResult r = countCollocates(request, s);
    ASSERT_EQ(r.status, AnalysisStatus::Done) << r.message;
    EXPECT_EQ(r.tokens, 11);
    EXPECT_EQ(r.nodeCount, 3);
    std::map<std::string, int64_t> counts;
    for (const CollocateRow& row : r.rows) counts[row.word] = row.count;
    EXPECT_EQ(counts, (std::map<std::string, int64_t>{{"the", 1}, {"sat", 2}, {"and", 2}}));
}

TEST_F(CollocatesTest, WordsOnEitherSideOfALeftOutPassageAreNoNeighbours) {
    // Verse 2 of book One left out: "matter" ends verse 1 and "a" begins
    // verse 3; with verse 2 gone they must not count as neighbours.
    CollocateRequest request;
    request.keyText = "matter";
    request.left = 0;
    request.right = 1;
    request.text = text();
    request.text.filtered = true;
    request.text.filterText = "V!=2";
    AnalysisSession s = session();
    CollocateResult r = countCollocates(request, s);
    ASSERT_EQ(r.status, AnalysisStatus::Done) << r.message;
    EXPECT_EQ(r.nodeCount, 1);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.message, "No word stands within the window of \"matter\"");
    // Without the filter, "matter" is followed by the "the" of verse 2.
    request.text.filtered = false;
    r = countCollocates(request, s);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].word, "the");
}

TEST_F(CollocatesTest, StopEndsTheCountAtTheNextLineEnd) {
    // The Stop flag already set: the count ends at the first line end with
    // what it has. The end hyphen joins the first two lines, so that is the
    // end of the second: 15 words, 3 cats (those of the comment are none).
    stop = true;
    CollocateRequest request;
    request.keyText = "cat";
    request.text = text();
    AnalysisSession s = session();
    const CollocateResult r = countCollocates(request, s);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.tokens, 15);
    EXPECT_EQ(r.nodeCount, 3);
    ClusterRequest clusters;
    clusters.words = 2;
    clusters.text = text();
    const ClusterResult c = countClusters(clusters, s);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.tokens, 15);
}

TEST_F(CollocatesTest, OutputsEscapeAndCarryTheCharset) {
    CollocateResult result;
    result.nodeCount = 2;
    result.tokens = 10;
    result.rows.push_back({"a<b", 2, 3, 1.5, 0.25, 4.125});
    EXPECT_EQ(collocatesTsv(result.rows),
              "Collocate\tCo-occurrences\tFrequency\tMI\tt-score\tLog-likelihood\n"
              "a<b\t2\t3\t1.500\t0.250\t4.125\n");
    const std::string html = collocatesHtml(result, "x&y", "windows-1251");
    EXPECT_EQ(html.rfind("<HTML>\n<HEAD>\n<TITLE>vrb collocates</TITLE>\n", 0), 0u);
    EXPECT_NE(html.find("charset=windows-1251\""), std::string::npos);
    EXPECT_NE(html.find("<TD>a&#60;b</TD>"), std::string::npos);
    EXPECT_NE(html.find("<B>x&#38;y</B>"), std::string::npos);
}

// ---- clusters ----

TEST_F(CollocatesTest, ClustersEqualAnIndependentCount) {
    const std::vector<SimpleWord> words = simpleWords(texts);
    struct Case {
        int n;
        const char* key;
        bool stopAtReferences;
        const char* citationTemplate;  // "" : range over files
    };
    const Case cases[] = {
        {2, "", false, "BV"},    {3, "", false, "BV"}, {2, "", true, "BV"},
        {3, "cat", false, "BV"}, {5, "", false, ""},   {4, "dog", true, "BV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " '" + c.key + "' " + c.citationTemplate +
                     (c.stopAtReferences ? " verse" : ""));
        std::map<std::string, long> frequency;
        std::map<std::string, std::set<std::string>> places;
        for (std::size_t i = 0; i + c.n <= words.size(); ++i) {
            std::string gram;
            bool hasKey = std::string(c.key).empty();
            bool whole = true;
            for (int k = 0; k < c.n; ++k) {
                const SimpleWord& w = words[i + k];
                if (w.file != words[i].file) whole = false;
                if (c.stopAtReferences && w.place != words[i].place) whole = false;
                if (w.text == c.key) hasKey = true;
                gram += (k ? " " : "") + w.text;
            }
            if (!whole || !hasKey) continue;
            ++frequency[gram];
            places[gram].insert(std::string(c.citationTemplate).empty()
                                    ? std::to_string(words[i].file)
                                    : words[i].book);
        }

        ClusterRequest request;
        request.words = c.n;
        request.keyText = c.key;
        request.stopAtReferences = c.stopAtReferences;
        request.text = text();
        request.text.citationTemplate = c.citationTemplate;
        AnalysisSession s = session();
        const ClusterResult result = countClusters(request, s);
        ASSERT_EQ(result.status, AnalysisStatus::Done) << result.message;
        EXPECT_EQ(result.rangeByReference, std::string(c.citationTemplate) != "");
        ASSERT_EQ(result.rows.size(), frequency.size());
        for (const ClusterRow& row : result.rows) {
            SCOPED_TRACE(row.cluster);
            ASSERT_TRUE(frequency.count(row.cluster));
            EXPECT_EQ(row.frequency, frequency[row.cluster]);
            EXPECT_EQ(row.range, static_cast<int64_t>(places[row.cluster].size()));
        }
    }
}

TEST_F(CollocatesTest, ClusterRangeCountsABookOnceWhereverItComesBack) {
    // Book One again in a third file: "the cat" is in two books, three files.
    project.files.push_back(textFile("three.txt", "<B One> <V 9> the cat\n"));
    ClusterRequest request;
    request.words = 2;
    request.keyText = "cat";
    request.text = text();
    AnalysisSession s = session();
    ClusterResult byBook = countClusters(request, s);
    request.text.citationTemplate = "";
    ClusterResult byFile = countClusters(request, s);
    auto range = [](const ClusterResult& r, const std::string& cluster) {
        for (const ClusterRow& row : r.rows)
            if (row.cluster == cluster) return row.range;
        return int64_t{-1};
    };
    EXPECT_EQ(range(byBook, "the cat"), 2);
    EXPECT_EQ(range(byFile, "the cat"), 3);
}

TEST_F(CollocatesTest, ClusterRequestsOutOfRangeAndMinimumAboveEveryCount) {
    AnalysisSession s = session();
    ClusterRequest request;
    request.text = text();
    for (int n : {1, 6}) {
        request.words = n;
        const ClusterResult r = countClusters(request, s);
        EXPECT_EQ(r.status, AnalysisStatus::BadRequest);
        EXPECT_EQ(r.message, "A cluster is 2 to 5 words long (asked: " + std::to_string(n) + ")");
    }
    request.words = 2;
    request.minimumFrequency = 100;
    ClusterResult r = countClusters(request, s);
    EXPECT_EQ(r.status, AnalysisStatus::Done);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.message, "No cluster occurs 100 times or more; the highest frequency is 5");
    // The minimum keeps exactly the clusters at or above it.
    request.minimumFrequency = 3;
    r = countClusters(request, s);
    ASSERT_FALSE(r.rows.empty());
    for (const ClusterRow& row : r.rows) EXPECT_GE(row.frequency, 3);
    sortClusters(r.rows, ClusterColumn::Cluster, true);
    EXPECT_TRUE(std::is_sorted(
        r.rows.begin(), r.rows.end(),
        [](const ClusterRow& a, const ClusterRow& b) { return a.cluster < b.cluster; }));
}

}  // namespace
}  // namespace vrb::testing
