// The order of KWIC entries: byte-wise by their sort strings, which begin
// with the "%06d" group, so that groups of more than six digits sort as
// strings do ("1000000" before "999999").
#include <sstream>
#include <string>
#include <vector>

#include "concordance/kwic.h"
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
    std::vector<int> expected;
    for (int i = 1; i <= 101; ++i) expected.push_back(i);
    expected.push_back(1001);
    for (int i = 102; i <= 1000; ++i) expected.push_back(i);
    EXPECT_EQ(cited, expected);
}

}  // namespace
}  // namespace vrb::testing
