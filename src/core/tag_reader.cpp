/*
 * Reads the program's own line-based tag files. splitLines turns the raw text into views, and
 * TagReader walks them, keeping a current line, a position in it, and the last tag and content
 * found. nextTag and advance cross line ends as if each end were one more position. element reads
 * a content through readContent, calling decodeReferences only when an ampersand is present.
 * takeEntryLine reads a whole vocabulary entry line at once and leaves the reader where the
 * element calls would. beginTags loads the first tag line and must come before nextTag.
 */
#include "tag_reader.h"

#include <algorithm>
#include <cstring>

namespace vrb {

namespace {

// -1 marks a character that is no hex digit, which ends the number in decodeReferences.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::string decodeReferences(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != '&') {
            out += raw[i++];
            continue;
        }
        std::size_t j = i + 1;
        if (j < raw.size() && raw[j] == '#') {
            ++j;
            const bool hex = j < raw.size() && (raw[j] == 'x' || raw[j] == 'X');
            if (hex) ++j;
            unsigned value = 0;
            std::size_t digits = 0;
            for (; j < raw.size(); ++j, ++digits) {
                const int d =
                    hex ? hexDigit(raw[j]) : (raw[j] >= '0' && raw[j] <= '9' ? raw[j] - '0' : -1);
                if (d < 0) break;
                // Reducing modulo 256 at each step keeps value from overflowing however many
                // digits follow; "&#300;" gives 3, 30, then 300 % 256 = 44.
                value = (value * (hex ? 16 : 10) + static_cast<unsigned>(d)) % 256;
            }
            // Without digits or without a closing ";", this falls through and copies only the "&";
            // "&#12x" yields "&" and then "#12x" as plain text.
            if (digits > 0 && j < raw.size() && raw[j] == ';') {
                out += static_cast<char>(value);
                i = j + 1;
                continue;
            }
        } else {
            std::size_t end = j;
            while (end < raw.size() && isAsciiAlnum(raw[end])) ++end;
            // A complete named reference other than nbsp is dropped whole, so "&amp;" vanishes
            // rather than becoming "&".
            if (end > j && end < raw.size() && raw[end] == ';') {
                if (equalsNoCase(raw.substr(j, end - j), "nbsp")) out += ' ';
                i = end + 1;
                continue;
            }
        }
        out += '&';
        ++i;
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    const char* const base = data.data();
    const std::size_t size = data.size();
    std::size_t start = 0;
    if (data.find('\r') == std::string_view::npos) {
        // LF only, as this program writes its files.
        while (start < size) {
            const auto* lf = static_cast<const char*>(std::memchr(base + start, '\n', size - start));
            const std::size_t stop = lf != nullptr ? static_cast<std::size_t>(lf - base) : size;
            lines.push_back(data.substr(start, stop - start));
            // A final LF moves start to size, so no empty last line follows; "a\n" gives just "a".
            start = stop + 1;
        }
        return lines;
    }
    while (start < size) {
        const auto* lf = static_cast<const char*>(std::memchr(base + start, '\n', size - start));
        const std::size_t stop = lf != nullptr ? static_cast<std::size_t>(lf - base) : size;
        // Each CR before the LF ends a line of its own, except one right before it.
        bool crlf = false;
        while (const auto* cr =
                   static_cast<const char*>(std::memchr(base + start, '\r', stop - start))) {
            const auto at = static_cast<std::size_t>(cr - base);
            lines.push_back(data.substr(start, at - start));
            start = at + 1;
            if (lf != nullptr && start == stop) {
                crlf = true;
                break;
            }
        }
        // After a CR LF the line was already pushed at the CR. A lone CR at the very end leaves
        // nothing, so "a\r" gives just "a".
        if (!crlf && (start < stop || lf != nullptr)) lines.push_back(data.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

bool TagReader::readLine(std::string_view& line) {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    // lineCount_ becomes the 1-based number of the line just read, which reportMissing shows.
    lineCount_ = static_cast<int>(next_);
    return true;
}

void TagReader::beginTags() {
    atEnd_ = !loadLine();
    pos_ = 0;
}

void TagReader::beginTagsAt(std::size_t lineIndex) {
    // Setting next_ first makes beginTags load the line with that index.
    next_ = lineIndex;
    beginTags();
}

void TagReader::nextTag() {
    tag_ = {};
    // Tags and contents are short: plain loops beat memchr here.
    while (!atEnd_) {
        while (pos_ < line_.size() && line_[pos_] != '<') ++pos_;
        // A "<" found ends the search. Otherwise the next line is loaded and searched from
        // position 0.
        if (pos_ < line_.size()) break;
        pos_ = 0;
        atEnd_ = !loadLine();
    }
    if (atEnd_) return;
    advance();
    const std::size_t start = pos_;
    std::size_t close = start;
    while (close < line_.size() && line_[close] != '>') ++close;
    // The tag runs only to the next ">" or the end of this line, so a tag never spans lines.
    tag_ = line_.substr(start, close - start);
    pos_ = close;
    // Steps past the ">" so that the content starts at pos_. When no ">" was found, pos_ moves
    // from the line-end position on to the next line.
    advance();
}

const std::string& TagReader::element(std::string_view open, std::string_view close) {
    // When the open tag is missing, the first time content_ is kept and handed out again; the
    // second time it is cleared.
    if (tag_ == open) {
        readContent();
    } else if (contentStale_) {
        content_.clear();
    } else {
        contentStale_ = true;
    }
    nextTag();
    if (tag_ != close) reportMissing(close);
    nextTag();
    return content_;
}

bool TagReader::takeEntryLine(std::string_view& word, std::string_view& frequency) {
    if (atEnd_ || pos_ >= line_.size()) return false;
    std::string_view rest = line_.substr(pos_);
    // Takes text up to the next "<", which must start the given tags.
    auto contentBefore = [&rest](std::string_view tags, std::string_view& content) {
        const std::size_t end = rest.find('<');
        // The given tags must follow the content directly, so any other "<" fails the match.
        if (end == std::string_view::npos || rest.substr(end, tags.size()) != tags) return false;
        content = rest.substr(0, end);
        rest.remove_prefix(end + tags.size());
        // An "&" would need decoding, so such a line is left to the element path.
        return content.find('&') == std::string_view::npos;
    };
    constexpr std::string_view kOpen = "<w>";
    if (rest.substr(0, kOpen.size()) != kOpen) return false;
    rest.remove_prefix(kOpen.size());
    std::string_view w, f;
    // rest must be empty, so anything after "</e>" on the line rejects the fast path.
    if (!contentBefore("</w><f>", w) || !contentBefore("</f></e>", f) || !rest.empty()) {
        return false;
    }
    word = w;
    frequency = f;
    // content_ holds the frequency, as element would leave it, and counts as fresh for the
    // missing-tag fallback.
    content_.assign(f);
    contentStale_ = false;
    // Jumping to the line's end makes nextTag go on to the following line.
    pos_ = line_.size();
    nextTag();
    return true;
}

void TagReader::reportMissing(std::string_view close) {
    host_.showMessage("missing " + std::string(close) + " at line " + std::to_string(lineCount_) +
                      " (found " + std::string(tag_) + ")");
}

bool TagReader::loadLine() {
    if (next_ >= lines_.size()) return false;
    line_ = lines_[next_++];
    lineCount_ = static_cast<int>(next_);
    return true;
}

void TagReader::advance() {
    if (atEnd_) return;
    // A position equal to the line's size is the line-end position; only going past it loads the
    // next line.
    if (++pos_ > line_.size()) {
        pos_ = 0;
        atEnd_ = !loadLine();
    }
}

void TagReader::readContent() {
    const std::size_t start = std::min(pos_, line_.size());
    std::size_t stop = start;
    bool plain = true;  // no reference to decode
    // At the end of the text the content is empty.
    if (!atEnd_) {
        for (; stop < line_.size() && line_[stop] != '<'; ++stop) plain = plain && line_[stop] != '&';
    }
    const std::string_view raw = line_.substr(start, stop - start);
    if (plain) {
        content_.assign(raw);  // nothing to decode: keeps the buffer
    } else {
        content_ = decodeReferences(raw);
    }
    contentStale_ = false;
    // pos_ stays on the "<" that ends the content, where the following nextTag finds it.
    pos_ = stop;
}

}  // namespace vrb
