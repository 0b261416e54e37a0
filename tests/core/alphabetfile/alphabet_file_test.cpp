/*
 * Tests the alphabet file writer and reader against exact expected text, round trips and damaged
 * input. Small helpers build alphabets and sets, give each test its own scratch folder and move
 * raw bytes to and from disk. Writing tests compare alphabetFileText with kHeader plus blocks,
 * then read the result back through readAlphabetText or loadAlphabetFile and check the AlphabetSet
 * and the messages a RecordingHost collected. Reading tests cover merging against overwriting,
 * missing files, hand-edited and damaged fixtures, and every cut and single-byte change of a valid
 * file.
 */
#include "alphabet/alphabet_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/recording_host.h"

namespace vrb {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

// The exact prologue the writer puts before any block; reading tests also build their input from
// it, so a change here changes both the expected output and what the reader is fed.
const std::string kHeader =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE vrbdata [\n<!ELEMENT vrbdata "
    "(block*)>\n<!ELEMENT block (alphabet, capital, smaller, codings, hint?)>\n<!ELEMENT "
    "alphabet (#PCDATA)>\n<!ELEMENT capital (#PCDATA)>\n<!ELEMENT smaller (#PCDATA)>\n<!ELEMENT "
    "codings (#PCDATA)>\n<!ELEMENT hint (#PCDATA)>\n]>\n<vrbdata>\n";

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
  public:
    // The folder name joins suite and test name, so tests never share a folder; removing it first
    // clears whatever an earlier run left under the same name.
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                (std::string("vrb_alphabetfile_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Joins a file name under the scratch folder, e.g. dir / "a.dat".
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Binary mode and istreambuf_iterator keep every byte, CR and blank included, so comparisons see
// the file exactly; a file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncation matters: the tests use this to leave an older, longer file in place before a save.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fixture files are looked up under the VRB_FIXTURES folder.
fs::path fixture(const std::string& name) {
    return fs::path(VRB_FIXTURES) / name;
}

// The hint defaults to empty, which the writer leaves out as an element rather than writing an
// empty one.
Alphabet alphabet(std::string name, std::string capital, std::string smaller, std::string codings,
                  std::string hint = "") {
    return Alphabet{std::move(name), std::move(capital), std::move(smaller), std::move(codings),
                    std::move(hint)};
}

// AlphabetSet keeps its own order (by name, as the tests below show), so the order of this list
// does not decide the order of writing.
AlphabetSet setOf(const std::vector<Alphabet>& alphabets) {
    AlphabetSet set;
    for (const Alphabet& a : alphabets) set.add(a);
    return set;
}

// ---------------------------------------------------------------------------
// Writing

TEST(SaveAlphabetFile, OnlyTheCustomAlphabetIsOneClosingBlock) {
    // With saveAll false only the edited alphabet is written; the blank and the '<' in its hint
    // come out as numeric references, and the text ends with the root end and two empty lines.
    const AlphabetSet set = setOf({defaultAlphabet()});
    const Alphabet custom = alphabet("Custom", "AB", "ab", "12", "a<b c");
    EXPECT_EQ(alphabetFileText(set, false, custom),
              kHeader +
                  "<block>\n<alphabet>Custom</alphabet>\n<capital>AB</capital>\n"
                  "<smaller>ab</smaller>\n<codings>12</codings>\n<hint>a&#60;b&#32;c</hint>\n"
                  "</block>\n</vrbdata>\n\n\n");
}

TEST(SaveAlphabetFile, AllAlphabetsInSetOrderThenTheEditedOneWithoutEmptyHint) {
    // Zed is added first yet Roman is written first because the set is ordered by name; the edited
    // block always comes after the set's blocks, even when its name repeats one.
    const AlphabetSet set = setOf({alphabet("Zed", "Z", "z", "1", "last"), defaultAlphabet()});
    const Alphabet edited = alphabet("Zed", "ZY", "zy", "12");
    const std::string text = alphabetFileText(set, true, edited);
    EXPECT_EQ(text, kHeader +
                        "<block>\n<alphabet>Roman</alphabet>\n"
                        "<capital>ABCDEFGHIJKLMNOPQRSTUVWXYZ</capital>\n"
                        "<smaller>abcdefghijklmnopqrstuvwxyz</smaller>\n"
                        "<codings>11111111111111111111111111</codings>\n</block>\n"
                        "<block>\n<alphabet>Zed</alphabet>\n<capital>Z</capital>\n"
                        "<smaller>z</smaller>\n<codings>1</codings>\n<hint>last</hint>\n</block>\n"
                        "<block>\n<alphabet>Zed</alphabet>\n<capital>ZY</capital>\n"
                        "<smaller>zy</smaller>\n<codings>12</codings>\n</block>\n"
                        "</vrbdata>\n\n\n");

    // The name written twice reads back as one entry: the later block.
    AlphabetSet read;
    RecordingHost host;
    // Three blocks are counted but the set holds two names; index 1 is Zed, and it holds the
    // edited rows because the later block replaced the earlier.
    EXPECT_EQ(readAlphabetText(text, false, read, host).blocks, 3);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(1), edited);
}

// Hints escape blanks, quotes, apostrophes, '>' and tab as well; rows keep those as they are but
// still escape '&', '<', CR, LF and any byte above 127.
TEST(SaveAlphabetFile, Escaping) {
    struct Case {
        const char* what;
        std::string in, hint, row;
    };
    // The strings with an explicit length keep the embedded NUL: the row is 1 + 5 + 5 + 1 = 12
    // bytes.
    const Case cases[] = {
        {"blank and markup characters", " \"&'<>", "&#32;&#34;&#38;&#39;&#60;&#62;",
         " \"&#38;'&#60;>"},
        {"controls and line ends", std::string("\t\r\n\0", 4), "&#9;&#13;&#10;&#0;",
         std::string("\t&#13;&#10;\0", 12)},
        {"bytes of the code page become references", "\xC4\xE9\xFF", "&#196;&#233;&#255;",
         "&#196;&#233;&#255;"},
        {"printable ASCII stands for itself", "Az09#;^~", "Az09#;^~", "Az09#;^~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeAlphabetHint(c.in), c.hint) << c.what;
        EXPECT_EQ(escapeAlphabetRow(c.in), c.row) << c.what;
    }
}

// Every field of one alphabet holds all 256 byte values; an empty name and padded blanks must also
// survive the round trip, for both saveAll values.
TEST(SaveAlphabetFile, AnythingWrittenReadsBackUnchanged) {
    std::string everyByte;
    for (int v = 0; v < 256; ++v) everyByte += static_cast<char>(v);
    const AlphabetSet set = setOf({
        alphabet("Every byte", everyByte, everyByte, everyByte, everyByte),
        alphabet("Markup <&> in rows", "A&B<C", "a&b<c", "1<1>(", "&#65; stays literal"),
        alphabet("Greek", "\xC1\xC2\xC3", "\xE1\xE2\xE3", "111", "CP1253 \xE1"),
        alphabet("", "", "", "", ""),
        alphabet("  padded  ", " A ", " a ", "111", " "),
    });
    const Alphabet edited = alphabet("Custom", "CHA", "cha", "1^1", "digraph CH");

    ScratchDir dir;
    const fs::path path = dir / "custom.dat";
    // Both passes write the same path, so the second save also replaces the file the first one
    // left.
    for (bool saveAll : {false, true}) {
        ASSERT_TRUE(saveAlphabetFile(path, saveAll, set, edited));
        const std::string written = readBytes(path);

        AlphabetSet read;
        RecordingHost host;
        const AlphabetFileResult result = loadAlphabetFile(path, false, read, host);
        EXPECT_EQ(result.status, AlphabetFileStatus::Loaded);
        EXPECT_TRUE(host.messages.empty());

        // With saveAll false only the edited alphabet is expected back; with true the whole set
        // plus it.
        AlphabetSet expected = saveAll ? set : AlphabetSet();
        expected.add(edited);
        EXPECT_EQ(read.alphabets(), expected.alphabets()) << "saveAll " << saveAll;

        // Saving what was read gives the same bytes again.
        AlphabetSet rest = read;
        // Taking Custom out of the set and passing it as the edited alphabet puts it last again,
        // which reproduces the written bytes exactly.
        rest.remove("Custom");
        EXPECT_EQ(alphabetFileText(rest, saveAll, *read.find("Custom")), written);
    }
    // No file with the temporary ".tmp" suffix may stay behind after a successful save.
    EXPECT_FALSE(fs::exists(dir / "custom.dat.tmp"));
}

TEST(SaveAlphabetFile, FailureLeavesThePreviousFileAndNoTemporary) {
    ScratchDir dir;
    // A folder in the way of the file: the rename cannot replace it.
    const fs::path blocked = dir / "blocked.dat";
    fs::create_directories(blocked / "inner");
    std::string error;
    // The error text must name the target file so the user can tell which save failed.
    EXPECT_FALSE(saveAlphabetFile(blocked, false, AlphabetSet(), defaultAlphabet(), &error));
    EXPECT_NE(error.find("blocked.dat"), std::string::npos) << error;
    // The folder standing in the way is untouched by the failed save.
    EXPECT_TRUE(fs::is_directory(blocked / "inner"));
    EXPECT_FALSE(fs::exists(dir / "blocked.dat.tmp"));

    // A folder that does not exist: nothing is created.
    error.clear();
    EXPECT_FALSE(saveAlphabetFile(dir / "missing" / "a.dat", false, AlphabetSet(),
                                  defaultAlphabet(), &error));
    EXPECT_FALSE(error.empty());

    // A successful save replaces an older file completely.
    const fs::path path = dir / "a.dat";
    // 5000 bytes is longer than the new text, so any old tail left after the save would show in
    // the comparison.
    writeBytes(path, std::string(5000, 'x'));
    ASSERT_TRUE(saveAlphabetFile(path, false, AlphabetSet(), defaultAlphabet()));
    EXPECT_EQ(readBytes(path), alphabetFileText(AlphabetSet(), false, defaultAlphabet()));
}

// ---------------------------------------------------------------------------
// Reading

TEST(LoadAlphabetFile, HeaderAndEmptyFiles) {
    const AlphabetSet start = setOf({alphabet("Mine", "M", "m", "1")});
    const std::vector<Alphabet> justRoman{defaultAlphabet()};
    const std::vector<Alphabet> startOnly = start.alphabets();
    struct Case {
        const char* what;
        std::string text;
        AlphabetFileStatus status;
    };
    // The header check is exact: a blank after the first line or another type declaration is
    // refused, yet the first two lines alone count as a loaded file with no blocks.
    const Case cases[] = {
        {"no blocks", kHeader + "</vrbdata>\n", AlphabetFileStatus::Loaded},
        {"header only, no root end", kHeader, AlphabetFileStatus::Loaded},
        {"empty file", "", AlphabetFileStatus::Refused},
        {"trailing blank on the first line",
         "<?xml version=\"1.0\" standalone=\"yes\"?> \n" + kHeader.substr(kHeader.find('\n') + 1),
         AlphabetFileStatus::Refused},
        {"a project file's type declaration",
         "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE vrb [\n",
         AlphabetFileStatus::Refused},
        {"first two lines only", kHeader.substr(0, kHeader.find('[') + 2),
         AlphabetFileStatus::Loaded},
    };
    for (const Case& c : cases) {
        for (bool merge : {false, true}) {
            // Each run starts from a fresh copy because reading replaces or changes the set.
            AlphabetSet set = start;
            RecordingHost host;
            const AlphabetFileResult result = readAlphabetText(c.text, merge, set, host);
            EXPECT_EQ(result.status, c.status) << c.what;
            // Refused and Loaded both report zero blocks and no messages here; only the status
            // tells them apart.
            EXPECT_EQ(result.blocks, 0) << c.what;
            EXPECT_TRUE(host.messages.empty()) << c.what;
            // Overwriting empties the set and "Roman" fills the gap; merging
            // keeps what was there (and so needs no "Roman").
            EXPECT_EQ(set.alphabets(), merge ? startOnly : justRoman) << c.what << " " << merge;
        }
    }
}

TEST(LoadAlphabetFile, MissingFileLeavesRomanOrTheMergedSet) {
    ScratchDir dir;
    RecordingHost host;
    AlphabetSet set = setOf({alphabet("Mine", "M", "m", "1")});
    // With merging, a file that cannot be opened leaves the set as it was: one alphabet.
    EXPECT_EQ(loadAlphabetFile(dir / "none.dat", true, set, host).status,
              AlphabetFileStatus::NotOpened);
    EXPECT_EQ(set.size(), 1u);
    // A folder cannot be opened as a file either; without merging the set is emptied and refilled
    // with the default Roman.
    EXPECT_EQ(loadAlphabetFile(dir.path(), false, set, host).status, AlphabetFileStatus::NotOpened);
    EXPECT_EQ(set.alphabets(), std::vector<Alphabet>{defaultAlphabet()});
    EXPECT_TRUE(host.messages.empty());
}

TEST(LoadAlphabetFile, MergeReplacesByNameAndKeepsTheRest) {
    AlphabetSet set = setOf({defaultAlphabet(), alphabet("Mine", "M", "m", "1", "old")});
    // "Mine" gives capless in place of capital and smaller and no hint; "Alpha" gives a hex, a
    // decimal and an oversized reference.
    const std::string text = kHeader +
                             "<block>\n<alphabet>Mine</alphabet>\n<capless>xyz</capless>\n"
                             "<codings>111</codings>\n</block>\n"
                             "<block>\n<alphabet>Alpha</alphabet>\n<capital>A</capital>\n"
                             "<smaller>a</smaller>\n<codings>1</codings>\n"
                             "<hint>&#x41;&#65;&#321;</hint>\n</block>\n</vrbdata>\n";
    RecordingHost host;
    EXPECT_EQ(readAlphabetText(text, true, set, host).blocks, 2);
    EXPECT_TRUE(host.messages.empty());
    // Merging replaced "Mine" by name, added "Alpha" and kept "Roman"; names come back sorted.
    EXPECT_EQ(set.names(), (std::vector<std::string>{"Alpha", "Mine", "Roman"}));
    // capless fills both rows; a missing hint element is an empty hint; a
    // reference above 255 gives its value modulo 256.
    EXPECT_EQ(*set.find("Mine"), alphabet("Mine", "xyz", "xyz", "111", ""));
    // &#x41; and &#65; are both 'A', and 321 - 256 = 65 gives 'A' a third time.
    EXPECT_EQ(set.find("Alpha")->hint, "AAA");
}

TEST(LoadAlphabetFile, HandEditedWindowsFile) {
    // CR LF line ends, the type declaration in other letter cases, a capless
    // block, an escaped name and a hint with &nbsp; and a named reference.
    AlphabetSet set;
    RecordingHost host;
    const AlphabetFileResult result =
        loadAlphabetFile(fixture("alphabet_windows_capless.dat"), false, set, host);
    EXPECT_EQ(result.status, AlphabetFileStatus::Loaded);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at(0), alphabet("Hebrew (capless)", "\xE0\xE1\xE2\xE3", "\xE0\xE1\xE2\xE3",
                                  "1111", "Code page CP1255, charset 177 more"));
    // A capless alphabet reads with the same row in capital and smaller.
    EXPECT_TRUE(set.at(0).isCapless());
}

TEST(LoadAlphabetFile, DamagedBlocksAreReportedAndReadingGoesOn) {
    AlphabetSet set;
    RecordingHost host;
    const AlphabetFileResult result =
        loadAlphabetFile(fixture("alphabet_damaged_blocks.dat"), false, set, host);
    EXPECT_EQ(result.status, AlphabetFileStatus::Loaded);
    // Each message names the element expected, the line where the reader stood and, in brackets,
    // the element it found instead.
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 // a stray element before the block's end is skipped
                                 "missing /block at line 17 (found note)",
                                 // no smaller: the capital row stands in for the missing row
                                 // once (a second miss reads empty), and the reader loses step
                                 // with the next block
                                 "missing /smaller at line 22 (found /codings)",
                                 "missing /codings at line 24 (found block)",
                                 "missing /block at line 25 (found alphabet)",
                             }));
    // Reading goes on after each fault, so both alphabets still enter the set; NoSmall has empty
    // codings because the reader had lost step by then.
    EXPECT_EQ(set.alphabets(), (std::vector<Alphabet>{alphabet("Extra", "AB", "ab", "11"),
                                                      alphabet("NoSmall", "ABC", "ABC", "")}));
}

