// The row writer: each format's quoting and escaping of the fields that
// break naive readers, the code page conversion, and numbers.
#include "export/row_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vrb {
namespace {

// One row of two text fields (bytes of code page 1252) after the header.
std::string Row(ExportFormat format, std::string_view a, std::string_view b, int codePage = 1252) {
    // The braces end the writer before out.str() is read, so the string holds everything the
    // writer produced, header included.
    std::ostringstream out;
    {
        RowWriter w(out, format, codePage, {"a", "b"});
        w.text(a);
        w.text(b);
        w.endRow();
    }
    return out.str();
}

TEST(RowWriter, EachFormatEscapesWhatItsReadersStopAt) {
    using std::string_literals::operator""s;
    struct Case {
        const char* what;
        std::string a, b;
        std::string csv, tsv, jsonl;  // the row after the header
    };
    const Case cases[] = {
        {"plain text", "love", "x", "love,x\r\n", "love\tx\n", "{\"a\":\"love\",\"b\":\"x\"}\n"},
        {"a comma quotes the field", "a,b", "", "\"a,b\",\r\n", "a,b\t\n",
         "{\"a\":\"a,b\",\"b\":\"\"}\n"},
        {"a quote is doubled", "say \"hi\"", "", "\"say \"\"hi\"\"\",\r\n", "say \"hi\"\t\n",
         "{\"a\":\"say \\\"hi\\\"\",\"b\":\"\"}\n"},
        {"tab, LF and CR", "a\tb\nc\rd", "", "\"a\tb\nc\rd\",\r\n", "a\\tb\\nc\\rd\t\n",
         "{\"a\":\"a\\tb\\nc\\rd\",\"b\":\"\"}\n"},
        {"a backslash", "a\\b", "", "a\\b,\r\n", "a\\\\b\t\n", "{\"a\":\"a\\\\b\",\"b\":\"\"}\n"},
        {"NUL and other controls", "a\0b\x01"s, "",
         "a\xEF\xBF\xBD"
         "b\x01,\r\n",
         "a\xEF\xBF\xBD"
         "b\x01\t\n",
         "{\"a\":\"a\\u0000b\\u0001\",\"b\":\"\"}\n"},
        {"code page 1252 to UTF-8; unmapped 0x81 is U+FFFD", "caf\xE9 \x80 \x81", "",
         "caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD,\r\n", "caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD\t\n",
         "{\"a\":\"caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD\",\"b\":\"\"}\n"},
    };
    // CSV's header ends in CRLF and TSV's in LF. JSON Lines writes no header line, since each
    // object carries its own keys.
    for (const Case& c : cases) {
        EXPECT_EQ(Row(ExportFormat::Csv, c.a, c.b), "a,b\r\n" + c.csv) << c.what;
        EXPECT_EQ(Row(ExportFormat::Tsv, c.a, c.b), "a\tb\n" + c.tsv) << c.what;
        EXPECT_EQ(Row(ExportFormat::JsonLines, c.a, c.b), c.jsonl) << c.what;
    }
}

TEST(RowWriter, Utf8ProjectsKeepValidSequencesAndReplaceBrokenOnes) {
    // Code page 65001 takes the bytes as UTF-8. The two valid two-byte sequences pass through
    // unchanged. The lone lead byte 0xD0 before a space and the invalid byte 0xFF each become one
    // U+FFFD, and the space stays.
    EXPECT_EQ(Row(ExportFormat::Csv, "\xD0\xBB\xD1\x8E", "\xD0 \xFF", 65001),
              "a,b\r\n\xD0\xBB\xD1\x8E,\xEF\xBF\xBD \xEF\xBF\xBD\r\n");
}

TEST(RowWriter, NumbersAreNumbersAndAbsentValuesNull) {
    std::ostringstream out;
    {
        // The column names become the JSON keys, given to the values in the order of the calls.
        RowWriter w(out, ExportFormat::JsonLines, 1252, {"n", "r", "t", "x", "s"});
        w.number(-42);
        // The second argument fixes the decimals, so 12.5 is written as 12.50.
        w.real(12.5, 2);
        // Text that reads as a plain number is written bare, not quoted.
        w.numberText("0.71428571");
        w.numberText("1e5x");  // no plain number: text
        // A value marked none is written as null.
        w.none();
        w.endRow();
    }
    EXPECT_EQ(out.str(), "{\"n\":-42,\"r\":12.50,\"t\":0.71428571,\"x\":\"1e5x\",\"s\":null}\n");
}

TEST(RowWriter, FormatNames) {
    ExportFormat f = ExportFormat::Csv;
    // Names match without regard to case. "JSONL" and "tsv" are accepted; "json" and the empty
    // name are not.
    EXPECT_TRUE(exportFormatFromName("JSONL", f));
    EXPECT_EQ(f, ExportFormat::JsonLines);
    EXPECT_TRUE(exportFormatFromName("tsv", f));
    EXPECT_EQ(f, ExportFormat::Tsv);
    EXPECT_FALSE(exportFormatFromName("json", f));
    EXPECT_FALSE(exportFormatFromName("", f));
}

}  // namespace
}  // namespace vrb
