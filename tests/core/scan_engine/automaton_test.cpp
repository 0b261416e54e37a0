#include "scan/automaton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scan_engine/programs.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using testing::program;
using testing::prologue;
using testing::RecordingHost;
using testing::scanAll;
using testing::Token;

const std::string kNul(1, '\0');

// Class tables of a small alphabet: A/a letters, "/" end-of-line marker
// (a class without value), NUL and line feed as line ends.
ClassTables smallAlphabet() {
    ClassTables t;
    t.value['A'] = 10;
    t.kind['A'] = '1';
    t.value['a'] = 11;
    t.kind['a'] = '1';
    t.kind['/'] = '/';
    t.value['\n'] = 30;
    t.kind['\n'] = ':';
    t.value[0] = 40;
    t.kind[0] = ':';
    return t;
}

TEST(Automaton, FailingMachineGivesOneCharacterTokensThenLineEnd) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(program("28: S3 F F\n"), host));
    EXPECT_EQ(a.programEnd(), 10 + 28 * 3);
    a.setInputText("ab");
    std::vector<Token> expected = {
        {"a", 0, 0}, {"b", 0, 0}, {kNul, 0, 0}, {"", 0, kTokenEndOfLine}};
    EXPECT_EQ(scanAll(a), expected);
    // Once used up, the line keeps reporting its end.
    EXPECT_EQ(scanAll(a), std::vector<Token>({{"", 0, kTokenEndOfLine}}));
    EXPECT_TRUE(host.messages.empty());
}

TEST(Automaton, LabelsAreIgnoredAndBlankLinesSkipped) {
    RecordingHost host;
    Automaton right, wrong;
    const std::string text = program("28: S6 T 29\n29: S3 F F\n");
    // Every label becomes 7, and a blank line goes before each state.
    std::string relabelled;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end - begin);
        const size_t colon = line.find(':');
        relabelled += colon == 0 || colon == std::string::npos ? line : "\n7" + line.substr(colon);
        relabelled += '\n';
        begin = end + 1;
    }
    ASSERT_TRUE(right.loadProgram(text, smallAlphabet(), host));
    ASSERT_TRUE(wrong.loadProgram(relabelled, smallAlphabet(), host));
    EXPECT_NE(relabelled, text);
    EXPECT_TRUE(std::ranges::equal(right.programCells(), wrong.programCells()));
    right.setInputText("Ax");
    wrong.setInputText("Ax");
    EXPECT_EQ(scanAll(right), scanAll(wrong));
}

TEST(Automaton, LoaderTokenForms) {
    RecordingHost host;
    Automaton a;
    // C followed by a blank names the blank; C: names the colon; N names a
    // character to differ from; extra tokens become further cells; the text
    // may end without "::".
    ASSERT_TRUE(a.loadProgram("1: C  T F\n2: C: L65 S7\n3: Nx 12 F L3 L4\n", host));
    const std::vector<int32_t> expected = {4 * ' ' + 2, 0,         -1,          4 * ':' + 2,
                                           4 * 65 + 2,  4 * 7 + 1, 4 * 'x' + 3, 4 * (3 * 12 + 7),
                                           -1,          4 * 3 + 2, 4 * 4 + 2};
    EXPECT_TRUE(std::ranges::equal(a.programCells(), expected));
    // "::" ends the program; what follows is not loaded.
    ASSERT_TRUE(a.loadProgram("1: S3 F F\n::\n2: S3 F F\n", host));
    EXPECT_EQ(a.programCells().size(), 3u);
}

TEST(Automaton, BlankNamedByCToken) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(program("28: C  29 F\n29: S7 9 L7\n"), host));
    a.setInputText("a b");
    std::vector<Token> expected = {
        {"a", 0, 0}, {" ", 7, kTokenLetter}, {"b", 0, 0}, {kNul, 0, 0}, {"", 0, 18}};
    EXPECT_EQ(scanAll(a), expected);
}

TEST(Automaton, EmptyLineReportsLineEndAtOnce) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(program("28: S3 F F\n"), host));
    // Before any input, and for an empty file line (just its terminator).
    EXPECT_EQ(scanAll(a), std::vector<Token>({{"", 0, kTokenEndOfLine}}));
    a.endLine(0);
    EXPECT_EQ(scanAll(a), std::vector<Token>({{"", 0, kTokenEndOfLine}}));
}

