/*
 * Turns a WordTable into the word-list text. The width option is parsed and the table is sorted.
 * Each entry becomes a piece in the chosen layout and goes through a writer that copies it to the
 * plain and HTML streams and breaks the line once the running length passes the width. A file
 * wrapper opens both outputs, and the heading is built from the entry, vocabulary and keyword
 * counts.
 */
#include "wordlist/word_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace vrb {

const char* const kWordListLayoutNames[kWordListLayoutCount] = {
    "Columns Left Aligned",
    "Columns Right Aligned",
    "Packed",
    "One Column",
};

int wordListWidth(const std::string& optionText) {
    const char* p = optionText.c_str();
    const char* end = p + optionText.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p < end && *p == '+') ++p;
    long long value = 0;
    auto [next, ec] = std::from_chars(p, end, value);
    // A run of digits too large for a long long, such as "99999999999999999999", gives INT_MAX.
    // The same run with a minus gives 80, as any value below 1 does.
    if (ec == std::errc::result_out_of_range) {
        // Only a run of digits can overflow; its sign decides.
        return (p < end && *p == '-') ? 80 : INT_MAX;
    }
    // When nothing is parsed (an empty text, or "abc") or the value is 0 or below, the result is
    // 80. Anything after the digits is left unread.
    if (ec != std::errc() || next == p || value < 1) return 80;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

// Writes every piece to both forms, plain first, and keeps the running line
// length for the break check.
class BodyWriter {
  public:
    BodyWriter(std::ostream* plain, std::ostream* html, int width)
        : plain_(plain), html_(html), width_(width) {}

    void write(const std::string& piece) {
        if (plain_) *plain_ << piece;
        if (html_) *html_ << piece;
    }
    // Writes one item and counts `length` characters of it into the line.
    void item(const std::string& piece, std::size_t length) {
        write(piece);
        line_ += length;
        // The break comes after the item that passed the width, so a line may run over W by one
        // item. For example, with W 80 and a line at 75, a 10-character item makes 85, and then
        // the newline is written.
        if (line_ > static_cast<std::size_t>(width_)) {
            write("\n");
            line_ = 0;
        }
    }
    void finalBreak() {
        // Only an unfinished last line is ended, so a list that has just broken gets no blank
        // line.
        if (line_ > 0) write("\n");
        line_ = 0;
    }

  private:
    std::ostream* plain_;
    std::ostream* html_;
    int width_;
    std::size_t line_ = 0;
};

std::string number(const char* format, long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// `text` padded with blanks on the left or right to at least `width`.
std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string padRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

void WriteWordList(WordTable& table, const WordListSettings& s, std::ostream* plain,
                   std::ostream* html) {
    const std::size_t n = table.size();
    int32_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, table.frequencies[i]);
    // F is the digit count of the largest frequency, so the left-aligned layout puts every count
    // in one right-aligned column. A largest count of 1234 gives F 4; an empty table gives 1.
    const std::size_t F = number("%lld", largest).size();
    const std::size_t C = static_cast<std::size_t>(std::max(0, s.longestWord)) + 3;
    const int W = s.width < 1 ? 80 : s.width;
    const std::size_t sLen = s.separator.size();

    if (html) {
        *html << "<HTML><HEAD>\n"
              << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" << s.charsetName
              << "\">\n"
              << "</HEAD><BODY><PRE>\n";
    }
    if (n >= 1) SortWordTable(table, 0, static_cast<int>(n) - 1, s.order);

    BodyWriter out(plain, html, W);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& word = table.words[i];
        const long long f = table.frequencies[i];
        std::string piece;
        switch (s.layout) {
            case kColumnsLeftAligned:
                // "%*ld %-*s" with F and C
                piece = s.frequencies ? padLeft(number("%lld", f), F) + " " + padRight(word, C)
                                      : padRight(word, C);
                out.item(piece, piece.size());
                break;
            case kColumnsRightAligned:
                // C - (word length) blanks before "%2d %s" or the word
                piece = s.frequencies ? number("%2lld", f) + " " + word : word;
                // The padding is counted from the word's length alone and goes before the count.
                // For example, C 10 and the word "cat" give 7 blanks, so words line up only while
                // the counts share a width.
                piece.insert(0, C > word.size() ? C - word.size() : 0, ' ');
                out.item(piece, piece.size());
                break;
            case kPacked:
                piece = s.frequencies ? number("%lld", f) + " " + word : word;
                // The separator follows every packed item, the last one too, and its length counts
                // toward the line.
                out.item(piece + s.separator, piece.size() + sLen);
                break;
            case kOneColumn:
                // One column writes its own newline for each item and bypasses the line count,
                // which is why it gets no final break.
                out.write((s.frequencies ? number("%2lld", f) + " " + word : word) + "\n");
                break;
            default:
                break;
        }
    }
    if (s.layout != kOneColumn) out.finalBreak();

    if (plain) plain->flush();
    if (html) {
        *html << "</PRE></BODY></HTML>\n";
        html->flush();
    }
}

bool WriteWordListFiles(WordTable& table, const WordListSettings& settings,
                        const std::string& plainPath, const std::string& htmlPath) {
    std::ofstream plain(plainPath, std::ios::out | std::ios::trunc);
    std::ofstream html(htmlPath, std::ios::out | std::ios::trunc);
    WriteWordList(table, settings, plain.is_open() ? &plain : nullptr,
                  html.is_open() ? &html : nullptr);
    plain.close();
    html.close();
    // If a file failed to open, close sets its fail state, as a failed write does, so the result
    // is false. The other file still got the whole list.
    return !plain.fail() && !html.fail();
}

std::string wordListHeading(WordListSource source, int64_t n, int64_t v, int64_t k) {
    char buffer[96];
    auto ll = [](int64_t x) { return static_cast<long long>(x); };
    switch (source) {
        case WordListSource::Filtered:
            // The figures are shown once when n equals V. For example, 40 of 120 gives "40/120
            // words Filtered".
            if (n == v)
                std::snprintf(buffer, sizeof buffer, "Word List:  %lld words Filtered", ll(v));
            else
                std::snprintf(buffer, sizeof buffer, "Word List:  %lld/%lld words Filtered", ll(n),
                              ll(v));
            break;
        case WordListSource::All:
            std::snprintf(buffer, sizeof buffer, "Word List:  %lld words", ll(v));
            break;
        case WordListSource::KeyWords:
            if (k == v)
                std::snprintf(buffer, sizeof buffer, "Word List:  %lld words (KeyWords)", ll(v));
            else
                std::snprintf(buffer, sizeof buffer, "Word List:  %lld/%lld words (KeyWords)",
                              ll(k), ll(v));
            break;
    }
    return buffer;
}

}  // namespace vrb
