// Runs one concordance the way the Concordance page and the command line do
// (ConcordanceRunner::run: scanner loaded, files read, keys matched, entries
// sorted, the results document written) over text files with the Roman
// alphabet, capitals merged and references "<" ">" on, and prints the
// summary line, the entries and the time. Not part of the test run.
//
// Usage: kwic_driver [--line] [--modifier M] [--sort occurs|left|right]
//                    [--cite TEMPLATE] [--no-skip] [--work FILE] -o RESULTS KEYTEXT TEXT_FILE...
// --no-skip reads every line through the token window (no line skipping).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "alphabet/alphabet.h"
#include "run/concordance_run.h"
#include "keys/keys_table.h"
#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "select/filter_table.h"

namespace {

class StderrHost : public vrb::NullHost {
  public:
    void showMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

int usage() {
    std::fprintf(stderr,
                 "usage: kwic_driver [--line] [--modifier M] [--sort occurs|left|right] "
                 "[--cite TEMPLATE] [--no-skip] [--work FILE] -o RESULTS KEYTEXT TEXT_FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vrb::Project project;
    const vrb::Alphabet roman = vrb::defaultAlphabet();
    project.rules.capital = roman.capital;
    project.rules.smaller = roman.smaller;
    project.rules.codings = roman.codings;
    project.rules.references = true;

    vrb::ConcordanceRequest request;
    request.modifier = "word";
    // One work file per process, so that drivers may run side by side.
    request.workPath = "/tmp/vrb_kwic_driver." + std::to_string(getpid()) + ".work";
    std::string keyText;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--line") {
            request.kind = vrb::ConcordanceKind::Line;
        } else if (arg == "--modifier" && more) {
            request.modifier = argv[++i];
        } else if (arg == "--sort" && more) {
            const std::string s = argv[++i];
            request.sortOrder = s == "left"    ? vrb::KwicSortOrder::LeftContext
                                : s == "right" ? vrb::KwicSortOrder::RightContext
                                               : vrb::KwicSortOrder::AsItOccurs;
        } else if (arg == "--no-skip") {
            request.lineSkipping = false;
        } else if (arg == "--cite" && more) {
            request.citationTemplate = argv[++i];
        } else if (arg == "--work" && more) {
            request.workPath = argv[++i];
        } else if (arg == "-o" && more) {
            request.resultsPath = argv[++i];
        } else if (keyText.empty()) {
            keyText = arg;
        } else {
            project.files.push_back(arg);
        }
    }
    if (request.resultsPath.empty() || keyText.empty() || project.files.empty()) return usage();
    request.keyText = keyText;

    StderrHost host;
    vrb::Scanner scanner;
    vrb::Automaton automaton;
    vrb::FilterTables filter;
    vrb::KeysTable keysTable;
    std::atomic<bool> stop{false};
    const auto t0 = std::chrono::steady_clock::now();
    if (!vrb::buildScanner(project.rules, host, scanner)) return 1;
    vrb::ConcordanceSession session{project, scanner, automaton, filter, keysTable, host, stop};
    vrb::ConcordanceRunner runner;
    const vrb::ConcordanceResult result = runner.run(request, session);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (result.status != vrb::ConcordanceRunStatus::Done) {
        std::fprintf(stderr, "run failed (status %d)\n", static_cast<int>(result.status));
        return 1;
    }
    std::printf("summary%s\nentries %d\nseconds %.3f\n", result.summary.c_str(), result.entryCount,
                seconds);
    std::remove(request.workPath.c_str());
    return 0;
}