TEST(Automaton, ClassTablesGiveTypesAndValues) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(program("28: S6 T 29\n29: S3 F F\n"), smallAlphabet(), host));
    a.setInputText("Aa/x");
    std::vector<Token> expected = {{"A", 10, kTokenLetter},   {"a", 11, kTokenLetter},
                                   {"/", 0, kTokenEolMarker},  // no value: consumed by state 7
                                   {"x", 0, kTokenNoClass},   {kNul, 40, kTokenLineEnd},
                                   {"", 0, kTokenEndOfLine}};
    EXPECT_EQ(scanAll(a), expected);

    // UTF-16 code units above 255 (and a negative cell) have no class.
    int32_t* cells = a.lineCells();
    cells[0] = 0x4E41;  // low byte 'A'
    cells[1] = -5;
    a.endLine(2);
    std::vector<Token> wide = {{"A", 0, 0}, {std::string(1, '\xFB'), 0, 0}, {"", 0, 18}};
    EXPECT_EQ(scanAll(a), wide);
}

// The digraph CH/ch after the single letters A/a: states 28 to 35 try the
// capital-initial and small-initial forms, sharing their second position.
std::string digraphProgram() {
    return program(
        "28: 30 29 33\n29: S7 9 L20\n30: CC 31 F\n31: CH T 32\n32: Ch T F\n"
        "33: 35 34 36\n34: S7 9 L21\n35: Cc 31 F\n\n\n36: S6 T 37\n37: S3 F F\n");
}

TEST(Automaton, MultiCharacterSymbols) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(digraphProgram(), smallAlphabet(), host));
    struct Case {
        const char* input;
        std::vector<Token> tokens;
    } cases[] = {
        {"Chat", {{"Ch", 20, 2}, {"a", 11, 2}, {"t", 0, 0}, {kNul, 40, 16}, {"", 0, 18}}},
        {"cH", {{"cH", 21, 2}, {kNul, 40, 16}, {"", 0, 18}}},
        // The matcher fails after "C": the C is given back and scanned alone.
        {"Cx", {{"C", 0, 0}, {"x", 0, 0}, {kNul, 40, 16}, {"", 0, 18}}},
    };
    for (const Case& c : cases) {
        a.setInputText(c.input);
        EXPECT_EQ(scanAll(a), c.tokens) << c.input;
    }
}

TEST(Automaton, FailingSubMachineGivesBackConsumedInput) {
    RecordingHost host;
    Automaton a;
    const std::string states =
        "28: 30 29 33\n29: S7 9 L50\n"  // "abc" -> value 50
        "30: Ca 31 F\n31: Cb 32 F\n32: Cc T F\n"
        "33: 35 34 37\n34: S7 9 L60\n"  // else "ab" -> value 60
        "35: Ca 36 F\n36: Cb T F\n"
        "37: C- 38 F\n38: S8 39 F\n39: S7 24 L5\n";  // "-" only before the line end
    ASSERT_TRUE(a.loadProgram(program(states), host));
    struct Case {
        const char* input;
        std::vector<Token> tokens;
    } cases[] = {
        {"abc", {{"abc", 50, 2}, {kNul, 0, 0}, {"", 0, 18}}},
        {"abd", {{"ab", 60, 2}, {"d", 0, 0}, {kNul, 0, 0}, {"", 0, 18}}},
        {"ac", {{"a", 0, 0}, {"c", 0, 0}, {kNul, 0, 0}, {"", 0, 18}}},
        // S8 looks at the NUL without consuming it.
        {"x-", {{"x", 0, 0}, {"-", 0, kTokenEndHyphen}, {kNul, 0, 0}, {"", 0, 18}}},
        {"-x", {{"-", 0, 0}, {"x", 0, 0}, {kNul, 0, 0}, {"", 0, 18}}},
    };
    for (const Case& c : cases) {
        a.setInputText(c.input);
        EXPECT_EQ(scanAll(a), c.tokens) << c.input;
    }
}

TEST(Automaton, RangeTestReadsAuxTables) {
    RecordingHost host;
    Automaton a;
    // S15 reads five cells after its state; one padding cell keeps the
    // states after it aligned (state 31 starts at cell 100).
    ASSERT_TRUE(a.loadProgram(program("28: S15 31 F L97 L122 L1 L65 L90 F\n31: S1 T C1\n"), host));
    const std::vector<int32_t> values = {0, 100};
    AuxTables aux{{}, {}, values};
    std::string token;
    int32_t value = -1, type = -1;
    a.setInputText("cC3");
    const std::vector<Token> expected = {{"c", 102, 2}, {"C", 102, 2}, {"3", 0, 0}};
    for (const Token& t : expected) {
        EXPECT_EQ(a.scanToken(token, value, type, &aux), kScanDone);
        EXPECT_EQ((Token{token, value, type}), t);
    }
}

std::string fillerStates(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + ": S3 F F\n";
    return s;
}

