// The order of KWIC entries: byte-wise by their sort strings, which begin
// with the "%06d" group, so that groups of more than six digits sort as
// strings do ("1000000" before "999999").
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "concordance/concordance_generator.h"
#include "concordance_test_support.h"

namespace vrb::testing {
namespace {

TEST_F(ConcordanceTest, GroupsSortByTheirSortStrings) {
    ASSERT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
    GeneratorInputs inputs;
    inputs.rules = &project.rules;
    inputs.scanner = &scanner;
    inputs.automaton = &automaton;
    inputs.files.files = {textFile("g.txt", "cc bb aa bb\ndd aa\n")};
    inputs.workFile = (dir / "work.tmp").string();
    const MatchingForm form(scanner, false, false);
    GeneratorKeys keys;
    keys.words = splitKeyText("aa bb cc dd", form, automaton);
    keys.numbers = {5, 1000000, 999999, 42};
    keys.modifier = "word";

    struct Case {
        KwicSortOrder order;
        std::string headings;  // in output order
    };
    for (const Case& c : {Case{KwicSortOrder::AsItOccurs, "aa dd bb cc"},
                          Case{KwicSortOrder::LeftContext, "aa dd bb cc"},
                          Case{KwicSortOrder::RightContext, "aa dd bb cc"}}) {
        GeneratorSettings settings;
        settings.citRefs = false;
        settings.occFreq = true;
        settings.sortOrder = c.order;
        ConcordanceGenerator generator(host, stop);
        int entries = 0;
        std::size_t longest = 0;
        std::ostringstream out;
        ASSERT_EQ(generator.run(ConcordanceKind::Kwic, inputs, keys, settings, false, entries,
                                longest, out),
                  GeneratorStatus::Done);
        EXPECT_EQ(out.str(),
                  "2&nbsp;aa<BR></BR>\n1&nbsp;dd<BR></BR>\n2&nbsp;bb<BR></BR>\n"
                  "1&nbsp;cc")
            << static_cast<int>(c.order);
        EXPECT_EQ(entries, 6);
        std::vector<int32_t> groups;
        for (const ConcordanceEntry& e : generator.entries()) groups.push_back(e.group);
        EXPECT_EQ(groups, (std::vector<int32_t>{5, 5, 42, 1000000, 1000000, 999999}));
    }
}

TEST_F(ConcordanceTest, AsItOccursWithMoreThanAThousandFiles) {
    // The file number is written "%03d": file 1000 (the 1001st) sorts
    // between files 100 and 101.
    for (int i = 0; i <= 1000; ++i) {
        project.files.push_back(textFile("f" + std::to_string(i) + ".txt", "love\n"));
    }
    request.keyText = "love";
    request.citationTemplate = "~";
    request.options.context = 0;
    std::vector<int> expected;
    for (int i = 1; i <= 101; ++i) expected.push_back(i);
    expected.push_back(1001);
    for (int i = 102; i <= 1000; ++i) expected.push_back(i);
    // Entries kept in memory, and spilled in sorted runs that are merged.
    for (std::size_t spill : {std::size_t{1} << 17, std::size_t{7}}) {
        request.spillEntries = spill;
        const std::string body = run();
        EXPECT_EQ(result.entryCount, 1001);
        std::vector<int> cited;
        std::istringstream lines(body);
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            const std::size_t digits = line.find_first_not_of("&nbsp;");
            cited.push_back(std::stoi(line.substr(digits)));
        }
        EXPECT_EQ(cited, expected) << spill;
    }
}

// Beyond the bound, entries go to the work file in sorted runs that the
// output merges: the document and the counts are those of all entries sorted
// at once (equal sort keys in text order), for every order, with repeated
// lines folded or listed.
TEST_F(ConcordanceTest, SpilledEntryRunsMergeToTheSameOutput) {
    project.files = {fixture("conc_bible.txt"), fixture("conc_bible.txt")};
    request.keyText = "love the of god and let";
    // Narrow contexts: many entries share their left or right letters.
    request.options.context = 6;
    struct Case {
        ConcordanceKind kind;
        KwicSortOrder order;
        const char* choice;
        bool repeated, occFreq, citRefs;
    };
    const KwicSortOrder occurs = KwicSortOrder::AsItOccurs;
    const KwicSortOrder left = KwicSortOrder::LeftContext;
    const KwicSortOrder right = KwicSortOrder::RightContext;
    const ConcordanceKind kwic = ConcordanceKind::Kwic;
    const ConcordanceKind line = ConcordanceKind::Line;
    for (const Case& c : {Case{kwic, occurs, "Keys", false, true, true},
                          Case{kwic, left, "Keys", false, false, true},
                          Case{kwic, right, "Keys", false, true, true},
                          Case{kwic, right, "anyKey", false, false, true},
                          Case{kwic, left, "Keys", false, true, false},
                          // Counts that drop repeated citations take a first pass.
                          Case{line, occurs, "Keys", false, true, true},
                          Case{line, occurs, "anyKey", false, false, true},
                          Case{line, occurs, "Keys", true, true, true},
                          Case{line, occurs, "Keys", false, true, false}}) {
        request.kind = c.kind;
        request.sortOrder = c.order;
        request.keyChoice = c.choice;
        request.options.repeated = c.repeated;
        request.options.occFreq = c.occFreq;
        request.options.citRefs = c.citRefs;
        const std::string what = std::to_string(static_cast<int>(c.kind)) + " " +
                                 std::to_string(static_cast<int>(c.order)) + " " + c.choice + " " +
                                 std::to_string(c.repeated) + std::to_string(c.occFreq) +
                                 std::to_string(c.citRefs);
        request.spillEntries = std::size_t{1} << 17;
        const std::string inMemory = run();
        const std::string summary = result.summary;
        const auto workInMemory = std::filesystem::file_size(request.workPath);
        ASSERT_GT(result.entryCount, 10) << what;
        for (std::size_t spill : {1, 2, 7}) {
            request.spillEntries = spill;
            EXPECT_EQ(run(), inMemory) << what << " spill " << spill;
            EXPECT_EQ(result.summary, summary) << what << " spill " << spill;
            // The runs were written after the entries' texts.
            EXPECT_GT(std::filesystem::file_size(request.workPath), workInMemory) << what;
        }
    }
}

}  // namespace
}  // namespace vrb::testing
