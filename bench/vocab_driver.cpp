// Builds the vocabulary of one or more text files with the Roman alphabet,
// capitals merged and references "<" ">" on, and prints the counts. With
// --dump FILE it also writes "frequency word" lines in vocabulary order, for
// comparison with an independent count. Not part of the test run.
//
// Usage: vocab_driver [--dump FILE] [--separate] [--no-references] TEXT_FILE...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "alphabet/alphabet.h"
#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "scan/vocabulary_build.h"

namespace {

// Shows messages on stderr, nothing else.
class StderrHost : public vrb::NullHost {
  public:
    void showMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    vrb::Project project;
    const vrb::Alphabet roman = vrb::defaultAlphabet();
    project.rules.capital = roman.capital;
    project.rules.smaller = roman.smaller;
    project.rules.codings = roman.codings;
    project.rules.references = true;
    const char* dumpPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpPath = argv[++i];
        else if (std::strcmp(argv[i], "--separate") == 0)
            project.rules.mergecapitals = false;
        else if (std::strcmp(argv[i], "--no-references") == 0)
            project.rules.references = false;
        else
            project.files.push_back(argv[i]);
    }
    if (project.files.empty()) {
        std::fprintf(stderr, "usage: vocab_driver [--dump FILE] [--separate] TEXT_FILE...\n");
        return 2;
    }

    StderrHost host;
    vrb::Scanner scanner;
    vrb::Automaton automaton;
    const auto t0 = std::chrono::steady_clock::now();
    const vrb::VocabularyBuildResult result =
        vrb::buildVocabulary(project, scanner, automaton, host);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!result.ok) return 1;

    const vrb::Vocabulary& v = project.vocabulary;
    std::printf("wordcount %d\nvocabcount %d\nlines %d\nmaxwordwidth %d\nseconds %.3f\n",
                v.wordcount, v.vocabcount, v.totallinecount, v.maxwordwidth, seconds);
    if (dumpPath != nullptr) {
        std::FILE* out = std::fopen(dumpPath, "w");
        if (out == nullptr) return 1;
        for (std::size_t i = 0; i < v.size(); ++i)
            std::fprintf(out, "%d %s\n", v.frequencies[i], v.words[i].c_str());
        std::fclose(out);
    }
    return 0;
}
