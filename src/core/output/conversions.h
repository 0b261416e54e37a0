// Conversions of results documents: HTML results to plain text and to RTF,
// plain text to RTF, and the page settings that the RTF head needs.
//
// The converters read their source line by line (CR LF, LF and CR line ends
// are accepted) and write "\n" line ends; streams are the caller's. The path
// forms create the target anew and return false when the source cannot be
// read or the target cannot be written.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace vrb {

inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// Page settings as the printing set-up holds them, in millimetres. A paper
// size that is not known is 0.
struct PageSettings {
    int orientation = kPortrait;  // kPortrait or kLandscape
    int paperWidthMm = 0;
    int paperHeightMm = 0;
    int marginLeftMm = 0;
    int marginTopMm = 0;
    int marginRightMm = 0;
    int marginBottomMm = 0;
};

// The same settings in twips (mm * 1440 / 25.4, truncated).
struct RtfPage {
    int orientation = kPortrait;
    int paperWidth = 0;
    int paperHeight = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
};

int mmToTwips(int mm);
RtfPage pageSettings(const PageSettings& settings);

// The RTF head common to both writers: font table with the given face and
// character set, "\landscape" when landscape, the paper size only when both
// sides are known, the margins, and the paragraph start. The document ends
// with "}\n".
std::string rtfHead(const std::string& face, int charset, const RtfPage& page);

// HTML results to text: head and tail lines left out, "<BR>" becomes a line
// end, bold marks disappear, character references are decoded. Stops at a
// line beginning with "</HTML>"; one "\n" is written at the end.
void htmlToText(std::istream& source, std::ostream& target);
bool htmlToText(const std::string& source, const std::string& target);
// htmlToText of a results document handed over in pieces, as it is
// written, into a file descriptor (not closed here): the bytes written are
// those converting the whole document at once gives.
class HtmlToTextStream {
  public:
    explicit HtmlToTextStream(int fd);
    ~HtmlToTextStream();
    HtmlToTextStream(const HtmlToTextStream&) = delete;
    HtmlToTextStream& operator=(const HtmlToTextStream&) = delete;
    // The next bytes of the document; false once a write failed.
    bool add(std::string_view bytes);
    // The document is complete: its last line and the final line end are
    // written; false when a write failed.
    bool finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
// One line of HTML results converted to text (no line end added).
std::string htmlLineToText(const std::string& line);
// A head or tail line of a results document ("<HTML>", "<META ...",
// "</TT>", ...): it carries no text and htmlToText leaves it out.
bool isResultsMarkupLine(std::string_view line);

// HTML results to RTF: one paragraph per "<BR>", bold keys between "{\b "
// and "}", RTF specials escaped, bytes of 128 and more as "\'XX". Stops at
// the first empty line, at "</HTML>" or at the end of the source.
void htmlToRtf(std::istream& source, std::ostream& target, const std::string& face, int charset,
               const RtfPage& page);
bool htmlToRtf(const std::string& source, const std::string& target, const std::string& face,
               int charset, const RtfPage& page);

// Plain text to RTF: one paragraph per line, "\", "{", "}" escaped, bytes of
// 128 and more as "\'XX". Stops at the first empty line or the end.
void textToRtf(std::istream& source, std::ostream& target, const std::string& face, int charset,
               const RtfPage& page);
bool textToRtf(const std::string& source, const std::string& target, const std::string& face,
               int charset, const RtfPage& page);

// Reads one line without its line end (CR LF, LF or CR); false at the end.
bool readResultLine(std::istream& in, std::string& line);

// The buffer size of the file streams that read and write results
// documents (set with pubsetbuf before the file is opened).
inline constexpr std::size_t kStreamBuffer = std::size_t{1} << 18;

}  // namespace vrb
