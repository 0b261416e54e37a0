// The automaton's shortcuts (skipped calls, the one-character table) against
// the plain cell-by-cell run: the same tokens, values, types and statuses on
// random lines, for generated scanners of several alphabets with delimiters
// of every kind, for random hand-made programs, and for lines so long that
// the stack runs out and the run must be stopped.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/scan_engine/programs.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"

namespace vrb {
namespace {

using testing::prologue;

struct Step {
    std::string text;
    int32_t value;
    int32_t type;
    int status;
    int32_t pos;
    bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "{\"" << s.text << "\" value " << s.value << " type " << s.type << " status "
              << s.status << " pos " << s.pos << "}";
}

// Puts line into the cells as the text reader does, or as setInputText does.
void store(Automaton& a, const std::string& line, bool asString) {
    if (asString) {
        a.setInputText(line);
        return;
    }
    const auto n = static_cast<int32_t>(std::min<std::size_t>(line.size(), a.lineCapacity()));
    for (int32_t i = 0; i < n; ++i) a.lineCells()[i] = static_cast<unsigned char>(line[i]);
    a.endLine(n);
}

std::vector<Step> scanLine(Automaton& a, const std::string& line, bool asString) {
    store(a, line, asString);
    std::vector<Step> steps;
    std::string token;
    int32_t value = 0, type = 0;
    for (int guard = 0; guard < 60000; ++guard) {
        const int32_t before = a.pos();
        const int status = a.scanToken(token, value, type);
        steps.push_back({token, value, type, status, a.pos()});
        if (type == kTokenEndOfLine || type == kTokenEndOfFile) break;
        // A machine that succeeds without consuming would repeat for ever.
        if (a.pos() == before) break;
    }
    return steps;
}

// Loads program into a fast and a plain automaton and compares them on lines.
void expectSameRuns(const std::string& program, const ClassTables& tables,
                    const std::vector<std::string>& lines, const std::string& what) {
    NullHost host;
    Automaton fast, plain;
    plain.setShortcuts(false);
    ASSERT_TRUE(fast.loadProgram(program, tables, host)) << what;
    ASSERT_TRUE(plain.loadProgram(program, tables, host)) << what;
    for (const std::string& line : lines) {
        for (bool asString : {false, true}) {
            const std::vector<Step> a = scanLine(fast, line, asString);
            const std::vector<Step> b = scanLine(plain, line, asString);
            ASSERT_EQ(a, b) << what << "\nline (" << line.size() << " bytes) \""
                            << line.substr(0, 80) << "\"" << (asString ? " as string" : "");
        }
    }
}

std::string randomLine(std::mt19937& rng, const std::string& chars, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(chars.size()));
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string s;
    for (int n = length(rng); n > 0; --n) {
        const int i = pick(rng);
        // Now and then any byte at all, NUL and bytes above 127 included.
        s += i == static_cast<int>(chars.size()) ? static_cast<char>(anyByte(rng)) : chars[i];
    }
    return s;
}

ScanningRules roman() {
    ScanningRules r;
    r.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    r.smaller = "abcdefghijklmnopqrstuvwxyz";
    r.codings = "11111111111111111111111111";
    return r;
}

struct Case {
    const char* name;
    ScanningRules rules;
    std::string chars;  // the characters the random lines are made of
};

std::vector<Case> alphabets() {
    std::vector<Case> cases;
    cases.push_back({"Roman", roman(), "ABCabcxyz <>/-. "});

    ScanningRules delimiters = roman();
    delimiters.references = true;
    delimiters.comments = true;
    delimiters.eol = "/";
    delimiters.join = "+";
    delimiters.endhyphen = "-";
    cases.push_back({"Roman, one-character delimiters", delimiters, "Abz<>()/+-.# :\n"});

    ScanningRules longDelimiters = roman();
    longDelimiters.references = true;
    longDelimiters.refbegin = "<<";
    longDelimiters.refend = ">>";
    longDelimiters.comments = true;
    longDelimiters.begincomment = "((";
    longDelimiters.endcomment = "))";
    longDelimiters.eol = "//";
    longDelimiters.join = "++";
    longDelimiters.endhyphen = "=-";
    cases.push_back({"Roman, two-character delimiters", longDelimiters, "Ab<>()/+=- "});

    // Spanish-style digraphs CH and LL, a variant, letters of classes 3 to
    // 6 and a class-0 letter.
    ScanningRules digraphs;
    digraphs.capital = "ABCCHDELLMN\xD1OSTXZ'";
    digraphs.smaller = "abcchdellmn\xF1ostxz'";
    digraphs.codings = "1111^111^112134560";
    digraphs.eol = "/";
    digraphs.endhyphen = "-";
    cases.push_back({"Digraphs CH LL", digraphs,
                     "ChcHLlLL\xD1\xF1"
                     "abstxz'/- "});

    // Forms of different lengths: SS beside the one-character small form,
    // IJ beside ij, a three-character capital beside a two-character small.
    ScanningRules uneven;
    uneven.capital = "ASSIJSCHE";
    uneven.smaller = "a\xDF^ijsc^e";
    uneven.codings = "11^1^1^^1";
    uneven.eol = " ";
    cases.push_back({"Uneven forms", uneven,
                     "ASsIiJjCcHhEe\xDF"
                     " "});
    return cases;
}

TEST(AutomatonShortcuts, GeneratedScannersRunAsThePlainInterpreter) {
    std::mt19937 rng(7);
    for (const Case& c : alphabets()) {
        NullHost host;
        Scanner scanner;
        ASSERT_TRUE(buildScanner(c.rules, host, scanner)) << c.name;
        std::vector<std::string> lines;
        for (int i = 0; i < 400; ++i) lines.push_back(randomLine(rng, c.chars, 40));
        lines.push_back("");
        expectSameRuns(scanner.program, scanner.classTables, lines, c.name);
    }
}

// Lines that fill the cells so that the frames no longer fit: the run must
// be stopped at the same place with or without shortcuts.
TEST(AutomatonShortcuts, FullLinesAreStoppedAlike) {
    for (const Case& c : alphabets()) {
        NullHost host;
        Scanner scanner;
        ASSERT_TRUE(buildScanner(c.rules, host, scanner)) << c.name;
        Automaton probe;
        ASSERT_TRUE(probe.loadProgram(scanner.program, scanner.classTables, host));
        std::vector<std::string> lines;
        for (int shortBy = 0; shortBy <= 24; shortBy += 3) {
            lines.push_back(
                std::string(static_cast<std::size_t>(probe.lineCapacity() - shortBy),
                            c.chars[static_cast<std::size_t>(shortBy) % c.chars.size()]));
        }
        expectSameRuns(scanner.program, scanner.classTables, lines, c.name);
    }
}

// Random programs of calls, character tests, look-aheads and special tests.
// Successors only go forward and calls only to later states, so every run
// ends; nothing else is restricted.
std::string randomProgram(std::mt19937& rng, int states) {
    std::uniform_int_distribution<int> pick(0, 99);
    const std::string chars = "abc";
    std::ostringstream text;
    text << prologue();
    const int first = 28;
    const int last = first + states - 1;
    auto successor = [&](int state) {
        const int r = pick(rng);
        if (r < 25 || state == last) return std::string("T");
        if (r < 50) return std::string("F");
        std::uniform_int_distribution<int> later(state + 1, last);
        return std::to_string(later(rng));
    };
    for (int s = first; s <= last; ++s) {
        text << s << ": ";
        const int r = pick(rng);
        if (r < 30 && s < last) {
            std::uniform_int_distribution<int> later(s + 1, last);
            text << later(rng);
        } else if (r < 55) {
            text << 'C' << chars[static_cast<std::size_t>(pick(rng)) % chars.size()];
        } else if (r < 62) {
            text << 'N' << chars[static_cast<std::size_t>(pick(rng)) % chars.size()];
        } else if (r < 67) {
            text << "L0";
        } else if (r < 72) {
            text << "S8";
        } else if (r < 77) {
            text << "S3";
        } else if (r < 82) {
            text << "S6";
        } else if (r < 86) {
            text << "S12";
        } else if (r < 90) {
            // S7 sets a value and goes on at a class state.
            text << "S7 " << (8 + pick(rng) % 20) << " L" << (1 + pick(rng) % 50) << "\n";
            continue;
        } else if (r < 94) {
            text << "S1";
            text << ' ' << successor(s) << " C"
                 << "1<(/."[pick(rng) % 5] << "\n";
            continue;
        } else {
            text << "S11";
        }
        text << ' ' << successor(s) << ' ' << successor(s) << "\n";
    }
    text << "::\n";
    return text.str();
}

TEST(AutomatonShortcuts, RandomProgramsRunAsThePlainInterpreter) {
    std::mt19937 rng(2024);
    ClassTables tables;
    tables.kind['a'] = '1';
    tables.value['a'] = 11;
    tables.kind['b'] = '1';
    tables.value['b'] = 0;  // value-bearing class, no value: S6 fails
    tables.kind['c'] = '.';
    tables.kind[0] = ':';
    tables.value[0] = 40;
    for (int round = 0; round < 300; ++round) {
        const std::string program = randomProgram(rng, 4 + round % 12);
        std::vector<std::string> lines;
        for (int i = 0; i < 30; ++i) lines.push_back(randomLine(rng, "abcx", 10));
        expectSameRuns(program, tables, lines, program);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace vrb
