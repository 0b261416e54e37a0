#include "alphabet/alphabet_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace vrb {

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
constexpr std::string_view kDoctypeLine = "<!doctype vrbdata [";
// Lines after the type declaration's first line: the rest of the DOCTYPE
// and the root tag.
constexpr int kHeaderLinesToSkip = 9;

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<!DOCTYPE vrbdata [\n"
    "<!ELEMENT vrbdata (block*)>\n"
    "<!ELEMENT block (alphabet, capital, smaller, codings, hint?)>\n"
    "<!ELEMENT alphabet (#PCDATA)>\n"
    "<!ELEMENT capital (#PCDATA)>\n"
    "<!ELEMENT smaller (#PCDATA)>\n"
    "<!ELEMENT codings (#PCDATA)>\n"
    "<!ELEMENT hint (#PCDATA)>\n"
    "]>\n"
    "<vrbdata>\n";
constexpr std::string_view kClosing = "</vrbdata>\n\n\n";

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Numeric references ("&#233;", "&#xE9;") give their byte modulo 256,
// "&nbsp;" in any letter case a space, other named references nothing. An
// ampersand that starts no reference closed by ";" is kept as text.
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
                value = (value * (hex ? 16 : 10) + static_cast<unsigned>(d)) % 256;
            }
            if (digits > 0 && j < raw.size() && raw[j] == ';') {
                out += static_cast<char>(value);
                i = j + 1;
                continue;
            }
        } else {
            std::size_t end = j;
            while (end < raw.size() && isAsciiAlnum(raw[end])) ++end;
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

// Lines without their ends (CR LF, LF or CR). A final line end starts no
// further line.
std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(data.substr(start, i - start));
            i += (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < data.size()) lines.push_back(data.substr(start));
    return lines;
}

// The order-sensitive tag reader shared in shape with the project file. The
// end of each line is a position of its own, past which the next line is
// read; at the end of the file the current tag is empty.
class TagReader {
  public:
    TagReader(const std::vector<std::string_view>& lines, std::size_t firstLine, Host& host)
        : lines_(lines), next_(firstLine), host_(host) {
        atEnd_ = !loadLine();
    }

    const std::string& tag() const { return tag_; }

    // Skips to the next "<" and takes everything up to ">" (or the end of
    // the line) as the tag name.
    void nextTag() {
        tag_.clear();
        while (!atEnd_ && !(pos_ < line_.size() && line_[pos_] == '<')) advance();
        if (atEnd_) return;
        advance();
        const std::size_t start = pos_;
        std::size_t close = line_.find('>', start);
        if (close == std::string_view::npos) close = line_.size();
        tag_.assign(line_.substr(start, close - start));
        pos_ = close;
        advance();
    }

    // Reads one element. When the open tag is not the current one, the
    // content of the last element read stands in for it.
    const std::string& element(std::string_view open, std::string_view close) {
        if (tag_ == open) readContent();
        nextTag();
        if (tag_ != close) reportMissing(close);
        nextTag();
        return content_;
    }

    void reportMissing(std::string_view close) {
        host_.showMessage("missing " + std::string(close) + " at line " +
                          std::to_string(lineCount_) + " (found " + tag_ + ")");
    }

  private:
    bool loadLine() {
        if (next_ >= lines_.size()) return false;
        line_ = lines_[next_++];
        lineCount_ = static_cast<int>(next_);
        pos_ = 0;
        return true;
    }

    void advance() {
        if (atEnd_) return;
        if (++pos_ > line_.size()) atEnd_ = !loadLine();
    }

    // The content runs from the current position to the next "<" on the
    // same line (or to the line's end).
    void readContent() {
        if (atEnd_) {
            content_.clear();
            return;
        }
        const std::size_t start = std::min(pos_, line_.size());
        std::size_t stop = line_.find('<', start);
        if (stop == std::string_view::npos) stop = line_.size();
        content_ = decodeReferences(line_.substr(start, stop - start));
        pos_ = stop;
    }

    const std::vector<std::string_view>& lines_;
    std::size_t next_;  // index of the next line to load
    Host& host_;
    int lineCount_ = 0;
    std::string_view line_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    std::string tag_;
    std::string content_;
};

