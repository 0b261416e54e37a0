/*
 * Tests how TextReader turns file bytes into lines in the automaton's cells: line ends, encodings
 * chosen by a leading byte order mark, reporting of bad UTF-8 bytes, cutting long lines,
 * characters split across read blocks, missing files, scanning read lines and skipping lines by
 * peeking. Each case is written to a file in a folder owned by the test. The file is opened with
 * openTextFile, and readInputLine is then called until it returns nonzero. After each call the
 * line is taken from the cells between programEnd and top.
 */
#include "scan/text_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/scan_engine/programs.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using testing::program;
using testing::RecordingHost;
using testing::scanAll;
using testing::Token;
using Line = std::vector<int32_t>;

// Iterating as unsigned char gives bytes above 127 the codes 128 to 255, not negative values, so
// expectations match cells filled from single-byte input.
std::vector<int32_t> codes(std::string_view s) {
    std::vector<int32_t> out;
    for (unsigned char c : s) out.push_back(c);
    return out;
}

// One reader, host and automaton serve every case of a test. readAll reopens the reader on a newly
// written case.txt for each case, and host messages pile up across cases until cleared.
class TextReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random seed and the test name together give each test its own folder, and TearDown
        // removes that folder with everything in it.
        dir_ = std::filesystem::temp_directory_path() /
               ("vrb_text_reader_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // Binary mode writes CR and LF bytes exactly as given, so the line-end cases reach the
        // reader unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Every line of the file as stored in the cells (terminator excluded).
    std::vector<Line> readAll(const std::string& bytes) {
        std::vector<Line> lines;
        // openTextFile returns 0 when the file opens and 1 when it cannot, as MissingFile shows;
        // readInputLine returns 0 for each line read.
        EXPECT_EQ(reader_.openTextFile(write("case.txt", bytes), host_), 0);
        while (reader_.readInputLine(automaton_, host_) == 0) {
            const int32_t* cells = automaton_.lineCells();
            // The line's length is top minus programEnd, and the cell just past it must be the 0
            // terminator. pos is checked to equal programEnd, so scanning begins at the line's
            // first cell.
            lines.emplace_back(cells, cells + (automaton_.top() - automaton_.programEnd()));
            EXPECT_EQ(cells[lines.back().size()], 0);  // terminator
            EXPECT_EQ(automaton_.pos(), automaton_.programEnd());
            // The cap stops the loop if the reader never reports a nonzero result.
            if (lines.size() > 100000) break;
        }
        // Leaving the loop through a nonzero result must also leave the automaton in its
        // end-of-file state.
        EXPECT_TRUE(automaton_.atEndOfFile());
        return lines;
    }

    std::filesystem::path dir_;
    RecordingHost host_;
    Automaton automaton_;
    TextReader reader_;
};

// CR, LF and CR LF each end one line. A file whose last line has no line end keeps a NUL as that
// line's last cell, which the scanner later sees as a line-end symbol.
TEST_F(TextReaderTest, LineEnds) {
    const Line ab = codes("ab"), cd = codes("cd");
    struct Case {
        std::string bytes;
        std::vector<Line> lines;
        const char* what;
    } cases[] = {
        {"ab\r\ncd\r\n", {ab, cd}, "CR LF"},
        {"ab\rcd\r", {ab, cd}, "CR alone, also at the end of the file"},
        {"ab\ncd\n", {ab, cd}, "LF"},
        {"ab\r\n\r\ncd\n", {ab, {}, cd}, "an empty line between"},
        {"ab\r\rcd\n", {ab, {}, cd}, "two CRs: the second is pushed back"},
        {"ab\n\rcd\n", {ab, {}, cd}, "LF CR is two line ends"},
        {"ab\ncd", {ab, {'c', 'd', 0}}, "last line without line end keeps a NUL"},
        {"\n", {{}}, "one empty line"},
        {"", {}, "empty file: no line at all"},
    };
    // Reusing reader_ for every case checks that openTextFile drops the previous file's state,
    // including its encoding.
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.what;
        EXPECT_EQ(reader_.encoding(), kEncodingSingleByte);
    }
    EXPECT_TRUE(host_.messages.empty());
}