TEST(LoadAlphabetFile, TruncatedFileKeepsWhatWasRead) {
    AlphabetSet set;
    RecordingHost host;
    loadAlphabetFile(fixture("alphabet_truncated.dat"), false, set, host);
    // At the end of the text nothing is found, so the brackets are empty and each unclosed element
    // is reported at the last line.
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 "missing /smaller at line 15 (found )",
                                 "missing /codings at line 15 (found )",
                                 "missing /block at line 15 (found )",
                             }));
    ASSERT_EQ(set.size(), 1u);
    // The block cut short still enters the set with the fields read before the end.
    EXPECT_EQ(set.at(0), alphabet("Cut", "ABC", "ab", "ab"));
}

TEST(LoadAlphabetFile, RowsAreNotValidatedWhenRead) {
    // Validation belongs to the moment an alphabet is used: the rows come in
    // as they stand and validateAlphabet then names the fault.
    struct Case {
        std::string capital, smaller, codings;
        int error;
    };
    const Case cases[] = {
        {"AA", "bc", "11", kDuplicateSymbol},
        {"ABC", "ab", "111", kCapitalSmallerLengths},
        {"CH^", "ch^", "1^", kCapitalCodingsLengths},
        {"A", "a", "", kCodingsEmpty},
    };
    std::string text = kHeader;
    // One block per case, named bad0 to bad3 so the names stay distinct and the set keeps all
    // four.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        text += "<block>\n<alphabet>bad" + std::to_string(i) + "</alphabet>\n<capital>" +
                cases[i].capital + "</capital>\n<smaller>" + cases[i].smaller +
                "</smaller>\n<codings>" + cases[i].codings + "</codings>\n</block>\n";
    }
    text += "</vrbdata>\n";
    AlphabetSet set;
    RecordingHost host;
    // Four blocks and no messages: the reader accepts rows that break the alphabet rules.
    EXPECT_EQ(readAlphabetText(text, false, set, host).blocks, 4);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(set.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Alphabet& a = set.at(i);
        EXPECT_EQ(a.capital, cases[i].capital);
        // validateAlphabet returns the code of the broken rule for each stored alphabet.
        EXPECT_EQ(validateAlphabet(a.capital, a.smaller, a.codings).error, cases[i].error) << i;
    }
}

