/*
 * buildScanner turns ScanningRules (rows of capital forms, small forms and codings, plus optional
 * delimiters) into a program text, symbol lists, groups, leaders and byte class tables. The tests
 * compare the program against full expected listings, then load it into an Automaton, feed one
 * line and compare each scanned token's text, type and value. Throughout, symbol k's capital form
 * yields 10k and its small form 10k+1, so "Ch" on symbol 2 reports 20. extendRows is tested on its
 * own for the order in which delimiters join the rows.
 */
#include "scan/scanner_generator.h"

#include <gtest/gtest.h>

#include <tuple>

#include "scan/automaton.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using Strings = std::vector<std::string>;

const char kPrologue[] = R"(1: L0 T 2
2: 28 3 4
3: S12 1 00
4: S15 1 00
5: 28 6 7
6: S11 T 00
7: S14 T 00
8: S1 T C0
9: S1 T C1
10: S1 T C2
11: S1 T C3
12: S1 T C4
13: S1 T C5
14: S1 T C6
15: S1 T C7
16: S1 T C8
17: S1 T C9
18: S1 T C(
19: S1 T C)
20: S1 T C<
21: S1 T C>
22: S1 T C/
23: S1 T C+
24: S1 T C-
25: S1 T C.
26: S1 T C#
27: S1 T C:
)";

// Rules with the given alphabet rows and no delimiters at all.
ScanningRules plainRules(const std::string& capital, const std::string& smaller,
                         const std::string& codings) {
    // A single blank as marker counts as no marker, so no marker or end-hyphen symbol is added;
    // every other field keeps its default.
    ScanningRules rules;
    rules.capital = capital;
    rules.smaller = smaller;
    rules.codings = codings;
    rules.eol = " ";
    return rules;
}

