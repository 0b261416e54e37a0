/*
 * Tests the project file writer and reader against real files in a scratch folder. Writing the
 * sample project must match a stored fixture byte for byte, and reading it back, then writing
 * again, must give the same record and the same bytes. Hand-edited, damaged and truncated inputs
 * are read to one of the statuses Success, ReadWithWarnings, Refused, Damaged or NotOpened, and
 * the messages collected by the recording host are checked word for word. The helpers writtenText
 * and readText send every write and read through a file, and expectSameProject compares the
 * records field by field.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <vector>

#include "project/project.h"
#include "tag_reader.h"
#include "project_test_support.h"
#include "support/recording_host.h"

namespace vrb {
namespace {

using testing::readBytes;
using testing::RecordingHost;
using testing::sampleProject;
using testing::sampleStamp;
using testing::ScratchDir;
using testing::writeBytes;

// Splits only at '\n' through getline, and a final newline starts no further line, so "x\n\n"
// gives {"x", ""}; the reader's own splitter, used further down, also splits at CR.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fixed sampleStamp makes date, time and os the same on every run; EXPECT rather than ASSERT
// because gtest's ASSERT macros only work in functions returning void.
std::string writtenText(const Project& project, const ScratchDir& dir) {
    auto path = dir / "p.vrb";
    EXPECT_TRUE(WriteProjectFile(path, project, sampleStamp()));
    return readBytes(path);
}

// Writes text as a project file and reads it into project.
ReadProjectStatus readText(const ScratchDir& dir, const std::string& text, Project& project,
                           RecordingHost& host) {
    // Each call overwrites in.vrb, so one ScratchDir can serve several reads in a row, as the
    // truncation test does.
    auto path = dir / "in.vrb";
    writeBytes(path, text);
    return ReadProjectFile(path, project, host);
}

// Every field gets its own check so that a failure names the field that differs; the refusal tests
// pass a fresh sampleProject() as b to prove that a refused read wrote nothing.
void expectSameProject(const Project& a, const Project& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.os, b.os);
    EXPECT_EQ(a.files, b.files);
    EXPECT_EQ(a.rcount, b.rcount);
    const ScanningRules &r = a.rules, &s = b.rules;
    EXPECT_EQ(r.fontname, s.fontname);
    EXPECT_EQ(r.fontsize, s.fontsize);
    EXPECT_EQ(r.fontencoding, s.fontencoding);
    EXPECT_EQ(r.charset, s.charset);
    EXPECT_EQ(r.buildvocab, s.buildvocab);
    EXPECT_EQ(r.mergecapitals, s.mergecapitals);
    EXPECT_EQ(r.map, s.map);
    EXPECT_EQ(r.alphabet, s.alphabet);
    EXPECT_EQ(r.capital, s.capital);
    EXPECT_EQ(r.smaller, s.smaller);
    EXPECT_EQ(r.codings, s.codings);
    EXPECT_EQ(r.hint, s.hint);
    EXPECT_EQ(r.references, s.references);
    EXPECT_EQ(r.refbegin, s.refbegin);
    EXPECT_EQ(r.refend, s.refend);
    EXPECT_EQ(r.comments, s.comments);
    EXPECT_EQ(r.begincomment, s.begincomment);
    EXPECT_EQ(r.endcomment, s.endcomment);
    EXPECT_EQ(r.eol, s.eol);
    EXPECT_EQ(r.join, s.join);
    EXPECT_EQ(r.endhyphen, s.endhyphen);
    EXPECT_EQ(r.sentence, s.sentence);
    EXPECT_EQ(r.rmkey, s.rmkey);
    EXPECT_EQ(r.rmcontext, s.rmcontext);
    EXPECT_EQ(r.refsused, s.refsused);
    EXPECT_EQ(r.refvalue, s.refvalue);
    EXPECT_EQ(r.refmeaning, s.refmeaning);
    EXPECT_EQ(r.others, s.others);
    const Vocabulary &v = a.vocabulary, &w = b.vocabulary;
    EXPECT_EQ(v.words, w.words);
    EXPECT_EQ(v.frequencies, w.frequencies);
    EXPECT_EQ(v.positions, w.positions);
    EXPECT_EQ(v.selected, w.selected);
    EXPECT_EQ(v.selection.words, w.selection.words);
    EXPECT_EQ(v.selection.frequencies, w.selection.frequencies);
    EXPECT_EQ(v.selection.positions, w.selection.positions);
    EXPECT_EQ(v.totallinecount, w.totallinecount);
    EXPECT_EQ(v.totalline, w.totalline);
    EXPECT_EQ(v.wordcount, w.wordcount);
    EXPECT_EQ(v.vocabcount, w.vocabcount);
    EXPECT_EQ(v.maxwordwidth, w.maxwordwidth);
    EXPECT_EQ(v.maxdigits, w.maxdigits);
    EXPECT_EQ(v.distribution, w.distribution);
}

TEST(ProjectFileWrite, MatchesTheExpectedFileLineByLine) {
    ScratchDir dir;
    const std::string written = writtenText(sampleProject(), dir);
    const std::string expected = readBytes(VRB_FIXTURES "/project_sample.vrb");
    ASSERT_FALSE(expected.empty());
    const auto got = splitLines(written), want = splitLines(expected);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        ASSERT_EQ(i < got.size() ? got[i] : "<none>", i < want.size() ? want[i] : "<none>")
            << "line " << i + 1;
    }
    // Still needed after the loop, because the line split hides differences that splitLines throws
    // away, such as "x" against "x\n", which both give {"x"}.
    EXPECT_EQ(written, expected);
}

TEST(ProjectFileWrite, PrologueHasSeventyLinesAndTheFileEndsWithAnEmptyLine) {
    ScratchDir dir;
    const std::string text = writtenText(sampleProject(), dir);
    const auto lines = splitLines(text);
    ASSERT_GT(lines.size(), 72u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" standalone=\"yes\"?>");
    EXPECT_EQ(lines[5].back(), ' ');  // line 6 ends with a blank
    EXPECT_EQ(lines[8].back(), ' ');  // and so does line 9
    EXPECT_EQ(lines[23], "<!ELEMENT sentence (#PCDATA)>");
    EXPECT_EQ(lines[67], "<!ELEMENT f (#PCDATA)>");
    EXPECT_EQ(lines[68], "<!ELEMENT refsused (#PCDATA)>");
    EXPECT_EQ(lines[69], "]>");
    EXPECT_EQ(lines[70], "<vrb producedby=\"vrb4.0\">");
    // The last eight bytes are "</vrb>" and two newlines, which is the empty last line of the test
    // name.
    EXPECT_EQ(text.substr(text.size() - 8), "</vrb>\n\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The sample holds bytes above 127 in its title, file names and words, so this shows that they
    // all come out escaped as numeric references.
    for (char c : text) EXPECT_TRUE(static_cast<unsigned char>(c) < 128) << int(c);
}

TEST(ProjectFileWrite, EscapesFieldsAndWritesTheEdgeCasesAsTabled) {
    ScratchDir dir;
    Project p = newProject({"English", "AB", "ab", "", ""});
    p.title = "Two words";
    // newProject gives eol "/", so it is cleared here to reach the empty case.
    p.rules.eol = "";  // an empty rule still writes a blank
    p.rules.refsused['L'] = 1;
    const std::string text = writtenText(p, dir);
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"<title>Two&#32;words</title>\n", "a blank becomes &#32;"},
        {"<date>&#32;5&#32;March&#32;2024</date>\n", "day below 10 is padded, then escaped"},
        {"<time>09:07:03</time>\n", "%H:%M:%S"},
        {"<filecount>0</filecount>\n<filelist>\n</filelist>\n", "empty file list"},
        {"<eol>&#32;</eol>\n", "empty eol is written as a blank"},
        {"<rmcontext></rmcontext>\n", "comments off"},
        {"<reflist>\n</reflist>\n<refsused>L</refsused>\n", "no rows, only L used"},
        {"<distribution>\n</distribution>\n", "empty frequency table"},
        {"<vocabulary>\n</vocabulary>\n", "empty selection"},
    };
    // Each fragment is searched anywhere in the text, and its reason is printed if it is not
    // found.
    for (const Case& c : cases) EXPECT_NE(text.find(c.line), std::string::npos) << c.why;
    // The explicit length 13 keeps the leading NUL byte in the string. Traced byte by byte, NUL,
    // 0x1F and the blank (codes below 33), the characters " & ' < > and the bytes 0x80 and 0xFF
    // become &#n; references, while '!', '~' and 0x7F stay as they are.
    EXPECT_EQ(escapeProjectText(std::string("\0\x1f !\"&'<>~\x7f\x80\xff", 13)),
              "&#0;&#31;&#32;!&#34;&#38;&#39;&#60;&#62;~\x7f&#128;&#255;");
}

TEST(ProjectFileWrite, AFailedSaveLeavesThePreviousFile) {
    ScratchDir dir;
    auto path = dir / "keep.vrb";
    writeBytes(path, "previous contents");
    // The write fails half way: the file size limit is far below the text.
    struct rlimit before {};
    // The old limit is saved so it can be restored right after the write.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // 100 bytes is far below the size of the written sample, so the write fails part way through.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteProjectFile(path, sampleProject(), sampleStamp(), &error);
    // The limit and the handler are restored before any check below, so the lower limit is never
    // left in place for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    // The expected text is the system's message for a write beyond the file size limit, passed out
    // through the optional error string.
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(readBytes(path), "previous contents");
    // No temporary file is left beside it.
    int entries = 0;
    // Every entry has a non-empty path, so this counts all entries; one entry, keep.vrb, means no
    // temporary file was left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        entries += !e.path().empty();
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(WriteProjectFile(dir / "no/such/folder/p.vrb", sampleProject(), sampleStamp()));
}

TEST(ProjectFileRoundTrip, ReadsBackWhatWasWritten) {
    ScratchDir dir;
    const Project original = sampleProject();
    auto path = dir / "round.vrb";
    ASSERT_TRUE(WriteProjectFile(path, original, sampleStamp()));

    // The target starts with other rules and a stale file list, so the comparison below shows that
    // reading replaces these fields instead of merging with them.
    Project read = newProject({"Other", "X", "x", "", "hint"});
    read.files = {"stale.txt"};
    RecordingHost host;
    EXPECT_EQ(ReadProjectFile(path, read, host), ReadProjectStatus::Success);
    EXPECT_TRUE(host.messages.empty());
    expectSameProject(original, read);
    // A and B are marked in the sample, and L comes from the newProject default, as the Project
    // tests show.
    EXPECT_EQ(usedReferenceLetters(read.rules), "ABL");

    // Writing what was read gives the same file again.
    auto again = dir / "again.vrb";
    ASSERT_TRUE(WriteProjectFile(again, read, sampleStamp()));
    // A byte-equal rewrite shows that nothing is lost or changed by one read and write cycle of
    // the sample.
    EXPECT_EQ(readBytes(again), readBytes(path));
}

TEST(ProjectFileRoundTrip, EmptyFileListAndCharsetZeroReadBack) {
    ScratchDir dir;
    Project p = newProject({"English", "AB", "ab", "", ""});
    p.rules.eol = "";
    auto path = dir / "empty.vrb";
    ASSERT_TRUE(WriteProjectFile(path, p, sampleStamp()));
    // Reading into the full sample shows that the empty file list and the empty word list replace
    // its three entries.
    Project read = sampleProject();
    RecordingHost host;
    ASSERT_EQ(ReadProjectFile(path, read, host), ReadProjectStatus::Success);
    EXPECT_TRUE(read.files.empty());
    // The writer stores an empty eol as a blank, so a blank is what comes back.
    EXPECT_EQ(read.rules.eol, " ");
    EXPECT_EQ(read.rules.charset, 0);
    EXPECT_EQ(read.rules.fontencoding, 1252);  // charset 0 keeps the default code page
    EXPECT_EQ(read.rules.fontsize, 8);         // 8.25 truncated
    EXPECT_FALSE(read.rules.comments);
    EXPECT_TRUE(read.vocabulary.words.empty());
    // The sample's A and B marks are dropped and only the default L remains.
    EXPECT_EQ(usedReferenceLetters(read.rules), "L");
}

// A small hand-edited file around a body; the prologue is cut to its ends.
std::string handFile(const std::string& body, const std::string& doctype = "<!DOCTYPE vrb [") {
    // The doctype line is a parameter so that tests can change its case, which is accepted, or its
    // name, which is refused.
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n" + doctype +
           "\n<!ELEMENT vrb (parameters, distributions, vocabularies)>\n]>\n"
           "<vrb producedby=\"vrb4.0\">\n<parameters>\n<project>\n" +
           body + "</vrb>\n\n";
}

// Each field holds an edge case that the next test checks: charset 161, a fractional size, two
// capital groups, reference rows with non-letter symbols, distribution keys outside 0 to 255 or
// not a number, and words using named, numeric and broken character references.
const char* kHandBody =
    "<title>T</title>\n<date>1 May 2020</date>\n<time>10:00:00</time>\n<os>x</os>\n"
    "<filecount>1</filecount>\n<filelist>\n<filepath>a.txt</filepath>\n</filelist>\n"
    "<totallinecount>5</totallinecount>\n<totalline>5</totalline>\n<wordcount>9</wordcount>\n"
    "<vocabcount>2</vocabcount>\n<maxwordwidth>3</maxwordwidth>\n<maxdigits>1</maxdigits>\n"
    "<rcount>0</rcount>\n</project>\n<scanningrules>\n<msfont>\n<charset>161</charset>\n"
    "<bold>True</bold>\n<italic>False</italic>\n<name>Courier&#32;New</name>\n"
    "<size>10.5</size>\n<strikethru>False</strikethru>\n<underline>True</underline>\n"
    "<weight>700</weight>\n</msfont>\n<buildvocabcheck>1</buildvocabcheck>\n"
    "<capitaloption>merge</capitaloption>\n<map>0123456</map>\n<alphabet>Greekish</alphabet>\n"
    "<capital>AB</capital><smaller>ab</smaller><codings>12</codings>\n"
    "<capless>&#x2D;</capless><codings>3</codings>\n"
    "<hint>see&#32;help</hint>\n"
    "<referoption>type1</referoption>\n<begin>&lt;</begin>\n<end>&gt;</end>\n<eol></eol>\n"
    "<join>=</join>\n<endhyphen>-</endhyphen>\n<sentence></sentence>\n<rmkey></rmkey>\n"
    "<rmcontext></rmcontext>\n<begincomment>((</begincomment>\n<endcomment>))</endcomment>\n"
    "<reflist>\n"
    "<row><symbol>A</symbol><value>x</value><meaning>Act</meaning></row>\n"
    "<row><symbol>1</symbol><value>bad</value><meaning>digit</meaning></row>\n"
    "<row><symbol></symbol><value>bad</value><meaning>empty</meaning></row>\n"
    "</reflist>\n<refsused>abl</refsused>\n<others>&#46;</others>\n"
    "</scanningrules>\n</parameters>\n<distributions>\n<distribution>\n"
    "<d><a>65</a><b>4</b></d>\n<d><a>300</a><b>9</b></d>\n<d><a>-1</a><b>9</b></d>\n"
    "<d><a>x</a><b>5</b></d>\n"
    "</distribution>\n</distributions>\n<vocabularies>\n<vocabulary>\n"
    "<e><w>R&amp;D</w><f>2</f></e>\n<e><w>&NBSP;a&#38;b&#60;</w><f>many</f></e>\n"
    "<e><w>&amp x&#;&#12</w><f>-3</f></e>\n"
    "</vocabulary>\n</vocabularies>\n";

TEST(ProjectFileRead, HandEditedFileFollowsTheReaderRules) {
    ScratchDir dir;
    Project p = sampleProject();
    RecordingHost host;
    ASSERT_EQ(readText(dir, handFile(kHandBody, "<!doctype VRB ["), p, host),
              ReadProjectStatus::Success);
    // The streamed front() is only evaluated when the check fails, which is when messages is not
    // empty.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(p.files, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(p.rules.charset, 161);
    // The code page is derived from charset 161, not stored in the file.
    EXPECT_EQ(p.rules.fontencoding, 1253);
    EXPECT_EQ(p.rules.fontname, "Courier New");
    // 10.5 is cut to 10.
    EXPECT_EQ(p.rules.fontsize, 10);
    EXPECT_FALSE(p.rules.fontbold);  // style fields are read and ignored
    EXPECT_FALSE(p.rules.fontunderline);
    EXPECT_EQ(p.rules.capital, "AB-");  // a capital group, then a capless one
    EXPECT_EQ(p.rules.smaller, "ab-");
    // The two codings tags are joined in the order they appear: "12" then "3".
    EXPECT_EQ(p.rules.codings, "123");
    // Numeric references are decoded and a blank is added at the end, as newProject also does for
    // the hint.
    EXPECT_EQ(p.rules.hint, "see help ");
    EXPECT_EQ(p.rules.refbegin, "");  // named references are dropped
    EXPECT_EQ(p.rules.eol, " ");
    EXPECT_FALSE(p.rules.comments);
    EXPECT_EQ(p.rules.refmeaning['A'], "Act");
    EXPECT_EQ(p.rules.refmeaning['1'], "");           // rows not naming A-Z are dropped
    EXPECT_EQ(usedReferenceLetters(p.rules), "ABL");  // lower-case letters mark capitals
    EXPECT_EQ(p.rules.others, ".");
    EXPECT_EQ(p.vocabulary.distribution['A'], 4);
    // 'x' - 'x' is 0, so the row whose a is "x" sets the count of byte 0.
    EXPECT_EQ(p.vocabulary.distribution['x' - 'x'], 5);  // "x" is no number: a = 0
    EXPECT_EQ(p.vocabulary.distribution[255], 0);        // a = 300 and -1 ignored
    // Traced through kHandBody, the word "R&amp;D" loses the named reference and becomes "RD",
    // &NBSP; becomes a blank, &#38; and &#60; are decoded, and references with no semicolon or
    // with no digits stay as written.
    const std::vector<std::string> words = {"RD", " a&b<", "&amp x&#;&#12"};
    EXPECT_EQ(p.vocabulary.words, words);
    // "many" reads as 0; the negative frequency -3 is kept as it is.
    EXPECT_EQ(p.vocabulary.frequencies, (std::vector<int32_t>{2, 0, -3}));
    EXPECT_EQ(p.vocabulary.selection.words, words);
    EXPECT_EQ(p.vocabulary.positions, (std::vector<int32_t>{0, 1, 2}));
    // Every word read is selected, and positions count from 0 in file order.
    EXPECT_EQ(p.vocabulary.selected, (std::vector<int32_t>{1, 1, 1}));
}

// Vocabulary entries one to a line are read in one go; any other shape
// (split over lines, text after the entry, references, a wrong end tag) is
// read tag by tag, and both give the same record and messages.
TEST(ProjectFileRead, EntryLinesOfEveryShapeReadAlike) {
    // Must match kHandBody's vocabulary lines exactly; the ASSERT below stops the test if it does
    // not.
    const std::string plain =
        "<e><w>R&amp;D</w><f>2</f></e>\n<e><w>&NBSP;a&#38;b&#60;</w><f>many</f></e>\n"
        "<e><w>&amp x&#;&#12</w><f>-3</f></e>\n";
    const std::string mixed =
        "<e><w>alpha</w><f>3</f></e>\n"
        "<e>\n<w>beta</w><f>2</f></e>\n"  // split
        "<e><w>gamma</w><f>1</f></e> \n"  // a space after it
        "<e><w>R&#38;D</w><f>7</f></e>\n"
        "<e><w>de>lta</w><f>4</w></e>\n"  // the wrong end tag
        "<e><w></w><f></f></e>\n"
        "<e><w>eps</w><f>5</f></e>\n";
    // The default doctype is used here, so only the vocabulary lines differ from the previous
    // test.
    std::string text = handFile(kHandBody);
    ASSERT_NE(text.find(plain), std::string::npos);
    text.replace(text.find(plain), plain.size(), mixed);
    const std::size_t wrong = text.find("<e><w>de>lta");
    // The 1-based number of the line holding the wrong entry is found by counting the newlines
    // before it, so the expected message does not hard-code a line.
    const int wrongLine = static_cast<int>(std::count(text.begin(), text.begin() + wrong, '\n')) + 1;
    ScratchDir dir;
    Project p = sampleProject();
    RecordingHost host;
    EXPECT_EQ(readText(dir, text, p, host), ReadProjectStatus::ReadWithWarnings);
    EXPECT_EQ(host.messages, std::vector<std::string>{"missing /f at line " +
                                                      std::to_string(wrongLine) + " (found /w)"});
    // The entry with the wrong end tag is still read, keeping the '>' inside its word, and the
    // empty entry gives the word "" with frequency 0.
    const std::vector<std::string> words = {"alpha", "beta", "gamma", "R&D", "de>lta", "", "eps"};
    EXPECT_EQ(p.vocabulary.words, words);
    EXPECT_EQ(p.vocabulary.frequencies, (std::vector<int32_t>{3, 2, 1, 7, 4, 0, 5}));
    EXPECT_EQ(p.vocabulary.selection.words, words);
    EXPECT_EQ(p.vocabulary.positions, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(ProjectFileRead, HeaderFaultsRefuseAndLeaveTheRecordUnchanged) {
    const std::string good = handFile(kHandBody);
    struct Case {
        std::string text;
        std::vector<std::string> messages;
        const char* why;
    } cases[] = {
        {"<?xml version=\"1.0\" standalone=\"yes\"?> " + good.substr(good.find('\n')),
         {"<?xml version=\"1.0\" standalone=\"yes\"?> "},
         "first line with a trailing blank"},
        {handFile(kHandBody, "<!DOCTYPE vrbx ["), {"<!DOCTYPE vrbx ["}, "wrong type line"},
        {"", {""}, "empty file"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE vrb [\n<!ELEMENT x>\n",
         {},
         "no end of the declaration"},
        {handFile("<title>T</title>\n").replace(good.find("vrb4.0"), 6, "vrb3.0"),
         {},
         "wrong root"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE vrb [\n]>\n"
         "<vrb producedby=\"vrb4.0\">\n<project>\n<title>T</title>\n",
         {},
         "parameters missing"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        Project p = sampleProject();
        RecordingHost host;
        EXPECT_EQ(readText(dir, c.text, p, host), ReadProjectStatus::Refused) << c.why;
        EXPECT_EQ(host.messages, c.messages) << c.why;
        expectSameProject(p, sampleProject());
    }
}

// A missing path gives no message, but a folder or a device is both refused and reported.
TEST(ProjectFileRead, MissingFileIsNotOpened) {
    ScratchDir dir;
    Project p = sampleProject();
    RecordingHost host;
    EXPECT_EQ(ReadProjectFile(dir / "absent.vrb", p, host), ReadProjectStatus::NotOpened);
    EXPECT_TRUE(host.messages.empty());  // the front end reports a missing file
    // A folder or a device is never read, and said so (a device would be
    // read until memory runs out).
    EXPECT_EQ(ReadProjectFile(dir.path(), p, host), ReadProjectStatus::NotOpened);
    EXPECT_EQ(ReadProjectFile("/dev/zero", p, host), ReadProjectStatus::NotOpened);
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 "Cannot read " + dir.path().string() + ": not a regular file",
                                 "Cannot read /dev/zero: not a regular file"}));
    expectSameProject(p, sampleProject());
}

TEST(ProjectFileRead, ABadFirstLineIsShownCutAndPrintable) {
    ScratchDir dir;
    Project p = sampleProject();
    RecordingHost host;
    // The escape byte followed by 5000 characters makes the line both unprintable and long.
    const std::string first = "\x1b[2J" + std::string(5000, 'x');
    EXPECT_EQ(readText(dir, first + "\n<!DOCTYPE vrb [\n", p, host), ReadProjectStatus::Refused);
    ASSERT_EQ(host.messages.size(), 1u);
    // The first 200 bytes of the line (ESC, "[2J" and 196 x's) are kept, ESC is shown as \x1B, and
    // "..." marks the cut.
    EXPECT_EQ(host.messages[0], "\\x1B[2J" + std::string(196, 'x') + "...");
}

TEST(ProjectFileRead, MissingEndTagIsReportedAndReadingGoesOn) {
    ScratchDir dir;
    std::string text = handFile(kHandBody);
    // "</titel>" has the same length, 8, as "</title>", so only the tag name changes.
    text.replace(text.find("</title>"), 8, "</titel>");
    Project p = sampleProject();
    RecordingHost host;
    // Read to the end, but marked: such a project must not be saved back.
    EXPECT_EQ(readText(dir, text, p, host), ReadProjectStatus::ReadWithWarnings);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "missing /title at line 8 (found /titel)");
    EXPECT_EQ(p.title, "T");
    EXPECT_EQ(p.date, "1 May 2020");
}

TEST(ProjectFileRead, TruncatedFileIsABadDatafile) {
    ScratchDir dir;
    auto path = dir / "full.vrb";
    ASSERT_TRUE(WriteProjectFile(path, sampleProject(), sampleStamp()));
    const std::string full = readBytes(path);
    const std::size_t cut = full.find("</vocabulary>");
    // p starts as a new project, and the title check below shows that the fields before the cut
    // were read into it even though the status is Damaged.
    Project p = newProject({"English", "AB", "ab", "", ""});
    RecordingHost host;
    // Cut inside the word list: the words so far are read, the project is not
    // activated.
    EXPECT_EQ(readText(dir, full.substr(0, cut), p, host), ReadProjectStatus::Damaged);
    // The prefix ends just after the newline of the last entry, so its line count is the number of
    // the last line read.
    const int lastLine = static_cast<int>(splitLines(full.substr(0, cut)).size());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Bad datafile at line " + std::to_string(lastLine) + ". Found  unexpectedly.");
    EXPECT_EQ(p.vocabulary.words.size(), 3u);
    EXPECT_EQ(p.title, sampleProject().title);

    // An unexpected tag where "/vrb" belongs is named in the message.
    host.messages.clear();
    std::string extra = full;
    // p already holds what the truncated read left; the check below only looks at the status and
    // the message.
    extra.replace(extra.find("</vrb>"), 6, "<extra>");
    EXPECT_EQ(readText(dir, extra, p, host), ReadProjectStatus::Damaged);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Bad datafile at line " +
                                    std::to_string(splitLines(full).size() - 1) +
                                    ". Found extra unexpectedly.");
}

TEST(ProjectFileRead, AcceptsCrLfAndCrLineEnds) {
    ScratchDir dir;
    auto path = dir / "lf.vrb";
    ASSERT_TRUE(WriteProjectFile(path, sampleProject(), sampleStamp()));
    const std::string lf = readBytes(path);
    for (const char* end : {"\r\n", "\r"}) {
        std::string text;
        // Every LF becomes the chosen line end, once CR LF and once a lone CR.
        for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
        Project p = newProject({"English", "AB", "ab", "", ""});
        RecordingHost host;
        EXPECT_EQ(readText(dir, text, p, host), ReadProjectStatus::Success);
        expectSameProject(p, sampleProject());
    }
}

// The reader's lines: LF, CR LF and a lone CR each end a line, mixed in one
// text; a final line end starts no further line.
TEST(ProjectFileRead, SplitsLinesAtEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"\n\n", {"", ""}},
        {"\r\r\n\r", {"", "", ""}},
        {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"a\n\r\nb\r\r", {"a", "", "b", ""}},
        {"ab\n\rcd", {"ab", "", "cd"}},  // LF CR is two line ends
    };
    for (const Case& c : cases) {
        // Given a string_view, the call picks the reader's splitter, because a string_view does
        // not convert on its own to the const std::string& that the helper above takes; the views
        // point into c.text.
        const std::vector<std::string_view> got = vrb::splitLines(std::string_view(c.text));
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines)
            << ::testing::PrintToString(c.text);
    }
}

// Damaged input must never crash or run away: every prefix of a valid file,
// and random byte edits of it, read to a status with consistent lists.
TEST(ProjectFileRead, SurvivesTruncationAndRandomDamage) {
    ScratchDir dir;
    auto path = dir / "base.vrb";
    ASSERT_TRUE(WriteProjectFile(path, sampleProject(), sampleStamp()));
    const std::string base = readBytes(path);
    // Replacement bytes are markup characters, digits, hex letters and line ends, chosen to land
    // inside tags, numbers and references.
    const std::string alphabet = "<>/&#;x \n\r0123456789abcdefw";
    // A fixed seed makes every run make the same edits.
    std::mt19937 random(4711);
    auto check = [&](const std::string& text) {
        Project p = sampleProject();
        NullHost host;
        writeBytes(dir / "damaged.vrb", text);
        // The status is ignored and NullHost drops the messages; only the lists checked below must
        // stay parallel.
        ReadProjectFile(dir / "damaged.vrb", p, host);
        const Vocabulary& v = p.vocabulary;
        ASSERT_EQ(v.words.size(), v.frequencies.size());
        ASSERT_EQ(v.words.size(), v.selected.size());
        ASSERT_EQ(v.selection.words.size(), v.selection.positions.size());
    };
    // Prefixes start at the end of the declaration and grow in steps of 7 bytes.
    for (std::size_t cut = base.find("]>"); cut < base.size(); cut += 7) check(base.substr(0, cut));
    for (int round = 0; round < 300; ++round) {
        std::string text = base;
        int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Edits land at byte 2600 or later, so the start of the file is never touched.
            std::size_t at = 2600 + random() % (text.size() - 2600);
            switch (random() % 3) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    // This removes 1 to 20 bytes, or fewer at the end of the text.
                    text.erase(at, 1 + random() % 20);
                    break;
                default:
                    // This copies up to 40 bytes from a random place in the text.
                    text.insert(at, text.substr(random() % text.size(), random() % 40));
            }
            // Stopping below 2700 bytes keeps the size above 2600 for the next edit, since an
            // erase removes at most 20, so text.size() - 2600 is never zero or below zero in the
            // modulo.
            if (text.size() < 2700) break;
        }
        check(text);
    }
}

}  // namespace
}  // namespace vrb
