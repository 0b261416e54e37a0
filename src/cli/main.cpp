// vrb: the headless command line of Verbarium.
#include <cstdio>
#include <cstring>
#include <string>

#include "version.h"

namespace {

const char* kUsage =
    "Usage: vrb COMMAND [ARGS...]\n"
    "\n"
    "Verbarium concordance builder, command line.\n"
    "\n"
    "Commands:\n"
    "  new       create a project from text files\n"
    "  info      show a project's summary\n"
    "  wordlist  write a word list\n"
    "  kwic      write a keyword-in-context concordance\n"
    "  line      write a line concordance\n"
    "  stats     write statistics\n"
    "  stoplist  remove the words of a stop list from the keywords\n"
    "  keywords  import or export the keyword selection\n"
    "  run       run a script file\n"
    "  scanner   print a project's generated scanner program\n"
    "  tokens    print the symbols of a text file\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string cmd = argv[1];
    if (cmd == "-h" || cmd == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "--version") {
        std::printf("vrb %s (build %d)\n", vrb::kVersion, vrb::kBuild);
        return 0;
    }
    std::fprintf(stderr, "vrb: unknown command '%s'\n\n%s", cmd.c_str(), kUsage);
    return 2;
}
