// Line concordances with "Repeated Keys give repeated citations" off: a line
// that holds keys of one group more than once is listed once, while every
// count (summary, occurrence frequencies, entries without citations) stays
// what it is when each occurrence is an entry of its own.
#include <string>
#include <vector>

#include "concordance_test_support.h"

namespace vrb::testing {
namespace {

class LineRepeatsTest : public ConcordanceTest {
  protected:
    LineRepeatsTest() {
        // The third "love" of the second line stands after a reference: the
        // same line, another citation.
        project.files = {textFile("r.txt",
                                  "<V 1> love and love and love\n"
                                  "<V 2> love <V 3> love\n"
                                  "<V 4> and\n")};
        request.kind = ConcordanceKind::Line;
        request.citationTemplate = "V";
        request.keyText = "love and";
        request.modifier = "word";
        request.options.occFreq = true;
    }
    const std::string line1 = "&nbsp;love&nbsp;and&nbsp;love&nbsp;and&nbsp;love<BR></BR>\n";
    const std::string line2 = "&nbsp;love&nbsp;&nbsp;love<BR></BR>\n";
    const std::string line4 = "&nbsp;and<BR></BR>\n";
};

TEST_F(LineRepeatsTest, EachGroupListsALineOncePerCitation) {
    EXPECT_EQ(run(),
              "3&nbsp;love<BR></BR>\n"
              "1&nbsp;" +
                  line1 + "2&nbsp;" + line2 + "3&nbsp;" + line2 +
                  "<BR></BR>\n2&nbsp;and<BR></BR>\n"
                  "1&nbsp;" +
                  line1 + "4&nbsp;" + line4);
    EXPECT_EQ(result.summary, " 2 keys, 5 citations");

    // One group for both keys: the five keys of the first line give one entry.
    request.keyChoice = "anyKey";
    EXPECT_EQ(run(),
              "4&nbsp;love&nbsp;and&nbsp;<BR></BR>\n"
              "1&nbsp;" +
                  line1 + "2&nbsp;" + line2 + "3&nbsp;" + line2 + "4&nbsp;" + line4);
    EXPECT_EQ(result.summary, " anyKey, 4 citations");
}

TEST_F(LineRepeatsTest, CountsMatchTheRepeatedListing) {
    // With "Repeated" every occurrence is listed.
    request.options.repeated = true;
    run();
    EXPECT_EQ(result.summary, " 2 keys, 8 citations");
    // Without citations every occurrence counts whether or not "Repeated" is on.
    request.options.citRefs = false;
    for (bool repeated : {true, false}) {
        request.options.repeated = repeated;
        EXPECT_EQ(run(), repeated ? "5&nbsp;love<BR></BR>\n3&nbsp;and"
                                  : "3&nbsp;love<BR></BR>\n2&nbsp;and")
            << repeated;
        EXPECT_EQ(result.summary, " 2 keys, 8 citations") << repeated;
    }
}

TEST_F(ConcordanceTest, KeysInALineLongerThanTheWindowAreListedEachWithItsOwnCut) {
    // The line runs past the window's head from the first two keys and
    // begins before its oldest slot from the last: three different cuts.
    project.files = {textFile("long.txt", "love love " + std::string(13000, 'x') + " love\n")};
    request.kind = ConcordanceKind::Line;
    request.citationTemplate = "";
    request.keyText = "love";
    request.modifier = "word";
    const std::string body = run();
    EXPECT_EQ(result.entryCount, 3);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = body.find("<BR></BR>\n", at)) != std::string::npos;
         at = end + 10) {
        lines.push_back(body.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 4u);  // the heading and three lines
    const std::string start = "&nbsp;love&nbsp;love&nbsp;xxx";
    for (std::size_t i : {1, 2}) {
        EXPECT_EQ(lines[i].rfind(start, 0), 0u) << i;
        EXPECT_EQ(lines[i].substr(lines[i].size() - 4), "x...") << i;
    }
    // The head had moved on when the second key was found.
    EXPECT_GT(lines[2].size(), lines[1].size());
    EXPECT_EQ(lines[3].rfind("&nbsp;...xxx", 0), 0u);
    EXPECT_EQ(lines[3].substr(lines[3].size() - 13), "xxx&nbsp;love");
}

}  // namespace
}  // namespace vrb::testing
