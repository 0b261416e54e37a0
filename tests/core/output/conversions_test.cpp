#include "output/conversions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "output/escape_html.h"

namespace vrb {
namespace {

const std::string kKwic = std::string(VRB_FIXTURES) + "/output_kwic_results.htm";
const std::string kText = std::string(VRB_FIXTURES) + "/output_text_with_empty_line.txt";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const std::string kHead =
    "{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans "
    "Serif;}\n{\\f11\\fmodern\\fcharset238 Courier New;}\n}\n";

TEST(EscapeHtml, EscapesMarkupBlanksAndControlCharacters) {
    struct {
        std::string in, out;
    } cases[] = {
        {"<a>", "&#60;a&#62;"},
        {"\"'&", "&#34;&#39;&#38;"},
        {"a b", "a&nbsp;b"},
        {std::string("\t\x1f\0", 3), "&#9;&#31;&#0;"},
        // bytes of 128 and more (negative as signed characters), DEL and ~ stay
        {"caf\xE9\x7F~", "caf\xE9\x7F~"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeHtml(c.in), c.out) << c.in;
}

TEST(HtmlToText, KwicResults) {
    std::ifstream in(kKwic, std::ios::binary);
    std::ostringstream out;
    htmlToText(in, out);
    EXPECT_EQ(out.str(),
              "love\n"
              "Gen 1:1  {in} the love of caf\xE9<x>~\\\n"
              "Gen 1:2  &{Love \xE9\n"
              "\n");
}

TEST(HtmlToText, CharacterReferences) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#60;&#x3e;&#X3E;", "<>>"},
        {"a&NbSp;b&amp;c&lt;", "a bc"},  // nbsp in any case is a blank, other names vanish
        {"&#300;", ","},                 // only the low eight bits (300 - 256 = 44)
        {"x&#12", "x&#12"},              // cut off at the end of the line: kept
        {"&#;&#x;&;& b", "&#;&#x;&;& b"},
        {"&#38;nbsp;", "&nbsp;"},  // decoded once, not decoded again
        {"a<BR>b</BR><B>c</B>", "a\nbc"},
        {"&nbsp;<B>x</B>&#38;<BR>", " x&\n"},
        // The marks are replaced one kind after another, each over the whole
        // line: a mark taken out can join what is left into another one.
        {"<<B>BR>", "<BR>"},
        {"<</BR>B>y</</B>B>", "y</B>"},
        {"&#6<B>0;&nb</B>sp;", "< "},
        {"a<b>&#60", "a<b>&#60"},
        // the same after runs of eight plain bytes and more
        {"0123456789<<B>BR>", "0123456789<BR>"},
        {"abcdefgh&#6<B>0;&nb</B>sp;", "abcdefgh< "},
        {"abcdefghijklmnopq<b>", "abcdefghijklmnopq<b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlLineToText(c.in), c.out) << c.in;
}

// Lines as the generators write them, of every length and with the marks
// and references at every place in and across runs of plain bytes: each is
// built from pieces whose text is known.
TEST(HtmlToText, GeneratedLinesDecodeAsTheirPieces) {
    struct Piece {
        std::string html, text;
    };
    const Piece pieces[] = {
        {"&nbsp;", " "},
        {"<B>", ""},
        {"</B>", ""},
        {"<BR></BR>", "\n"},
        {"&#60;", "<"},
        {"&#38;", "&"},
        {"&amp;", ""},
        {"&#x3e;", ">"},
        {"x", "x"},
        {"Gen 1:1", "Gen 1:1"},
        {"\xE9\x80", "\xE9\x80"},
        {"abcdefghijklm", "abcdefghijklm"},
    };
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n) {
        std::string html, text;
        const int count = static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k) {
            const Piece& p = pieces[random() % std::size(pieces)];
            html += p.html;
            text += p.text;
        }
        ASSERT_EQ(htmlLineToText(html), text) << html;
    }
}

// The file form reads its source in large pieces: a CR LF split between two
// of them, a line longer than one and every kind of line end must give what
// the stream form gives, up to "</HTML>".
TEST(HtmlToText, FilesGiveWhatStreamsGive) {
    const std::string dir = ::testing::TempDir();
    const std::string source = dir + "/vrb_html_to_text.htm";
    const std::string target = dir + "/vrb_html_to_text.txt";
    const std::size_t piece = std::size_t{1} << 20;
    std::string plain;
    for (std::size_t i = 0; plain.size() < piece; ++i) plain += i % 7 == 0 ? "&nbsp;" : "ab";
    std::string doc = "<HTML>\n<HEAD>\n<TITLE>t</TITLE>\n</HEAD>\n<BODY><P><TT>\n";
    doc += plain.substr(0, piece - 1 - doc.size()) + "\r\n";  // CR LF across two pieces
    doc += "a<BR></BR>\rb&#60;<B>c</B>\r\n\n<<B>BR>\r";
    doc += std::string(piece + 3, 'x') + "&nbsp;y\n";  // longer than a piece
    for (int i = 0; i < 5000; ++i)
        doc += "Gen&nbsp;1:" + std::to_string(i) + "&nbsp;&nbsp;z<BR></BR>\r\n";
    const std::string tail = "\n</TT></P></BODY>\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"stops at </HTML>", doc + tail + "</HTML>\nafter\n"},
        {"ends without a line end", doc + "last"},
        {"ends with a CR", doc + "last\r"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        writeFile(source, c.text);
        std::istringstream in(c.text);
        std::ostringstream expected;
        htmlToText(in, expected);
        ASSERT_TRUE(htmlToText(source, target)) << c.name;
        EXPECT_TRUE(readFile(target) == expected.str()) << c.name;
        // Handed over in pieces as a run writes it, the document gives the
        // same text (pieces smaller than its longest line, odd sizes that
        // split CR LF pairs, and larger than all of it).
        for (std::size_t size : {std::size_t{4093}, std::size_t{65536}, 3 * piece}) {
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            HtmlToTextStream stream(fd);
            bool ok = true;
            for (std::size_t at = 0; at < c.text.size(); at += size)
                ok = stream.add(std::string_view(c.text).substr(at, size)) && ok;
            ok = stream.finish() && ok;
            ::close(fd);
            EXPECT_TRUE(ok) << c.name << ", pieces of " << size;
            EXPECT_TRUE(readFile(target) == expected.str()) << c.name << ", pieces of " << size;
        }
    }
    std::remove(source.c_str());
    std::remove(target.c_str());
}

// Line ends that straddle pieces of one or two bytes, and a document whose
// last piece ends in a CR.
TEST(HtmlToText, SmallPiecesGiveWhatTheWholeDocumentGives) {
    const std::string target = ::testing::TempDir() + "/vrb_html_to_text_pieces.txt";
    for (const std::string& text :
         {std::string("a\r\nb\rc\n\nd&nbsp;e<BR></BR>\r"), std::string("\r\r\n\n"),
          std::string("<HTML>\nx\r\n</HTML>\r\ny\n"), std::string("z")}) {
        std::istringstream in(text);
        std::ostringstream expected;
        htmlToText(in, expected);
        for (std::size_t size : {1, 2}) {
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            HtmlToTextStream stream(fd);
            for (std::size_t at = 0; at < text.size(); at += size)
                EXPECT_TRUE(stream.add(std::string_view(text).substr(at, size)));
            EXPECT_TRUE(stream.finish());
            ::close(fd);
            EXPECT_EQ(readFile(target), expected.str()) << "pieces of " << size;
        }
    }
    std::remove(target.c_str());
}

TEST(HtmlToRtf, KwicResults) {
    RtfPage page = pageSettings({kLandscape, 297, 210, 25, 25, 20, 20});
    std::ifstream in(kKwic, std::ios::binary);
    std::ostringstream out;
    htmlToRtf(in, out, "Courier New", 238, page);
    EXPECT_EQ(out.str(), kHead +
                             "\\landscape\\paperw16837\\paperh11905\n"
                             "\\margl1417\\margr1133\\margt1417\\margb1133\n"
                             "\\pard\\plain\\f11\\fs16 \n"
                             "{\\b love}\\par \n"
                             "Gen 1:1  \\{in\\} the {\\b love} of caf\\'E9<x>\\'7E\\\\\\par \n"
                             // a decoded brace is escaped too; &amp; disappears
                             "Gen 1:2  &\\{{\\b Love} \\'E9\\par \n"
                             "}\n");
}

TEST(RtfHead, PaperSizeOnlyWhenKnown) {
    EXPECT_EQ(mmToTwips(25), 1417);
    EXPECT_EQ(mmToTwips(254), 14400);
    EXPECT_EQ(mmToTwips(0), 0);
    RtfPage portrait = pageSettings({kPortrait, 0, 297, 10, 10, 10, 10});
    EXPECT_EQ(rtfHead("Courier New", 238, portrait),
              kHead + "\\margl566\\margr566\\margt566\\margb566\n\\pard\\plain\\f11\\fs16 \n");
    RtfPage landscape = pageSettings({kLandscape, 0, 0, 0, 0, 0, 0});
    EXPECT_NE(rtfHead("F", 0, landscape).find("}\n\\landscape\\margl0"), std::string::npos);
}

TEST(TextToRtf, StopsAtTheFirstEmptyLine) {
    std::ifstream in(kText, std::ios::binary);
    std::ostringstream out;
    textToRtf(in, out, "Courier New", 238, RtfPage{});
    EXPECT_EQ(out.str(), kHead +
                             "\\margl0\\margr0\\margt0\\margb0\n\\pard\\plain\\f11\\fs16 \n"
                             "first line \\{a\\} \\\\ caf\\'E9 ~\\par \n"
                             "}\n");
}

TEST(Conversions, LineEndsAndFiles) {
    std::istringstream in("a\r\nb\rc\n\nd");
    std::string line;
    std::vector<std::string> lines;
    while (readResultLine(in, line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_FALSE(htmlToText("/nonexistent/x.htm", "/tmp/never.txt"));
    EXPECT_FALSE(textToRtf(kText, "/nonexistent/dir/x.rtf", "F", 0, RtfPage{}));
}

// Hands its text out `chunk` bytes at a time, so that lines and CR LF pairs
// straddle the refills of the get area; with chunk 0 it keeps no get area
// at all and gives one byte per call.
class ChunkedBuffer : public std::streambuf {
  public:
    ChunkedBuffer(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

  protected:
    int_type underflow() override {
        if (pos_ >= text_.size()) return traits_type::eof();
        if (chunk_ == 0) return traits_type::to_int_type(text_[pos_]);
        std::size_t n = std::min(chunk_, text_.size() - pos_);
        char* base = text_.data() + pos_;
        setg(base, base, base + n);
        pos_ += n;
        return traits_type::to_int_type(*base);
    }
    int_type uflow() override {
        if (chunk_ != 0) return std::streambuf::uflow();
        if (pos_ >= text_.size()) return traits_type::eof();
        return traits_type::to_int_type(text_[pos_++]);
    }

  private:
    std::string text_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

TEST(Conversions, LineEndsAcrossBufferRefills) {
    struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"\r\r\n\n", {"", "", ""}},
        {"long line one\r\nx\r", {"long line one", "x"}},
        {"", {}},
    };
    for (const auto& c : cases)
        for (std::size_t chunk : {0, 1, 2, 3, 64}) {
            ChunkedBuffer buffer(c.text, chunk);
            std::istream in(&buffer);
            std::string line;
            std::vector<std::string> lines;
            while (readResultLine(in, line)) lines.push_back(line);
            EXPECT_EQ(lines, c.lines) << "chunk " << chunk;
            EXPECT_TRUE(in.eof());
        }
}

}  // namespace
}  // namespace vrb
