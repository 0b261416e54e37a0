// Builds the vocabulary of one or more text files with the Roman alphabet,
// capitals merged and references "<" ">" on, and prints the counts. With
// --dump FILE it also writes "frequency word" lines in vocabulary order, for
// comparison with an independent count. Not part of the test run.
//
// --serial reads every line through the symbol reader (no plain lines).
// --index also times the positional index: made alone on this thread, then
// the build with the index on its second thread as vrb new makes it. Times
// are wall seconds and this thread's CPU seconds.
//
// Usage: vocab_driver [--dump FILE] [--separate] [--no-references] [--serial] [--index]
//                     TEXT_FILE...
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "alphabet/alphabet.h"
#include "host.h"
#include "index/index_builder.h"
#include "index/text_index.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "vocabulary/vocabulary_build.h"

namespace {

// Shows messages on stderr, nothing else.
class StderrHost : public vrb::NullHost {
  public:
    void showMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    vrb::Project project;
    const vrb::Alphabet roman = vrb::defaultAlphabet();
    project.rules.capital = roman.capital;
    project.rules.smaller = roman.smaller;
    project.rules.codings = roman.codings;
    project.rules.references = true;
    const char* dumpPath = nullptr;
    vrb::VocabularyBuildOptions options;
    bool index = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpPath = argv[++i];
        else if (std::strcmp(argv[i], "--separate") == 0)
            project.rules.mergecapitals = false;
        else if (std::strcmp(argv[i], "--no-references") == 0)
            project.rules.references = false;
        else if (std::strcmp(argv[i], "--serial") == 0)
            options.plainLines = false;
        else if (std::strcmp(argv[i], "--no-shared") == 0)
            options.sharedPostings = false;
        else if (std::strcmp(argv[i], "--no-split") == 0)
            options.split = false;
        else if (std::strcmp(argv[i], "--index") == 0)
            index = true;
        else
            project.files.push_back(argv[i]);
    }
    if (project.files.empty()) {
        std::fprintf(
            stderr,
            "usage: vocab_driver [--dump FILE] [--separate] [--serial] [--no-split] [--no-shared] "
            "[--index] TEXT_FILE...\n");
        return 2;
    }

    StderrHost host;
    vrb::Scanner scanner;
    vrb::Automaton automaton;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = threadSeconds();
    const vrb::VocabularyBuildResult result =
        vrb::buildVocabulary(project, scanner, automaton, host, options);
    const double seconds = since(t0);
    const double cpu = threadSeconds() - cpu0;
    if (!result.ok) return 1;
    const vrb::Vocabulary& v = project.vocabulary;
    std::printf(
        "wordcount %d\nvocabcount %d\nlines %d\nmaxwordwidth %d\nseconds %.3f\ncpu %.3f\n%s\n",
        v.wordcount, v.vocabcount, v.totallinecount, v.maxwordwidth, seconds, cpu,
        result.readInTwoParts ? "read in two parts" : "read in one part");
    if (index) {
        vrb::ReaderFiles files;
        files.files = project.files;
        vrb::TextIndex textIndex;
        t0 = std::chrono::steady_clock::now();
        cpu0 = threadSeconds();
        if (!vrb::buildTextIndex(scanner, project.rules, files, textIndex)) return 1;
        std::printf("index alone: seconds %.3f cpu %.3f, %zu words, %zu blocks, %zu bytes\n",
                    since(t0), threadSeconds() - cpu0, textIndex.words.size(), textIndex.builtCount,
                    vrb::serializeTextIndex(textIndex).size());
        vrb::ProjectIndexMaker maker(textIndex, std::string());
        options.index = &maker;
        t0 = std::chrono::steady_clock::now();
        cpu0 = threadSeconds();
        const double process0 = processSeconds();
        const vrb::VocabularyBuildResult withIndex =
            vrb::buildVocabulary(project, scanner, automaton, host, options);
        if (!withIndex.indexBuilt) return 1;
        const double thisThread = threadSeconds() - cpu0;
        std::printf(
            "with index: seconds %.3f, this thread's cpu %.3f, the other threads' %.3f, "
            "%s, %zu blocks, %zu bytes\n",
            since(t0), thisThread, processSeconds() - process0 - thisThread,
            withIndex.indexShared ? "postings shared" : "index scan alone", textIndex.builtCount,
            vrb::serializeTextIndex(textIndex).size());
    }
    if (dumpPath != nullptr) {
        std::FILE* out = std::fopen(dumpPath, "w");
        if (out == nullptr) return 1;
        for (std::size_t i = 0; i < v.size(); ++i)
            std::fprintf(out, "%d %s\n", v.frequencies[i], v.words[i].c_str());
        std::fclose(out);
    }
    return 0;
}