// Each letter is its own one-position symbol of class 1, so symbol k is the k-th letter.
ScanningRules romanRules() {
    return plainRules("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                      "11111111111111111111111111");
}

// Fails the calling test if the build fails or the host receives any message.
Scanner build(const ScanningRules& rules) {
    testing::RecordingHost host;
    Scanner scanner;
    EXPECT_TRUE(buildScanner(rules, host, scanner));
    EXPECT_TRUE(host.messages.empty());
    return scanner;
}

struct Token {
    std::string text;
    int type;
    int value;
    bool operator==(const Token&) const = default;
};

// gtest finds this by argument-dependent lookup and prints tokens as {"text", type, value} in
// failure messages.
void PrintTo(const Token& t, std::ostream* os) {
    *os << "{\"" << t.text << "\", " << t.type << ", " << t.value << "}";
}

// Scans one line as the text reader stores it: the characters, then the
// line's terminator, which is not itself a token. The final type-18 report is
// included with an empty text.
std::vector<Token> scanLine(const Scanner& scanner, const std::string& line) {
    // A fresh automaton is used for every line, so no state carries over between calls.
    testing::RecordingHost host;
    Automaton automaton;
    EXPECT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
    for (std::size_t i = 0; i < line.size(); ++i)
        automaton.lineCells()[i] = static_cast<unsigned char>(line[i]);
    automaton.endLine(static_cast<int32_t>(line.size()));
    std::vector<Token> tokens;
    // At most line.size()+1 reads are made, one per character plus the end report, so a scanner
    // that never reports end of line stops here instead of looping forever.
    for (int guard = 0; guard <= static_cast<int>(line.size()); ++guard) {
        std::string token;
        int32_t value = 0, type = 0;
        EXPECT_EQ(automaton.scanToken(token, value, type), kScanDone);
        tokens.push_back({token, type, value});
        if (type == kTokenEndOfLine) break;
    }
    return tokens;
}

TEST(BuildScanner, RomanProgramIsPrologueAndClassTableLookup) {
    const Scanner scanner = build(romanRules());
    // With only one-character symbols, the program adds just two lines to the prologue; every
    // letter is resolved through the class tables.
    EXPECT_EQ(scanner.program, std::string(kPrologue) +
                                   "\n"
                                   "28: S6 T 29\n"
                                   "29: S3 F F\n"
                                   "::\n");
    EXPECT_EQ(scanner.symbolCount(), 28);  // 26 letters, line feed, NUL
    // Letter k gets 10k for its capital form and 10k+1 for its small form: A is 10 and z is 261.
    // Line feed is symbol 27 and NUL is symbol 28.
    EXPECT_EQ(scanner.classTables.value['A'], 10);
    EXPECT_EQ(scanner.classTables.value['a'], 11);
    EXPECT_EQ(scanner.classTables.value['Z'], 260);
    EXPECT_EQ(scanner.classTables.value['z'], 261);
    EXPECT_EQ(scanner.classTables.kind['q'], '1');
    EXPECT_EQ(scanner.classTables.value['\n'], 270);
    EXPECT_EQ(scanner.classTables.kind['\n'], ':');
    EXPECT_EQ(scanner.classTables.value[0], 280);
    // A digit is outside the alphabet: kind and value 0, so it is scanned as type 0.
    EXPECT_EQ(scanner.classTables.value['1'], 0);
    EXPECT_EQ(scanner.classTables.kind['1'], 0);
    EXPECT_EQ(scanner.group(1), 2);
    EXPECT_EQ(scanner.group(26), 27);

    // "b" is symbol 2's small form, hence 21. Class 1 letters report type 2, and the line ends
    // with type 18 and empty text.
    EXPECT_EQ(scanLine(scanner, "Ab1"),
              (std::vector<Token>{{"A", 2, 10}, {"b", 2, 21}, {"1", 0, 0}, {"", 18, 0}}));
}

TEST(BuildScanner, WorkedExampleWithDigraph) {
    // In "11^" the "^" continues the previous symbol, so A is symbol 1 and C with H forms symbol
    // 2.
    const Scanner scanner = build(plainRules("ACH", "ach", "11^"));
    EXPECT_EQ(scanner.program, std::string(kPrologue) +
                                   "\n"
                                   "28: 30 29 33\n"
                                   "29: S7 9 L20\n"
                                   "30: CC 31 F\n"
                                   "31: CH T 32\n"
                                   "32: Ch T F\n"
                                   "33: 35 34 36\n"
                                   "34: S7 9 L21\n"
                                   "35: Cc 31 F\n"
                                   "\n"
                                   "\n"
                                   "36: S6 T 37\n"
                                   "37: S3 F F\n"
                                   "::\n");
    // CH is a single symbol; line feed and NUL are appended as symbols 3 and 4 with coding ":".
    EXPECT_EQ(scanner.symbols.capitals, (Strings{"A", "CH", "\n", std::string(1, '\0')}));
    EXPECT_EQ(scanner.symbols.smalls, (Strings{"a", "ch", "\n", std::string(1, '\0')}));
    EXPECT_EQ(scanner.symbols.codings, (Strings{"1", "1^", ":", ":"}));
    // With no variant letters, every symbol is its own leader and its group number is its index
    // plus one.
    EXPECT_EQ(scanner.groups, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(scanner.leaders, (std::vector<int>{1, 2, 3, 4}));

    // Only one-character forms reach the class tables.
    ClassTables expected;
    expected.value['A'] = 10;
    expected.value['a'] = 11;
    expected.value['\n'] = 30;
    expected.value[0] = 40;
    expected.kind['A'] = expected.kind['a'] = '1';
    expected.kind['\n'] = expected.kind[0] = ':';
    EXPECT_EQ(scanner.classTables.value, expected.value);
    EXPECT_EQ(scanner.classTables.kind, expected.kind);

    // "Ch" matches the digraph in mixed case and takes the capital value 20 because it starts with
    // C; the lone t is unknown.
    EXPECT_EQ(scanLine(scanner, "Chat"),
              (std::vector<Token>{{"Ch", 2, 20}, {"a", 2, 11}, {"t", 0, 0}, {"", 18, 0}}));
}

TEST(BuildScanner, StringInputEndsWithItsNulSymbol) {
    const Scanner scanner = build(plainRules("ACH", "ach", "11^"));
    testing::RecordingHost host;
    Automaton automaton;
    ASSERT_TRUE(automaton.loadProgram(scanner.program, scanner.classTables, host));
    // For string input, after the text the automaton reports the NUL symbol (symbol 4: type 16,
    // value 40) and only then end of line.
    automaton.setInputText("Chat");
    std::vector<Token> tokens;
    // Exactly five reads: three text tokens, the NUL symbol and the end report.
    for (int i = 0; i < 5; ++i) {
        std::string token;
        int32_t value = 0, type = 0;
        automaton.scanToken(token, value, type);
        tokens.push_back({token, type, value});
    }
    EXPECT_EQ(tokens, (std::vector<Token>{{"Ch", 2, 20},
                                          {"a", 2, 11},
                                          {"t", 0, 0},
                                          {std::string(1, '\0'), 16, 40},
                                          {"", 18, 0}}));
}

TEST(BuildScanner, MultiCharacterSymbolsAcceptMixedCase) {
    struct Case {
        const char* what;
        std::string capital, smaller, codings, line;
        std::vector<Token> tokens;  // without the final type 18
    };
    // In "CACH" with "111^" the symbols are C, A and CH, and "ch" gives 31 because the digraph is
    // tried before the single C despite C's lower index. The trigraph case shows that class 3
    // reports type 5, while class 1 reports type 2.
    const Case cases[] = {
        {"digraph: capital-initial gives 10k",
         "ACH",
         "ach",
         "11^",
         "CHChchcHC",
         {{"CH", 2, 20}, {"Ch", 2, 20}, {"ch", 2, 21}, {"cH", 2, 21}, {"C", 0, 0}}},
        {"digraph tried before its own first letter",
         "CACH",
         "cach",
         "111^",
         "chCcx",
         {{"ch", 2, 31}, {"C", 2, 10}, {"c", 2, 11}, {"x", 0, 0}}},
        {"trigraph, class 3",
         "SCH",
         "sch",
         "3^^",
         "SchsCHsc",
         {{"Sch", 5, 10}, {"sCH", 5, 11}, {"s", 0, 0}, {"c", 0, 0}}},
        {"capital longer: its alternative first",
         "SCH",
         "sc^",
         "1^^",
         "SCHScHscsC",
         {{"SCH", 2, 10}, {"ScH", 2, 10}, {"sc", 2, 11}, {"sC", 2, 11}}},
        {"small longer: its alternative first",
         "AE^",
         "aex",
         "1^^",
         "aexAeAEae",
         {{"aex", 2, 11}, {"Ae", 2, 10}, {"AE", 2, 10}, {"a", 0, 0}, {"e", 0, 0}}},
        {"one-character small form yields its own value",
         "SS",
         "\xDF^",
         "1^",
         "SS\xDFS",
         {{"SS", 2, 10}, {"\xDF", 2, 11}, {"S", 0, 0}}},
        {"one-character capital form yields its own value",
         "\xC6^",
         "ae",
         "1^",
         "ae\xC6"
         "a",
         {{"ae", 2, 11}, {"\xC6", 2, 10}, {"a", 0, 0}}},
        {"capless digraph (identical forms)",
         "LL",
         "LL",
         "1~",
         "LLL",
         {{"LL", 2, 10}, {"L", 0, 0}}},
        {"blank and high bytes inside a symbol",
         "A \xE9",
         "a \xE9",
         "1^^",
         "A \xE9"
         "a",
         {{"A \xE9", 2, 10}, {"a", 0, 0}}},
    };
    // The end-of-line token is appended here, so each case lists only its text tokens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Token> expected = c.tokens;
        expected.push_back({"", 18, 0});
        EXPECT_EQ(scanLine(build(plainRules(c.capital, c.smaller, c.codings)), c.line), expected);
    }
}

TEST(BuildScanner, EndHyphenOnlyBeforeLineEndOrEolMarker) {
    ScanningRules rules = romanRules();
    rules.eol = "/";
    rules.endhyphen = "-";
    const Scanner scanner = build(rules);
    // Symbols: 26 letters, "/" (27), "-" with two NULs (28), line feed, NUL.
    EXPECT_EQ(scanner.program, std::string(kPrologue) +
                                   "\n"
                                   "28: 29 35 30\n"
                                   "29: 32 F T\n"
                                   "30: C- 31 F\n"
                                   "31: S7 24 L280\n"
                                   "32: C- 33 F\n"
                                   "33: S8 T 34\n"
                                   "34: C/ T F\n"
                                   "\n"
                                   "35: S6 T 36\n"
                                   "36: S3 F F\n"
                                   "::\n");
    // At the line end "-" is the end hyphen: type 10 with value 0, since its class keeps no value.
    EXPECT_EQ(scanLine(scanner, "ab-"),
              (std::vector<Token>{{"a", 2, 11}, {"b", 2, 21}, {"-", 10, 0}, {"", 18, 0}}));
    EXPECT_EQ(
        scanLine(scanner, "a-/b"),
        (std::vector<Token>{{"a", 2, 11}, {"-", 10, 0}, {"/", 3, 0}, {"b", 2, 21}, {"", 18, 0}}));
    // The first "-" has neither the line end nor "/" after it, so it is an ordinary unknown
    // character of type 0.
    EXPECT_EQ(
        scanLine(scanner, "a-b-"),
        (std::vector<Token>{{"a", 2, 11}, {"-", 0, 0}, {"b", 2, 21}, {"-", 10, 0}, {"", 18, 0}}));
    // A blank after the hyphen is not the marker, and the blank itself is unknown as well.
    EXPECT_EQ(scanLine(scanner, "- "), (std::vector<Token>{{"-", 0, 0}, {" ", 0, 0}, {"", 18, 0}}));
}

TEST(BuildScanner, LongEndHyphenLooksAheadForALongEolMarker) {
    ScanningRules rules = romanRules();
    rules.eol = "//";
    rules.endhyphen = "=-";
    const Scanner scanner = build(rules);
    const std::vector<Token> end{{"", 18, 0}};
    // The two-character end hyphen needs the full "//" after it; the marker then reports type 3
    // with value 0.
    EXPECT_EQ(scanLine(scanner, "a=-//"),
              (std::vector<Token>{{"a", 2, 11}, {"=-", 10, 0}, {"//", 3, 0}, end[0]}));
    EXPECT_EQ(scanLine(scanner, "=-"), (std::vector<Token>{{"=-", 10, 0}, end[0]}));
    // A single "/" is not the marker; "=-" then is no symbol at all.
    EXPECT_EQ(scanLine(scanner, "=-/"),
              (std::vector<Token>{{"=", 0, 0}, {"-", 0, 0}, {"/", 0, 0}, end[0]}));
    // Only part of the end hyphen before the line end.
    EXPECT_EQ(scanLine(scanner, "a="), (std::vector<Token>{{"a", 2, 11}, {"=", 0, 0}, end[0]}));
}

TEST(BuildScanner, EndHyphenIsIgnoredWithoutEolMarker) {
    // An empty marker and a single blank both mean no marker. The end hyphen then adds no symbol,
    // and the program equals the plain Roman one.
    for (const std::string eol : {"", " "}) {
        SCOPED_TRACE("eol \"" + eol + "\"");
        ScanningRules rules = romanRules();
        rules.eol = eol;
        rules.endhyphen = "-";
        const Scanner scanner = build(rules);
        EXPECT_EQ(scanner.symbolCount(), 28);
        EXPECT_EQ(scanner.program, build(romanRules()).program);
        // Without a marker, "-" is just an unknown character.
        EXPECT_EQ(scanLine(scanner, "a-"),
                  (std::vector<Token>{{"a", 2, 11}, {"-", 0, 0}, {"", 18, 0}}));
    }
}

TEST(BuildScanner, DelimitersBecomeSymbols) {
    ScanningRules rules = romanRules();
    rules.comments = true;  // "((" and "))" by default
    // The comment delimiters become symbols 27 and 28, moving line feed and NUL to 29 and 30.
    const Scanner scanner = build(rules);
    EXPECT_EQ(scanner.program, std::string(kPrologue) +
                                   "\n"
                                   "28: 30 29 32\n"
                                   "29: S7 18 L270\n"
                                   "30: C( 31 F\n"
                                   "31: C( T F\n"
                                   "\n"
                                   "32: 34 33 36\n"
                                   "33: S7 19 L280\n"
                                   "34: C) 35 F\n"
                                   "35: C) T F\n"
                                   "\n"
                                   "36: S6 T 37\n"
                                   "37: S3 F F\n"
                                   "::\n");
    // "((" and "))" report types 12 and 13 with their symbol values 270 and 280; a lone "(" stays
    // unknown.
    EXPECT_EQ(scanLine(scanner, "a((b))("), (std::vector<Token>{{"a", 2, 11},
                                                                {"((", 12, 270},
                                                                {"b", 2, 21},
                                                                {"))", 13, 280},
                                                                {"(", 0, 0},
                                                                {"", 18, 0}}));

    ScanningRules all = romanRules();
    all.references = true;
    all.refbegin = "<";
    all.refend = "]]";
    all.rmcontext = "1";  // as read from a project file
    all.comments = false;
    all.eol = "/";
    all.join = "+";
    const Scanner s = build(all);
    // The reference delimiters take symbols 27 and 28 (types 14 and 15, values 270 and 280). Text
    // between them scans as usual, so "L" is 120 and "x" is 241. Join and marker report types 9
    // and 3 with value 0.
    EXPECT_EQ(scanLine(s, "<L 1]]x+/"), (std::vector<Token>{{"<", 14, 270},
                                                            {"L", 2, 120},
                                                            {" ", 0, 0},
                                                            {"1", 0, 0},
                                                            {"]]", 15, 280},
                                                            {"x", 2, 241},
                                                            {"+", 9, 0},
                                                            {"/", 3, 0},
                                                            {"", 18, 0}}));
}

TEST(ExtendRows, AppendsDelimitersInOrder) {
    ScanningRules rules = plainRules("AB", "ab", "11");
    rules.references = true;
    rules.refbegin = "<<";
    rules.refend = ">";
    rules.comments = true;
    rules.begincomment = "{";
    rules.endcomment = "}}";
    rules.eol = "//";
    rules.join = "=";
    rules.endhyphen = "~";
    const ExtendedRows rows = extendRows(rules);
    // Order after the alphabet: reference begin and end, comment begin and end, marker, join, end
    // hyphen followed by two NULs, then line feed and NUL.
    const std::string expected = std::string("AB<<>{}}//=~") + '\0' + '\0' + '\n' + '\0';
    EXPECT_EQ(rows.capital, expected);
    EXPECT_EQ(rows.smaller, std::string("ab<<>{}}//=~") + '\0' + '\0' + '\n' + '\0');
    // Each coding names the delimiter's role, not its text: < and > for references, ( and ) for
    // comments, / for the marker, + for join, - for the end hyphen, and : for line feed and NUL.
    // "^" pads longer delimiters, so "}}" gives ")^" and "~" with its two NULs gives "-^^".
    EXPECT_EQ(rows.codings, "11<^>()^/^+-^^::");

    // Switched off, or with an empty delimiter: nothing is added.
    rules.references = false;
    rules.comments = false;
    rules.join.clear();
    rules.eol = " ";
    // The end hyphen "~" is still set but adds nothing, because there is no marker.
    EXPECT_EQ(extendRows(rules).codings, "11::");
    rules.references = true;
    rules.refend.clear();
    rules.comments = true;
    rules.begincomment.clear();
    // A delimiter pair is added only when both halves are non-empty.
    EXPECT_EQ(extendRows(rules).codings, "11::");
}

TEST(BuildScanner, LaterSymbolOverwritesSharedCharacter) {
    ScanningRules rules = romanRules();
    rules.join = "a";  // the join marker reuses the letter a
    const Scanner scanner = build(rules);
    // The join symbol, 27, comes after the letters and overwrites the table entry for a with value
    // 270 and class '+'.
    EXPECT_EQ(scanner.classTables.value['a'], 270);
    EXPECT_EQ(scanner.classTables.kind['a'], '+');
    // "a" now scans as the join: type 9 with value 0.
    EXPECT_EQ(scanLine(scanner, "Aa"),
              (std::vector<Token>{{"A", 2, 10}, {"a", 9, 0}, {"", 18, 0}}));

    // Identical one-character forms: the capital value wins.
    const Scanner capless = build(plainRules("XY", "XY", "11"));
    // X and Y keep 10 and 20 rather than 11 and 21.
    EXPECT_EQ(capless.classTables.value['X'], 10);
    EXPECT_EQ(capless.classTables.value['Y'], 20);
}

TEST(BuildScanner, VariantLettersShareGroupAndLeader) {
    const Scanner scanner =
        build(plainRules("A\xC4"
                         "B",
                         "a\xE4"
                         "b",
                         "121"));
    // Coding 2 makes the second symbol a variant of A: it shares A's group 2 and leader 1, while B
    // and the appended symbols keep their own.
    EXPECT_EQ(scanner.groups, (std::vector<int>{2, 2, 3, 4, 5}));
    EXPECT_EQ(scanner.leaders, (std::vector<int>{1, 1, 3, 4, 5}));
    EXPECT_EQ(scanner.smallForm(2), "\xE4");
    // The variant keeps its own index for its values, 20 and 21, not A's 10 and 11.
    EXPECT_EQ(scanLine(scanner, "\xC4\xE4"),
              (std::vector<Token>{{"\xC4", 2, 20}, {"\xE4", 2, 21}, {"", 18, 0}}));
}

TEST(BuildScanner, EmptyFormShowsNoMoreChoicesAndKeepsThePreviousScanner) {
    testing::RecordingHost host;
    Scanner scanner;
    ASSERT_TRUE(buildScanner(romanRules(), host, scanner));
    const std::string before = scanner.program;
    // Unvalidated rows of unequal length leave the second symbol without a
    // small form.
    EXPECT_FALSE(buildScanner(plainRules("AB", "a", "11"), host, scanner));
    // The failed build reports "no more choices" through the host and leaves the earlier Roman
    // scanner intact.
    EXPECT_EQ(host.messages, Strings{"no more choices"});
    EXPECT_EQ(scanner.program, before);
    EXPECT_EQ(scanner.symbolCount(), 28);
}

}  // namespace
}  // namespace vrb