TEST(Automaton, ProgramSizeLimit) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(fillerStates(1, 16663) + "::\n", host));
    EXPECT_EQ(a.programEnd(), 49999);
    EXPECT_TRUE(host.messages.empty());

    EXPECT_FALSE(a.loadProgram(fillerStates(1, 16664) + "::\n", host));
    EXPECT_EQ(host.messages, std::vector<std::string>({"Alphabet is too large"}));
    EXPECT_FALSE(a.isLoaded());
    // The empty automaton reports line ends and stops; it reads nothing.
    a.setInputText("ab");
    std::string token;
    int32_t value = 0, type = 0;
    EXPECT_EQ(a.scanToken(token, value, type), kScanStopped);
    EXPECT_EQ(type, kTokenEndOfLine);
    EXPECT_EQ(token, "");
    // A good program loads again afterwards.
    ASSERT_TRUE(a.loadProgram(program("28: S3 F F\n"), host));
    a.setInputText("a");
    EXPECT_EQ(scanAll(a).front(), (Token{"a", 0, 0}));
}

TEST(Automaton, DeepRecursionStopsCleanly) {
    RecordingHost host;
    Automaton a;
    // Each "a" calls the machine again before returning: one frame per "a".
    ASSERT_TRUE(a.loadProgram(program("28: Ca 29 F\n29: 28 T T\n"), host));
    a.setInputText("aaa");
    EXPECT_EQ(scanAll(a).front(), (Token{"aaa", 0, 0}));

    a.setInputText(std::string(25000, 'a'));
    std::string token;
    int32_t value = 0, type = 0;
    EXPECT_EQ(a.scanToken(token, value, type), kScanStopped);
    EXPECT_EQ(type, kTokenEndOfLine);
    EXPECT_GT(token.size(), 0u);
    EXPECT_LT(token.size(), 25000u);
    EXPECT_EQ(token.find_first_not_of('a'), std::string::npos);
    // The rest of the line is abandoned; the automaton stays usable.
    EXPECT_EQ(a.scanToken(token, value, type), kScanDone);
    EXPECT_EQ(type, kTokenEndOfLine);
    a.setInputText("aa");
    EXPECT_EQ(scanAll(a).front(), (Token{"aa", 0, 0}));
}

TEST(Automaton, InputCutToFitAfterLargestProgram) {
    RecordingHost host;
    Automaton a;
    ASSERT_TRUE(a.loadProgram(program("28: S3 F F\n" + fillerStates(29, 16663)), host));
    EXPECT_EQ(a.lineCapacity(), Automaton::kCellCount - 49999 - 1);
    a.setInputText(std::string(1000, 'q'));
    EXPECT_LE(a.top(), Automaton::kCellCount);
    // No room is left for a frame: the run stops instead of writing past the cells.
    std::string token;
    int32_t value = 0, type = 0;
    EXPECT_EQ(a.scanToken(token, value, type), kScanStopped);
    EXPECT_EQ(type, kTokenEndOfLine);
}

TEST(Automaton, StatesOutsideTheProgramStopTheRun) {
    RecordingHost host;
    const std::string programs[] = {
        "1: S3 F F\n::\n",                  // no entry state 5
        program("28: 500 T F\n"),           // calls a state that is not loaded
        program("28: S3 0 0\n"),            // goes to state 0
        program("28: S3 99999999999 F\n"),  // a number too large for a cell
    };
    for (const std::string& text : programs) {
        Automaton a;
        ASSERT_TRUE(a.loadProgram(text, host));
        a.setInputText("ab");
        std::string token;
        int32_t value = 0, type = 0;
        EXPECT_EQ(a.scanToken(token, value, type), kScanStopped) << text;
        EXPECT_EQ(type, kTokenEndOfLine);
    }
}

TEST(Automaton, DumpReadsBackToTheSameCells) {
    RecordingHost host;
    Automaton a, b;
    ASSERT_TRUE(a.loadProgram(digraphProgram(), smallAlphabet(), host));
    const std::string dump = a.dumpProgram();
    EXPECT_TRUE(dump.starts_with("1: L0 T 2\n2: 28 3 4\n3: S12 1 0\n4: S15 1 0\n5: 28 6 7\n"));
    EXPECT_NE(dump.find("\n29: S7 9 L20\n30: CC 31 F\n"), std::string::npos);
    EXPECT_EQ(dump.substr(dump.size() - 3), "::\n");
    ASSERT_TRUE(b.loadProgram(dump, host));
    EXPECT_TRUE(std::ranges::equal(a.programCells(), b.programCells()));
}

}  // namespace
}  // namespace vrb
