// A small Bible-like project committed through the workbench, for the
// word-list and statistics runs: two books, references <B ..> <C ..> <V ..>,
// comments (( )), an end hyphen, and the Roman alphabet with capitals merged.
//
// Words by book (merged capitals):
//   Gen:  beginning darkness deep god heaven in made the x3 was   (9 types, 11 tokens)
//   Exod: are god names saw the them these                        (7 types, 7 tokens)
//   all:  14 types, 18 tokens; god 2, the 4, every other word 1.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::testing {

inline constexpr const char* kBibleText =
    "<B Gen> <C 1>\n"
    "<V 1> In the beginning God made the heaven.\n"
    "<V 2> The dark-\n"
    "ness was deep. (( not counted ))\n"
    "<B Exod> <C 1>\n"
    "<V 1> These are the names; God saw them.\n";

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunFixture : public ::testing::Test {
  protected:
    RunFixture() : bench(host) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("vrb_run_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~RunFixture() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // The description of the Bible project: references, comments, eol "/",
    // end hyphen "-", capitals merged.
    ProjectDescription bibleDescription(const std::string& text = kBibleText) {
        ProjectDescription d = bench.newProjectDescription();
        d.title = "Bible";
        d.files = {write("bible.txt", text)};
        d.projectPath = (dir / "bible.vrb").string();
        d.references = true;
        d.comments = true;
        d.endhyphen = "-";
        return d;
    }

    // Commits d and keeps the "Reference" field it gives.
    void commit(const ProjectDescription& d) {
        ProjectActivation a = bench.commitProject(d);
        ASSERT_TRUE(a.ok);
        referenceLetters = a.referenceLetters;
        host.messages.clear();
    }

    std::filesystem::path dir;
    RecordingHost host;
    Workbench bench;
    std::string referenceLetters;
};

}  // namespace vrb::testing
