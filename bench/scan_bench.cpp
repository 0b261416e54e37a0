// Scanning throughput: symbols per second of the generated scanner running
// in the automaton over a large text, for the plain Roman alphabet and for an
// alphabet with digraphs plus an end hyphen (whose look-ahead runs at every
// hyphen). As a peer, the same text is cut by a direct class-table loop
// (one symbol per byte, no automaton): the ratio shows what the interpreter
// costs. Each alphabet runs twice: with the automaton's shortcuts (skipped
// calls, the one-character table) and cell by cell, which must find the same
// symbols. Not part of the test run.
//
// Usage: scan_bench TEXT_FILE
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"

namespace {

struct Result {
    long long symbols = 0;
    long long letters = 0;
    double seconds = 0;
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

Result runAutomaton(const vrb::Scanner& scanner, const std::vector<std::string>& lines,
                    bool shortcuts) {
    vrb::NullHost host;
    vrb::Automaton automaton;
    automaton.setShortcuts(shortcuts);
    Result r;
    if (!automaton.loadProgram(scanner.program, scanner.classTables, host)) return r;
    std::string token;
    int32_t value = 0, type = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        // As the text reader does: the line's bytes straight into the cells.
        int32_t* cells = automaton.lineCells();
        const auto n = static_cast<int32_t>(
            std::min<std::size_t>(line.size(), static_cast<std::size_t>(automaton.lineCapacity())));
        for (int32_t i = 0; i < n; ++i) cells[i] = static_cast<unsigned char>(line[i]);
        automaton.endLine(n);
        for (;;) {
            automaton.scanToken(token, value, type);
            if (type == vrb::kTokenEndOfLine) break;
            ++r.symbols;
            if (type == vrb::kTokenLetter) ++r.letters;
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

// The peer: one class-table lookup per byte.
Result runTableLoop(const vrb::Scanner& scanner, const std::vector<std::string>& lines) {
    Result r;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        for (unsigned char c : line) {
            ++r.symbols;
            if (scanner.classTables.kind[c] == '1' || scanner.classTables.kind[c] == '2')
                ++r.letters;
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

vrb::ScanningRules romanRules() {
    vrb::ScanningRules rules;
    rules.alphabet = "Roman";
    rules.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    rules.smaller = "abcdefghijklmnopqrstuvwxyz";
    rules.codings = "11111111111111111111111111";
    rules.references = true;  // the text's "<B ...> <C n> <V n>" references
    rules.eol = "/";
    return rules;
}

vrb::ScanningRules digraphRules() {
    vrb::ScanningRules rules = romanRules();
    rules.alphabet = "Digraphs";
    // CH, SH and TH as letters of their own, each after its first letter.
    rules.capital = "ABCCHDEFGHIJKLMNOPQRSSHTTHUVWXYZ";
    rules.smaller = "abcchdefghijklmnopqrsshtthuvwxyz";
    rules.codings = "1111^11111111111111111^11^111111";
    rules.endhyphen = "-";
    return rules;
}

void report(const char* name, const Result& r, double mb, double peerRate) {
    const double rate = r.symbols / r.seconds;
    std::printf("%-22s %12lld symbols %12lld letters %8.3f s %8.2f Msymbols/s %7.1f MB/s", name,
                r.symbols, r.letters, r.seconds, rate / 1e6, mb / r.seconds);
    if (peerRate > 0) std::printf("  (table loop / this = %.1f)", peerRate / rate);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEXT_FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::vector<std::string> lines = splitLines(text);
    const double mb = static_cast<double>(text.size()) / 1e6;
    std::printf("%s: %.1f MB, %zu lines\n", argv[1], mb, lines.size());

    vrb::NullHost host;
    for (const vrb::ScanningRules& rules : {romanRules(), digraphRules()}) {
        vrb::Scanner scanner;
        if (!vrb::buildScanner(rules, host, scanner)) return 1;
        const Result peer = runTableLoop(scanner, lines);
        const Result result = runAutomaton(scanner, lines, true);
        const Result plain = runAutomaton(scanner, lines, false);
        report((rules.alphabet + " table loop").c_str(), peer, mb, 0);
        report((rules.alphabet + " automaton").c_str(), result, mb, peer.symbols / peer.seconds);
        report((rules.alphabet + " cell by cell").c_str(), plain, mb, peer.symbols / peer.seconds);
        if (plain.symbols != result.symbols || plain.letters != result.letters) {
            std::printf("MISMATCH between the shortcuts and the cell-by-cell run\n");
            return 1;
        }
    }
    return 0;
}