// The mark itself never appears in a line. The LE case ends with the unit 0x4E2D and no line end,
// so a NUL follows it. For UTF-8, C3 A9 decodes to U+00E9, which is 233, and E4 B8 AD decodes to
// U+4E2D, whose low eight bits are 0x2D.
TEST_F(TextReaderTest, Encodings) {
    struct Case {
        std::string bytes;
        std::vector<Line> lines;
        int encoding;
        bool utf8;
        const char* what;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "a\0\r\0\n\0\x2D\x4E",
                     10),
         {{'a'}, {0x4E2D, 0}},
         kEncodingUtf16Le,
         false,
         "UTF-16 LE: code units, above 255 too"},
        {std::string("\xFE\xFF\0a\0\n\x4E\x2D\0\r", 10),
         {{'a'}, {0x4E2D}},
         kEncodingUtf16Be,
         false,
         "UTF-16 BE"},
        {"\xEF\xBB\xBF\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z\n",
         {{233, 0x2D, 0x00, 'z'}},
         kEncodingSingleByte,
         true,
         "UTF-8 with mark: low eight bits of each code point"},
        {"\xC3\xA9\n",
         {{0xC3, 0xA9}},
         kEncodingSingleByte,
         false,
         "UTF-8 without mark is read byte by byte"},
        {"\xEF\xBB\n", {{0xEF, 0xBB}}, kEncodingSingleByte, false, "a partial mark is text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.what;
        EXPECT_EQ(reader_.encoding(), c.encoding) << c.what;
        EXPECT_EQ(reader_.utf8(), c.utf8) << c.what;
    }
    EXPECT_TRUE(host_.messages.empty());
}

// 0xA9 cannot begin a UTF-8 character. It is kept as the cell value 169 and reported by its value.
TEST_F(TextReaderTest, InvalidUtf8LeadByteIsReportedAndKept) {
    EXPECT_EQ(readAll("\xEF\xBB\xBF"
                      "a\xA9z\nok\n"),
              (std::vector<Line>{{'a', 0xA9, 'z'}, codes("ok")}));
    EXPECT_EQ(host_.messages, std::vector<std::string>({"unexpected byte 169"}));

    // A file in another code page has them on every line: the first is
    // shown, then the count when the file ends.
    host_.messages.clear();
    // With 1000 such bytes only the first gets its own message. One summary follows when the file
    // ends: "1000 unexpected bytes in " is 25 characters, and the file path comes after it.
    std::string latin = "\xEF\xBB\xBF";
    for (int i = 0; i < 1000; ++i) latin += "caf\xA9\n";
    EXPECT_EQ(readAll(latin).size(), 1000u);
    ASSERT_EQ(host_.messages.size(), 2u);
    EXPECT_EQ(host_.messages[0], "unexpected byte 169");
    EXPECT_EQ(host_.messages[1].substr(0, 25), "1000 unexpected bytes in ");
    EXPECT_EQ(std::filesystem::path(host_.messages[1].substr(25)).filename(), "case.txt");
}

