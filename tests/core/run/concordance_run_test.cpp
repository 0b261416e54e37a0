#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <new>
#include <regex>
#include <sstream>
#include <vector>

#include "concordance/index_concordance.h"
#include "core/concordance/concordance_test_support.h"

namespace vrb::testing {
namespace {

// The citations ("B C V") of every occurrence of a word in a text with
// <X value> references, comments "(( ))" and end hyphens, found by a direct
// reading of the text that shares nothing with the concordance reader.
std::vector<std::string> occurrencesOf(const std::string& word, const std::string& text) {
    std::string joined = std::regex_replace(text, std::regex("-\n"), "");
    joined = std::regex_replace(joined, std::regex("\\(\\(.*?\\)\\)"), " ");
    std::map<char, std::string> values;
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i < joined.size()) {
        if (joined[i] == '<') {
            const std::size_t end = joined.find('>', i);
            values[joined[i + 1]] = joined.substr(i + 3, end - i - 3);
            i = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(joined[i]))) {
            std::size_t j = i;
            std::string w;
            while (j < joined.size() && std::isalpha(static_cast<unsigned char>(joined[j])))
                w += static_cast<char>(std::tolower(static_cast<unsigned char>(joined[j++])));
            if (w == word) found.push_back(values['B'] + " " + values['C'] + " " + values['V']);
            i = j;
        } else {
            ++i;
        }
    }
    return found;
}

// The citations of the entries in a KWIC body written with citations.
std::vector<std::string> citationsOf(const std::string& body, std::size_t width) {
    std::vector<std::string> out;
    std::size_t pos = body.find("<BR></BR>\n");  // after the heading
    while ((pos = body.find("<BR></BR>\n", pos)) != std::string::npos) {
        pos += 10;
        if (pos >= body.size()) break;
        std::string line = body.substr(pos, body.find('\n', pos) - pos);
        std::string plain = std::regex_replace(line, std::regex("&nbsp;"), " ");
        plain = plain.substr(0, width);
        out.push_back(plain.substr(0, plain.find_last_not_of(' ') + 1));
    }
    return out;
}

