// Fuzzes the keyword file and stop list reader: any bytes, read with a
// project's scanner, must import without a fault; the vocabulary keeps its
// size and no more words match than were read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/keyword_selection.h"
#include "select/stop_list.h"

namespace {

std::string scratchPath() {
    static std::string path = [] {
        char name[] = "/tmp/vrb_fuzz_keywordsXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    vrb::NullHost host;
    static vrb::Project project = [] {
        vrb::Project p =
            vrb::newProject({"Roman", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                             "11111111111111111111111111", ""});
        p.rules.references = true;
        p.rules.comments = true;
        return p;
    }();
    static vrb::Scanner scanner;
    static vrb::Automaton automaton;
    static const bool built = vrb::buildScanner(project.rules, host, scanner);
    if (!built) std::abort();

    vrb::Vocabulary v;
    for (const char* w : {"and", "love", "the", "war"}) {
        v.words.push_back(w);
        v.frequencies.push_back(1);
        v.positions.push_back(static_cast<int32_t>(v.positions.size()));
        v.selected.push_back(1);
    }
    vrb::beginKeywordEditing(v);
    // The first byte picks the import mode, so all three are explored.
    const auto mode = static_cast<vrb::ImportMode>(size > 0 ? data[0] % 3 : 0);
    const vrb::WordFileResult r =
        vrb::importKeywords(v, path, mode, scanner, true, automaton, host);
    vrb::commitKeywordEditing(v);
    if (v.words.size() != 4 || v.selected.size() != 4 || r.matched > r.words) std::abort();
    return 0;
}