void appendBlock(std::string& out, const Alphabet& alphabet) {
    out += "<block>\n<alphabet>";
    out += escapeAlphabetRow(alphabet.name);
    out += "</alphabet>\n<capital>";
    out += escapeAlphabetRow(alphabet.capital);
    out += "</capital>\n<smaller>";
    out += escapeAlphabetRow(alphabet.smaller);
    out += "</smaller>\n<codings>";
    out += escapeAlphabetRow(alphabet.codings);
    out += "</codings>\n";
    if (!alphabet.hint.empty()) {
        out += "<hint>";
        out += escapeAlphabetHint(alphabet.hint);
        out += "</hint>\n";
    }
    out += "</block>\n";
}

void appendReference(std::string& out, unsigned char byte) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#%ld;", static_cast<long>(byte));
    out += buffer;
}

}  // namespace

AlphabetFileResult readAlphabetText(std::string_view text, bool merge, AlphabetSet& set,
                                    Host& host) {
    if (!merge) set.clear();
    AlphabetFileResult result;
    result.status = AlphabetFileStatus::Refused;

    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() >= 2 && lines[0] == kXmlDeclaration && equalsNoCase(lines[1], kDoctypeLine)) {
        result.status = AlphabetFileStatus::Loaded;
        TagReader in(lines, 2 + kHeaderLinesToSkip, host);
        in.nextTag();
        // The root tag normally lies within the skipped lines; a file that
        // keeps it later is read all the same.
        if (in.tag() == "vrbdata") in.nextTag();
        while (in.tag() == "block") {
            in.nextTag();
            Alphabet alphabet;
            alphabet.name = in.element("alphabet", "/alphabet");
            if (in.tag() == "capless") {
                alphabet.capital = in.element("capless", "/capless");
                alphabet.smaller = alphabet.capital;
            } else {
                alphabet.capital = in.element("capital", "/capital");
                alphabet.smaller = in.element("smaller", "/smaller");
            }
            alphabet.codings = in.element("codings", "/codings");
            if (in.tag() == "hint") alphabet.hint = in.element("hint", "/hint");
            if (in.tag() != "/block") {
                // Whatever stands before the block's end is skipped, so that
                // one damaged block does not cost the blocks after it.
                in.reportMissing("/block");
                while (!in.tag().empty() && in.tag() != "/block" && in.tag() != "block" &&
                       in.tag() != "/vrbdata")
                    in.nextTag();
            }
            if (in.tag() == "/block") in.nextTag();
            set.add(alphabet);
            ++result.blocks;
        }
    }

    set.ensureDefault();
    return result;
}

AlphabetFileResult loadAlphabetFile(const std::filesystem::path& path, bool merge, AlphabetSet& set,
                                    Host& host) {
    std::string data;
    bool opened = false;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::ifstream file(path, std::ios::binary);
        if (file) {
            data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            opened = !file.bad();
        }
    }
    if (!opened) {
        if (!merge) set.clear();
        set.ensureDefault();
        return AlphabetFileResult{AlphabetFileStatus::NotOpened, 0};
    }
    return readAlphabetText(data, merge, set, host);
}

std::string escapeAlphabetHint(std::string_view hint) {
    std::string out;
    out.reserve(hint.size());
    for (char c : hint) {
        const auto v = static_cast<unsigned char>(c);
        if (v <= 32 || v >= 128 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            appendReference(out, v);
        else
            out += c;
    }
    return out;
}

std::string escapeAlphabetRow(std::string_view row) {
    std::string out;
    out.reserve(row.size());
    for (char c : row) {
        if (c == '&' || c == '<' || c == '\n' || c == '\r')
            appendReference(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string alphabetFileText(const AlphabetSet& set, bool saveAll, const Alphabet& edited) {
    std::string out(kHeader);
    if (saveAll) {
        for (const Alphabet& alphabet : set.alphabets()) appendBlock(out, alphabet);
    }
    appendBlock(out, edited);
    out += kClosing;
    return out;
}

bool saveAlphabetFile(const std::filesystem::path& path, bool saveAll, const AlphabetSet& set,
                      const Alphabet& edited, std::string* error) {
    namespace fs = std::filesystem;
    const std::string text = alphabetFileText(set, saveAll, edited);
    fs::path temporary = path;
    temporary += ".tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    };
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return fail("cannot create file '" + temporary.string() + "'");
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.close();
        if (!file) return fail("cannot write file '" + temporary.string() + "'");
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) return fail("cannot replace file '" + path.string() + "': " + ec.message());
    return true;
}

}  // namespace vrb