TEST_F(ConcordanceTest, KwicFindsEveryOccurrenceWithItsCitation) {
    project.files = {fixture("conc_bible.txt")};
    request.keyText = "love";
    request.modifier = "word";
    const std::string body = run();
    const std::vector<std::string> expected =
        occurrencesOf("love", readFile(fixture("conc_bible.txt")));
    ASSERT_EQ(expected.size(), 8u);  // the fixture's count, made by hand too
    EXPECT_EQ(result.summary, " 1 key, 8 citations");
    EXPECT_EQ(result.status, ConcordanceRunStatus::Done);
    ASSERT_EQ(body.rfind("love<BR></BR>\n", 0), 0u) << body;
    // Citations are padded to one more than the longest ("Song of Songs 1 2").
    EXPECT_EQ(citationsOf(body, 18), expected);
    EXPECT_NE(body.find("&nbsp;LOVE,&nbsp;love&#39;s,&nbsp;lovely"), std::string::npos);
    EXPECT_EQ(host.messages, std::vector<std::string>{});
    EXPECT_EQ(host.progressLabels.front(), " ");
    EXPECT_EQ(host.progressLabels.at(1), "File 1/1 conc_bible.txt");
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(ConcordanceTest, CitationFromBookChapterAndVerse) {
    project.files = {textFile("gen.txt", "<B Gen>\n<C 1>\n<V 1> In the beginning\n")};
    request.keyText = "beginning";
    request.indexMode = true;
    EXPECT_EQ(run(), "beginning<BR></BR>\nGen&nbsp;1&nbsp;1,");
    EXPECT_EQ(result.summary, " 1 key, 1 reference");
}

TEST_F(ConcordanceTest, IndexMergesRepeatedReferencesExceptLineWithRepeated) {
    project.files = {fixture("conc_index.txt")};
    request.citationTemplate = "C";
    request.keyText = "love";
    request.indexMode = true;
    request.options.occFreq = true;
    EXPECT_EQ(run(), "2&nbsp;love<BR></BR>\n1:3,1:7,");
    EXPECT_EQ(result.summary, " 1 key, 2 referencies");

    request.kind = ConcordanceKind::Line;
    request.options.repeated = true;
    EXPECT_EQ(run(), "3&nbsp;love<BR></BR>\n1:3,1:3,1:7,");
    EXPECT_EQ(result.summary, " 1 key, 3 referencies");

    // Without citations every entry counts, repeated ones included.
    request.kind = ConcordanceKind::Kwic;
    request.options.citRefs = false;
    EXPECT_EQ(run(), "2&nbsp;love");
    EXPECT_EQ(result.summary, " 1 key, 3 referencies");
}

TEST_F(ConcordanceTest, IndexGroupsAreSeparatedByTwoBreaks) {
    project.files = {fixture("conc_index.txt")};
    request.citationTemplate = "C";
    request.keyText = "love hate";
    request.indexMode = true;
    EXPECT_EQ(run(), "love<BR></BR>\n1:3,1:7,<BR></BR>\n<BR></BR>\nhate<BR></BR>\n1:5,");
    EXPECT_EQ(result.summary, " 2 keys, 3 referencies");
}

// Index entries spilled to the work file in sorted runs and merged back
// give the same document as entries kept in memory.
TEST_F(ConcordanceTest, SpilledIndexRunsMergeToTheSameOutput) {
    project.files = {fixture("conc_bible.txt")};
    request.keyText = "love the of god and let";
    request.indexMode = true;
    request.options.wordlistWidth = "20";
    struct Case {
        ConcordanceKind kind;
        bool repeated, occFreq, citRefs;
    };
    for (const Case c : {Case{ConcordanceKind::Kwic, false, false, true},
                         Case{ConcordanceKind::Kwic, false, true, true},
                         Case{ConcordanceKind::Line, true, true, true},
                         Case{ConcordanceKind::Kwic, false, true, false}}) {
        request.kind = c.kind;
        request.options.repeated = c.repeated;
        request.options.occFreq = c.occFreq;
        request.options.citRefs = c.citRefs;
        request.indexSpillEntries = std::size_t{1} << 20;
        const std::string inMemory = run();
        const std::string summary = result.summary;
        ASSERT_NE(inMemory.find("god"), std::string::npos);
        for (std::size_t spill : {1, 2, 7}) {
            request.indexSpillEntries = spill;
            EXPECT_EQ(run(), inMemory) << spill << " " << c.occFreq << " " << c.citRefs;
            EXPECT_EQ(result.summary, summary) << spill;
        }
    }
}

TEST(IndexLine, BreaksOnceTheWidthIsExceeded) {
    std::ostringstream out;
    IndexLine line(", ", 10, true);
    EXPECT_TRUE(line.add("1:1:3", out));
    EXPECT_EQ(line.runningLength(), 7);
    EXPECT_TRUE(line.add("1:1:4", out));
    EXPECT_FALSE(line.add("1:1:4", out));  // merged with the one before
    EXPECT_TRUE(line.add("1:1:5", out));
    EXPECT_EQ(out.str(), "1:1:3,&nbsp;1:1:4,&nbsp;<BR></BR>\n1:1:5,&nbsp;");
    // Widths below 1 count as 80.
    std::ostringstream wide;
    IndexLine zero(",", 0, false);
    for (int i = 0; i < 25; ++i) zero.add("abc", wide);
    EXPECT_EQ(wide.str().find("<BR>"), 84u);
}

// A KWIC line of the single-entry body: citation column, left and right text.
std::string entryLine(const std::string& body) {
    const std::size_t start = body.find("<BR></BR>\n") + 10;
    return body.substr(start, body.find("<BR></BR>\n", start) - start);
}

TEST_F(ConcordanceTest, ContextHalvesAndWholeWords) {
    project.files = {textFile("c.txt", "love is patient and kind, it envies not\n")};
    request.citationTemplate = "";
    request.keyText = "love";
    struct Case {
        int context;
        bool whole;
        std::string line;  // after the one-blank citation column
    };
    const std::string pad25 = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "&nbsp;";
        return s;
    }();
    const Case cases[] = {
        // Context 0: five blanks on the left; the key only through the edge rule.
        {0, true, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;love"},
        {0, false, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"},
        // Context 41: left 20 (all blank slots: 25 columns), right 21 tokens.
        {41, false, pad25 + "love&nbsp;is&nbsp;patient&nbsp;and&nbsp;k"},
        {41, true, pad25 + "love&nbsp;is&nbsp;patient&nbsp;and&nbsp;kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        request.options.context = c.context;
        request.options.whole = c.whole;
        EXPECT_EQ(entryLine(run()), "&nbsp;" + c.line);
    }
}

TEST_F(ConcordanceTest, SortOrders) {
    // Left context: nearest letters first, without regard to capitals;
    // right context: the key and the letters after it.
    project.files = {textFile("s.txt", "B love zz. a love c. C love\n")};
    request.citationTemplate = "";
    request.keyText = "love";
    request.options.context = 20;  // ten tokens on each side
    request.options.whole = false;
    struct Case {
        KwicSortOrder order;
        std::vector<std::string> firstWords;  // the word before each key, in output order
    };
    const Case cases[] = {
        {KwicSortOrder::AsItOccurs, {"B", "a", "C"}},
        {KwicSortOrder::LeftContext, {"a", "B", "C"}},
        {KwicSortOrder::RightContext, {"C", "a", "B"}},
    };
    for (const Case& c : cases) {
        request.sortOrder = c.order;
        const std::string body = run();
        std::vector<std::string> got;
        std::istringstream lines(std::regex_replace(body, std::regex("&nbsp;"), " "));
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            // A one-blank citation column, then the left text in 15 columns.
            const std::string left = line.substr(1, 15);
            const std::size_t end = left.find_last_not_of(' ');
            const std::size_t start = left.find_last_of(' ', end);
            got.push_back(left.substr(start + 1, end - start));
        }
        EXPECT_EQ(got, c.firstWords) << static_cast<int>(c.order);
    }
}

TEST_F(ConcordanceTest, LeftEdgeDropsACutWordWithTheTokenAfterIt) {
    project.files = {textFile("c.txt", "abc defg hi love\n")};
    request.citationTemplate = "";
    request.keyText = "love";
    request.options.context = 12;  // left 6: " hi " and "fg" of the cut word
    request.options.whole = false;
    EXPECT_NE(entryLine(run()).find("fg&nbsp;hi&nbsp;love"), std::string::npos);
    request.options.whole = true;
    const std::string line = entryLine(run());
    EXPECT_EQ(line.find("fg"), std::string::npos) << line;
    EXPECT_NE(line.find("&nbsp;hi&nbsp;love"), std::string::npos) << line;
}

TEST_F(ConcordanceTest, BoldAndKDotReplacement) {
    project.files = {textFile("c.txt", "Lovely love, beloved\n")};
    request.citationTemplate = "";
    request.options.context = 40;
    request.options.bold = true;
    struct Case {
        std::string modifier, key, keyChoice, expectedRight;
        bool kdot;
    };
    const Case cases[] = {
        {"prefix", "lov", "Keys", "<B>Lov</B>ely&nbsp;<B>lov</B>e,&nbsp;beloved", false},
        {"suffix", "ved", "Keys", "<B>ved</B>", false},
        {"anywhere", "ove", "Keys", "L<B>ove</B>ly&nbsp;l<B>ove</B>,&nbsp;bel<B>ove</B>d", false},
        {"word", "love", "Keys", "<B>l.</B>,&nbsp;beloved/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier + " " + c.key);
        request.modifier = c.modifier;
        request.keyText = c.key;
        request.keyChoice = c.keyChoice;
        request.options.kdot = c.kdot;
        const std::string body = run();
        EXPECT_NE(body.find(c.expectedRight + "<BR></BR>"), std::string::npos) << body;
    }
}

TEST_F(ConcordanceTest, PhraseAcrossALineEndAndPunctuation) {
    project.files = {fixture("conc_phrase.txt")};
    request.citationTemplate = "L";
    request.keyText = "to be";
    request.keyChoice = "Phrase";
    request.modifier = "word";
    request.indexMode = true;
    EXPECT_EQ(run(), "to&nbsp;be&nbsp;<BR></BR>\n1,2,");
    EXPECT_EQ(result.summary, " Phrase, 2 referencies");
}

TEST_F(ConcordanceTest, SeriesAndAllKeysTestOneLineAtATime) {
    project.files = {textFile("s.txt", "b a\na x b\nb a x\nx b a\n")};
    request.citationTemplate = "L";
    request.keyText = "a b";
    request.modifier = "word";
    request.indexMode = true;
    request.keyChoice = "Series";
    EXPECT_EQ(run(), "a&nbsp;b&nbsp;<BR></BR>\n2,");
    request.keyChoice = "allKeys";
    EXPECT_EQ(run(), "a&nbsp;b&nbsp;<BR></BR>\n2,3,");
    EXPECT_EQ(result.summary, " allKeys, 2 referencies");
}

TEST_F(ConcordanceTest, LineConcordanceAndTheRepeatedRule) {
    project.files = {textFile("l.txt", "one love and love\nno key here\nlove-\nly love\n")};
    request.kind = ConcordanceKind::Line;
    request.citationTemplate = "L";
    request.keyText = "love";
    request.modifier = "word";
    request.options.bold = true;
    request.options.occFreq = true;
    // The hyphenated line and the next form one line; the end hyphen counted
    // the line, so the key on it is cited 4.
    const std::string once =
        "2&nbsp;<B>love</B><BR></BR>\n"
        "1&nbsp;one&nbsp;<B>love</B>&nbsp;and&nbsp;<B>love</B><BR></BR>\n"
        "4&nbsp;lovely&nbsp;<B>love</B><BR></BR>\n";
    EXPECT_EQ(run(), once);
    EXPECT_EQ(result.summary, " 1 key, 2 citations");
    request.options.repeated = true;
    const std::string twice =
        "3&nbsp;<B>love</B><BR></BR>\n"
        "1&nbsp;one&nbsp;<B>love</B>&nbsp;and&nbsp;<B>love</B><BR></BR>\n"
        "1&nbsp;one&nbsp;<B>love</B>&nbsp;and&nbsp;<B>love</B><BR></BR>\n"
        "4&nbsp;lovely&nbsp;<B>love</B><BR></BR>\n";
    EXPECT_EQ(run(), twice);
    EXPECT_EQ(result.summary, " 1 key, 3 citations");
}

TEST_F(ConcordanceTest, CommentsJoinsAndUnselectedPassagesHideWords) {
    project.files = {textFile("j.txt",
                              "<V 1> a (( love\nlove )) b lo+ dropped love\nve x\n"
                              "<V 2> love\n<V 3> love\n")};
    request.citationTemplate = "V";
    request.keyText = "love";
    request.modifier = "word";
    request.indexMode = true;
    request.options.refSep = " ";
    // Comment words never match; the join marker drops the rest of its line
    // and joins "lo" with the next line's first token.
    EXPECT_EQ(run(), "love<BR></BR>\n1&nbsp;2&nbsp;3&nbsp;");
    request.filtered = true;
    request.filterText = "V=2";
    EXPECT_EQ(run(), "love<BR></BR>\n2&nbsp;");
    request.filterText = "V=";
    EXPECT_EQ(run(), "love<BR></BR>\n2&nbsp;");  // the previous document stays
    EXPECT_EQ(result.status, ConcordanceRunStatus::BadFilter);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Bad Filter"});
}

TEST_F(ConcordanceTest, KeysTableRowsRunInOrderAndWordlessRowsAreSkipped) {
    project.files = {fixture("conc_index.txt")};
    request.citationTemplate = "C";
    request.source = KeySource::KeysTable;
    keysTable.addKeysTableRow("Keys", "word", "hate");
    keysTable.addKeysTableRow("Keys", "word", ", ;");
    request.keyText = "love";
    request.modifier = "word";
    request.indexMode = true;
    EXPECT_EQ(run(), "hate<BR></BR>\n1:5,<BR></BR>\n<BR></BR>\nlove<BR></BR>\n1:3,1:7,");
    EXPECT_EQ(result.summary, " 3 Entries, 3 referencies");
    EXPECT_EQ(keysTable.size(), 3);
    run();
    EXPECT_EQ(keysTable.size(), 3);  // the same key adds no second row
}

TEST_F(ConcordanceTest, KeyWordsUseTheSelectionInTheChosenOrder) {
    project.files = {fixture("conc_index.txt")};
    project.vocabulary.selection.words = {"hate", "love"};
    project.vocabulary.selection.frequencies = {1, 3};
    project.vocabulary.selection.positions = {0, 1};
    request.source = KeySource::KeyWords;
    request.wordOrder = 3;  // decreasing frequency
    request.citationTemplate = "C";
    request.indexMode = true;
    request.keyChoice = "Keys";
    EXPECT_EQ(run(), "love<BR></BR>\n1:3,1:7,<BR></BR>\n<BR></BR>\nhate<BR></BR>\n1:5,");
    EXPECT_EQ(result.summary, " 2 keys, 3 referencies");
    EXPECT_EQ(project.vocabulary.selection.words, (std::vector<std::string>{"hate", "love"}));
    // The Key Choice box plays no part: the summary counts the keys.
    for (const char* choice : {"Phrase", "anyKey", "Series", "allKeys"}) {
        request.keyChoice = choice;
        EXPECT_EQ(run(), "love<BR></BR>\n1:3,1:7,<BR></BR>\n<BR></BR>\nhate<BR></BR>\n1:5,");
        EXPECT_EQ(result.summary, " 2 keys, 3 referencies") << choice;
    }
}

TEST(ConcordanceSummary, Formats) {
    EXPECT_EQ(concordanceSummary("Keys", false, 1, 1, false, false), " 1 key, 1 citation");
    EXPECT_EQ(concordanceSummary("Keys", false, 1, 1, true, false), " 1 key, 1 reference");
    EXPECT_EQ(concordanceSummary("Phrase", false, 2, 3, false, false), " Phrase, 3 citations");
    EXPECT_EQ(concordanceSummary("anyKey", true, 1, 0, false, true),
              " 1 Entry, 0 citations STOPPED");
    EXPECT_EQ(concordanceSummary("Series", false, 2, 2, false, true),
              " Series, 2 citations STOPPED");
    EXPECT_EQ(concordanceSummary("bogus", false, 1, 0, false, false), "");
}

TEST_F(ConcordanceTest, NothingToRunShowsTheHint) {
    project.files = {fixture("conc_index.txt")};
    writeFile(request.resultsPath, "previous");
    request.keyText = ", ; !";
    run();
    EXPECT_EQ(result.status, ConcordanceRunStatus::NothingToRun);
    EXPECT_TRUE(result.showHint);
    EXPECT_EQ(result.summary, " 0 keys, 0 citations");
    EXPECT_EQ(readFile(request.resultsPath), "previous");
}

TEST_F(ConcordanceTest, MissingFiles) {
    const std::string good = fixture("conc_index.txt");
    project.files = {(dir / "absent.txt").string(), good};
    request.keyText = "love";
    EXPECT_EQ(run(), "");  // head and tail only
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"No such file as " + (dir / "absent.txt").string()});
    host.messages.clear();
    project.files = {good, (dir / "absent.txt").string(), good};
    request.citationTemplate = "~C";
    request.indexMode = true;
    EXPECT_EQ(run(),
              "love<BR></BR>\n&nbsp;&nbsp;1&nbsp;1:3,&nbsp;&nbsp;1&nbsp;1:7,"
              "&nbsp;&nbsp;3&nbsp;1:3,&nbsp;&nbsp;3&nbsp;1:7,");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_NE(
        std::find(host.progressLabels.begin(), host.progressLabels.end(), "File 2/3 absent.txt"),
        host.progressLabels.end());
}

// Yields run a callback, so that a test can press Stop or start a second run
// while the first one scans.
class CallbackHost : public RecordingHost {
  public:
    std::function<void()> onYield;
    void yield() override {
        RecordingHost::yield();
        if (onYield) onYield();
    }
};

TEST_F(ConcordanceTest, StopDuringTheScanWritesWhatWasFoundAndASecondRunIsRefused) {
    project.files = {fixture("conc_bible.txt")};
    request.keyText = "love";
    request.modifier = "word";
    request.indexMode = true;
    // The scan yields once per word it reads; lines passed over give no
    // yields, so every line is read here to stop at a known word.
    request.lineSkipping = false;
    CallbackHost h;
    ConcordanceResult inner;
    int words = 0;
    h.onYield = [&] {
        if (++words == 1) {
            ConcordanceSession session{project, scanner, automaton, filter, keysTable, h, stop};
            inner = runner.run(request, session);
        }
        if (words == 30) stop = true;  // about the middle of Gen 2 1
    };
    ConcordanceSession session{project, scanner, automaton, filter, keysTable, h, stop};
    result = runner.run(request, session);
    EXPECT_EQ(inner.status, ConcordanceRunStatus::Busy);
    EXPECT_EQ(result.status, ConcordanceRunStatus::Done);
    // Gen 1 2 only: the list is partial, and says so.
    EXPECT_EQ(result.summary, " 1 key, 1 reference STOPPED");
    EXPECT_TRUE(result.stopped);
    const std::string doc = readFile(request.resultsPath);
    EXPECT_NE(doc.find(std::string(kConcordanceStoppedNote) + kConcordanceDocumentTail),
              std::string::npos);
    EXPECT_FALSE(runner.running());
}

TEST_F(ConcordanceTest, RunningOutOfMemorySaysSoAndTheNextRunWorks) {
    project.files = {fixture("conc_bible.txt")};
    request.keyText = "love";
    request.modifier = "word";
    request.indexMode = true;
    request.lineSkipping = false;
    CallbackHost h;
    int words = 0;
    h.onYield = [&] {
        if (++words == 30) throw std::bad_alloc();
    };
    ConcordanceSession session{project, scanner, automaton, filter, keysTable, h, stop};
    result = runner.run(request, session);
    EXPECT_EQ(result.status, ConcordanceRunStatus::OutOfMemory);
    EXPECT_EQ(h.messages, std::vector<std::string>{kNotEnoughMemory});
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(stop.load());

    h.onYield = nullptr;
    result = runner.run(request, session);
    EXPECT_EQ(result.status, ConcordanceRunStatus::Done);
    EXPECT_EQ(result.summary, " 1 key, 5 referencies");
}

TEST_F(ConcordanceTest, BadInputNeitherCrashesNorHangs) {
    // A word of 24,990 letters and a line of 24,011 tokens, both longer than
    // the window reaches on either side of a key.
    const std::string longWord = "love " + std::string(24990, 'a') + "\nlove\n";
    const std::string longLine =
        std::string(13000, 'x') + " love " + std::string(11000, 'y') + " love\n";
    project.files = {
        textFile("unclosed_ref.txt", "love <V 1 love love\nlove\n"),
        textFile("unclosed_comment.txt", "love (( love\nlove\n"),
        textFile("long_word.txt", longWord),
        textFile("long_line.txt", longLine),
    };
    request.citationTemplate = "#$%@~ABCLVZ";
    request.keyText = "love";
    request.modifier = "word";
    request.kind = ConcordanceKind::Line;
    request.options.repeated = true;
    const std::string body = run();
    // An unclosed reference swallows the rest of its file; an unclosed
    // comment hides the rest of its file only.
    EXPECT_EQ(result.entryCount, 6);
    // Each file's first line is cited with its own name.
    EXPECT_NE(body.find("long_word.txt&nbsp;long_word.txt&nbsp;&nbsp;&nbsp;3"), std::string::npos);
    // Lines the window cannot hold are cut and marked at the cut.
    EXPECT_NE(body.find(";love&nbsp;" + std::string(12501, 'a') + "...<BR>"), std::string::npos);
    EXPECT_NE(body.find(";..." + std::string(12497, 'x') + "&nbsp;love&nbsp;"), std::string::npos);

    request.kind = ConcordanceKind::Kwic;
    for (const char* choice : {"Phrase", "Series", "allKeys"}) {
        request.keyChoice = choice;
        request.keyText = "love love";
        run();
        EXPECT_EQ(result.status, ConcordanceRunStatus::Done) << choice;
    }
    // Key texts without letters give no keys.
    request.keyText = "* ?";
    run();
    EXPECT_EQ(result.status, ConcordanceRunStatus::NothingToRun);
}

}  // namespace
}  // namespace vrb::testing
