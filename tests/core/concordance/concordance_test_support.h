// A small project on the Roman alphabet with references "<" ">", comments
// "((" "))", end-of-line marker "/", join "+" and end hyphen "-", and the
// workbench parts a concordance run borrows.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "alphabet/code_pages.h"
#include "run/concordance_run.h"
#include "support/recording_host.h"

namespace vrb::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

inline std::string fixture(const std::string& name) {
    return std::string(VRB_FIXTURES) + "/" + name;
}

class ConcordanceTest : public ::testing::Test {
  protected:
    ConcordanceTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("vrb_conc_") + std::to_string(::getpid()) + "_" +
               info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);

        ScanningRules& r = project.rules;
        r.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        r.smaller = "abcdefghijklmnopqrstuvwxyz";
        r.codings = std::string(26, '1');
        r.references = true;
        r.refbegin = "<";
        r.refend = ">";
        r.comments = true;
        r.eol = "/";
        r.join = "+";
        r.endhyphen = "-";
        rebuildScanner();

        request.resultsPath = (dir / "results.htm").string();
        request.workPath = (dir / "work.tmp").string();
        request.citationTemplate = "BCV";
    }
    ~ConcordanceTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void rebuildScanner() { ASSERT_TRUE(buildScanner(project.rules, host, scanner)); }

    // Runs the request and returns the results document's body.
    std::string run() {
        ConcordanceSession session{project, scanner, automaton, filter, keysTable, host, stop};
        result = runner.run(request, session);
        const std::string doc = readFile(request.resultsPath);
        const std::string head =
            concordanceDocumentHead(request.kind, charsetName(project.rules.charset));
        const std::string tail = kConcordanceDocumentTail;
        if (doc.size() < head.size() + tail.size() || doc.compare(0, head.size(), head) != 0 ||
            doc.compare(doc.size() - tail.size(), tail.size(), tail) != 0) {
            return "<no document>";
        }
        return doc.substr(head.size(), doc.size() - head.size() - tail.size());
    }

    std::string textFile(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        writeFile(path, text);
        return path;
    }

    std::filesystem::path dir;
    RecordingHost host;
    Project project;
    Scanner scanner;
    Automaton automaton;
    FilterTables filter;
    KeysTable keysTable;
    std::atomic<bool> stop{false};
    ConcordanceRunner runner;
    ConcordanceRequest request;
    ConcordanceResult result;
};

}  // namespace vrb::testing
