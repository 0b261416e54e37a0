// The small order-sensitive reader of the program's own XML-looking files
// (project files and alphabet files). It is not a general XML parser: a tag
// and an element's content must lie on one line, and elements are expected
// in a fixed order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace vrb {

// ASCII comparison without regard to letter case.
bool equalsNoCase(std::string_view a, std::string_view b);

// Decodes numeric references ("&#233;", "&#xE9;") to their byte modulo 256,
// "&nbsp;" in any letter case to a space, and drops other named references.
// An ampersand that starts no complete reference (a name or number closed by
// ";") is copied as text.
std::string decodeReferences(std::string_view raw);

// The text as lines, line ends (CR LF, LF, CR) removed. A final line end
// does not start another line. The views point into data.
std::vector<std::string_view> splitLines(std::string_view data);

// Reads tags and contents from lines. The end of each line is a position of
// its own, past which the next line is read; at the end of the text the
// current tag is empty. lines and host must outlive the reader.
class TagReader {
  public:
    TagReader(const std::vector<std::string_view>& lines, Host& host)
        : lines_(lines), host_(host) {}

    // Reads the next raw line; false at the end of the text.
    bool readLine(std::string_view& line);

    // Starts tag reading on the line after the last one read, or on the line
    // with the given index.
    void beginTags();
    void beginTagsAt(std::size_t lineIndex);

    // The current tag's name; it points into the lines.
    std::string_view tag() const { return tag_; }
    const std::string& content() const { return content_; }
    int lineCount() const { return lineCount_; }

    // Skips to the next "<" and takes the name up to ">" (or the line's end)
    // as the current tag, so "/title" is the name of an end tag.
    void nextTag();

    // Passes the current tag when it is the given one.
    void pass(std::string_view name) {
        if (tag_ == name) nextTag();
    }

    // Reads one element: the content when the current tag is open, then the
    // close tag, reporting "missing %s at line %d (found %s)" when another
    // tag stands there. When the open tag is missing the content of the last
    // element stands in once more; a content is handed out at most twice, so
    // that a damaged file cannot cost time and memory per repetition.
    const std::string& element(std::string_view open, std::string_view close);

    // With the current tag "e": when the rest of its line is exactly
    // "<w>WORD</w><f>N</f></e>" with no "&" in WORD or N, takes WORD and N
    // (views into the line), moves on to the next tag as reading the two
    // elements and the close tag would, and returns true; otherwise changes
    // nothing. Nearly every line of a project file is such a vocabulary
    // entry.
    bool takeEntryLine(std::string_view& word, std::string_view& frequency);

    // Shows "missing %s at line %d (found %s)" for the current tag.
    void reportMissing(std::string_view close);

  private:
    bool loadLine();
    void advance();
    void readContent();

    const std::vector<std::string_view>& lines_;
    Host& host_;
    std::size_t next_ = 0;  // index of the next line to read
    int lineCount_ = 0;
    std::string_view line_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    std::string_view tag_;
    std::string content_;
    bool contentStale_ = false;
};

}  // namespace vrb
