// Fuzzes the project file reader: any bytes must read without a crash or an
// out-of-bounds access, and the vocabulary's parallel lists must stay even.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "project/project.h"
#include "project/project_file.h"

namespace {

std::string scratchPath() {
    static std::string path = [] {
        char name[] = "/tmp/vrb_fuzz_projectXXXXXX";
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
    vrb::Project project = vrb::newProject({"Roman", "ABC", "abc", "111", ""});
    vrb::ReadProjectFile(path, project, host);
    const vrb::Vocabulary& v = project.vocabulary;
    if (v.words.size() != v.frequencies.size() || v.words.size() != v.positions.size() ||
        v.words.size() != v.selected.size() || v.selection.words.size() != v.selection.positions.size())
        std::abort();
    return 0;
}
