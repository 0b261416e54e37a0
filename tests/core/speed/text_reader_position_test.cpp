// The text reader's byte position, which the progress gauges read: after
// each line it stands past that line's end (CR LF, CR or LF), the byte order
// mark counted, also when lines straddle the reader's 64 KB blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan/automaton.h"
#include "scan/text_reader.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

TEST(TextReaderPosition, StandsAfterEachLineEnd) {
    const std::string big(70000, 'x');  // longer than a block
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int64_t> after;  // position after each line
    };
    const std::vector<Case> cases = {
        {"plain, the byte after a CR read ahead", "ab\r\ncd\ref\nlast", {4, 8, 10, 14}},
        {"utf8 mark", "\xEF\xBB\xBFone\ntwo\n", {7, 11}},
        {"utf16 mark",
         std::string("\xFF\xFE"
                     "a\0\n\0b\0",
                     8),
         {6, 8}},
        {"blocks", big + "\n" + big + "\r\n", {70001, 140003}},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / "vrb_position_test.txt").string();
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary);
            out << c.bytes;
        }
        testing::RecordingHost host;
        NullHost quiet;
        Automaton automaton;
        ASSERT_TRUE(automaton.loadProgram("1: S3 F F\n::\n", quiet));
        TextReader reader;
        EXPECT_EQ(reader.position(), 0) << c.name;
        ASSERT_EQ(reader.openTextFile(path, host), 0) << c.name;
        std::vector<int64_t> after;
        while (reader.readInputLine(automaton, host) == 0) after.push_back(reader.position());
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(reader.position(), static_cast<int64_t>(c.bytes.size())) << c.name;
        reader.close();
        EXPECT_EQ(reader.position(), 0) << c.name;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vrb