// Characters after the first kMaxLineLength are dropped, yet the next line still starts correctly
// at "z".
TEST_F(TextReaderTest, LongLineKeepsItsFirst25000Characters) {
    std::string longLine;
    for (int i = 0; i < 30000; ++i) longLine += static_cast<char>('a' + i % 26);
    const std::vector<Line> lines = readAll(longLine + "\nz\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], codes(longLine.substr(0, TextReader::kMaxLineLength)));
    EXPECT_EQ(lines[1], codes("z"));
}

// 655 lines of 100 bytes fill 65500 bytes. 35 y's then take bytes 65500 to 65534, putting CR at
// 65535 and LF at 65536. In the UTF-8 case the 3-byte mark plus 31 x's moves LF to 65534, so C3 is
// at 65535 and A9 at 65536.
TEST_F(TextReaderTest, CharactersSplitAcrossReadBlocks) {
    // 655 lines of 100 bytes, then a line that ends at the 64 KiB boundary
    // of the reader's blocks.
    std::string filler;
    for (int i = 0; i < 655; ++i) filler += std::string(99, 'x') + "\n";
    std::vector<Line> expected(655, Line(99, 'x'));

    // CR at byte 65535, LF at 65536: still one line end.
    std::vector<Line> crlf = expected;
    crlf.push_back(Line(35, 'y'));
    crlf.push_back({'z', 0});
    EXPECT_EQ(readAll(filler + std::string(35, 'y') + "\r\nz"), crlf);

    // A two-byte UTF-8 character at bytes 65535 and 65536.
    std::vector<Line> utf8 = expected;
    utf8.push_back(Line(31, 'x'));
    utf8.push_back({233});
    EXPECT_EQ(readAll("\xEF\xBB\xBF" + filler + std::string(31, 'x') + "\n\xC3\xA9\r\n"), utf8);
}

// A failed open still leaves readInputLine returning 1 with end of file set, so a read loop ends
// at once.
TEST_F(TextReaderTest, MissingFile) {
    const std::string path = (dir_ / "missing.txt").string();
    EXPECT_EQ(reader_.openTextFile(path, host_), 1);
    EXPECT_EQ(host_.messages, std::vector<std::string>({"Cannot open file " + path}));
    EXPECT_EQ(reader_.readInputLine(automaton_, host_), 1);
    EXPECT_TRUE(automaton_.atEndOfFile());
    // A folder cannot be read either.
    EXPECT_EQ(reader_.openTextFile(dir_.string(), host_), 1);
    EXPECT_EQ(host_.messages.back(), "Cannot open file " + dir_.string());
}

// The NUL class gets value 40 and kind ':', which makes it a line-end token of type 16. The
// terminator of "ab\n" yields no token, only end of line (type 18), while the NUL stored for the
// unterminated "cd" is scanned as a token.
TEST_F(TextReaderTest, ScanningFileLinesUntilEndOfFile) {
    ClassTables tables;
    tables.value[0] = 40;
    tables.kind[0] = ':';
    ASSERT_TRUE(automaton_.loadProgram(program("28: S6 T 29\n29: S3 F F\n"), tables, host_));
    ASSERT_EQ(reader_.openTextFile(write("two.txt", "ab\ncd"), host_), 0);
    std::vector<Token> tokens;
    while (reader_.readInputLine(automaton_, host_) == 0) {
        for (const Token& t : scanAll(automaton_)) tokens.push_back(t);
    }
    // The terminator of a file line is not scanned; the NUL of an
    // unterminated last line is a line-end symbol.
    const std::vector<Token> expected = {{"a", 0, 0}, {"b", 0, 0}, {"", 0, 18},
                                         {"c", 0, 0}, {"d", 0, 0}, {std::string(1, '\0'), 40, 16},
                                         {"", 0, 18}};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(scanAll(automaton_), std::vector<Token>({{"", 0, kTokenEndOfFile}}));
    EXPECT_EQ(reader_.readInputLine(automaton_, host_), 1);
    // Loading a program or new input clears the end-of-file state.
    automaton_.setInputText("");
    EXPECT_EQ(scanAll(automaton_).back().type, kTokenEndOfLine);
}

// Lines passed over by peeking at the block and lines read into the cells
// follow on from each other: reading a file by peeking where the reader
// allows it gives the lines that readInputLine alone gives.
TEST_F(TextReaderTest, PeekedLinesAreTheLinesReadInputLineGives) {
    // The 300-byte line is longer than the peek limit of 100, so it must go through readInputLine.
    // That checks that peeked and read lines follow on from each other.
    const std::string longLine(300, 'x');
    const char* inputs[] = {"ab\ncd\n",
                            "ab\r\ncd\r\n",
                            "ab\rcd\r",
                            "ab\r\rcd\n\n",
                            "ab\ncd",
                            "\n\n\nab",
                            "\xEF\xBB\xBF"
                            "ab\ncd\n"};
    std::vector<std::string> cases(std::begin(inputs), std::end(inputs));
    cases.push_back("ab\n" + longLine + "\ncd\n");
    for (const std::string& bytes : cases) {
        const std::vector<Line> expected = readAll(bytes);
        std::vector<Line> lines;
        int peeked = 0;
        int sampled = 0;
        ASSERT_EQ(reader_.openTextFile(write("peek.txt", bytes), host_), 0);
        while (lines.size() < 100) {
            // Between lines, the bytes before the position are the file's.
            std::string_view before;
            // bytesBefore yields up to 4 bytes ending at the current position, compared here with
            // the file's bytes from max(0, position minus 4).
            if (reader_.bytesBefore(4, before)) {
                const auto at = static_cast<std::size_t>(reader_.position());
                const std::size_t from = at < 4 ? 0 : at - 4;
                EXPECT_EQ(before, std::string_view(bytes).substr(from, at - from)) << bytes;
                ++sampled;
            }
            std::string_view view;
            // A line is taken from peekLine only when the reader offers it within the limit.
            // skipPeekedLine then moves past it, so the next peek or read starts at the following
            // line.
            if (reader_.peekLine(view, 100)) {
                EXPECT_LE(view.size(), 100u);
                lines.push_back(codes(view));
                reader_.skipPeekedLine();
                ++peeked;
                continue;
            }
            if (reader_.readInputLine(automaton_, host_) != 0) break;
            const int32_t* cells = automaton_.lineCells();
            // lineLength must agree with top minus programEnd as used in readAll, or the two paths
            // would give different lines.
            lines.emplace_back(cells, cells + automaton_.lineLength());
        }
        EXPECT_EQ(lines, expected) << bytes;
        // Lines with a line end in a plain single-byte file are peeked.
        if (bytes == "ab\ncd\n" || bytes == "ab\r\ncd\r\n") {
            EXPECT_EQ(peeked, 2) << bytes;
            EXPECT_EQ(sampled, 3) << bytes;  // at the start and after each line
        }
        // A file with a UTF-8 mark is never peeked, since its bytes must be decoded before they
        // are cells.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
            EXPECT_EQ(peeked, 0) << "UTF-8 is decoded";
        }
    }
}

}  // namespace
}  // namespace vrb