TEST(LoadAlphabetFile, ArbitraryBytesNeverBreakTheReader) {
    // Cuts of a valid file at every length, and the same file with single
    // bytes replaced: the reader ends with a usable, non-empty set.
    const std::string good =
        alphabetFileText(setOf({defaultAlphabet()}), true, alphabet("C", "A&<", "a", "1^", "h i"));
    // Cut 0 is the empty file, which is refused; the set must still end non-empty, since
    // overwriting refills it with Roman.
    for (std::size_t cut = 0; cut <= good.size(); ++cut) {
        AlphabetSet set;
        // NullHost takes the messages and keeps none; only the final set is checked.
        NullHost host;
        readAlphabetText(good.substr(0, cut), false, set, host);
        ASSERT_FALSE(set.empty()) << cut;
    }
    const char noise[] = {'<', '>', '&', '\n', '\r', '\0', '/', '#', ';'};
    // Starting past kHeader keeps the header valid, so every change hits the blocks; every third
    // byte is changed to each noise character in turn.
    for (std::size_t at = kHeader.size(); at < good.size(); at += 3) {
        for (char c : noise) {
            std::string damaged = good;
            damaged[at] = c;
            AlphabetSet set;
            NullHost host;
            // Merging into an empty set must also leave at least one alphabet, whatever the
            // damage.
            readAlphabetText(damaged, true, set, host);
            ASSERT_FALSE(set.empty()) << at;
        }
    }
}

}  // namespace
}  // namespace vrb
