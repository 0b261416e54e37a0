// Fuzzes the text reader and the scanner together: any bytes (any encoding
// mark, broken UTF-8, odd line ends) are read and scanned line by line
// without a crash, an endless loop or an out-of-bounds access.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "scan/scanning_rules.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "scan/text_reader.h"

namespace {

std::string scratchPath() {
    static std::string path = [] {
        char name[] = "/tmp/vrb_fuzz_textXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    return path;
}

struct Loaded {
    vrb::Scanner scanner;
    vrb::Automaton automaton;
    Loaded() {
        vrb::NullHost host;
        vrb::ScanningRules rules;
        rules.alphabet = "Digraphs";
        rules.capital = "ACHLLZ";
        rules.smaller = "achllz";
        rules.codings = "11^1^1";
        rules.references = true;
        rules.comments = true;
        rules.join = "+";
        rules.endhyphen = "-";
        if (!vrb::buildScanner(rules, host, scanner)) std::abort();
        if (!automaton.loadProgram(scanner.program, scanner.classTables, host)) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loaded loaded;
    const std::string path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    vrb::NullHost host;
    vrb::TextReader reader;
    if (reader.openTextFile(path, host) != 0) return 0;
    std::string token;
    int32_t value = 0, type = 0;
    // Every line ends; every scan consumes at least one character.
    for (int lines = 0; reader.readInputLine(loaded.automaton, host) == 0; ++lines) {
        if (lines > static_cast<int>(size) + 2) std::abort();
        for (int scans = 0;; ++scans) {
            loaded.automaton.scanToken(token, value, type);
            if (type == 18 || type == 19) break;
            if (scans > 30000) std::abort();
        }
    }
    reader.close();
    return 0;
}
