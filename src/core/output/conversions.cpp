#include "output/conversions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "output/escape_html.h"

namespace vrb {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Head and tail lines of a results document that carry no text.
bool isSkippedLine(std::string_view line) {
    // Every such line begins with "<"; most lines of a document do not.
    if (line.empty() || line[0] != '<') return false;
    static constexpr std::string_view kSkipped[] = {
        "<HTML>", "<HEAD>", "<TITLE>", "<META", "</HEAD>", "<BODY>", "</BODY>", "</PRE>", "</TT>",
    };
    for (std::string_view prefix : kSkipped)
        if (startsWith(line, prefix)) return true;
    return false;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos);
    return out;
}

std::string hexByte(unsigned char value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\'%02X", value);
    return buffer;
}

// Runs a converter between two files.
template <typename Convert>
bool convertFiles(const std::string& source, const std::string& target, Convert convert) {
    // Results documents run to hundreds of megabytes: large buffers keep
    // the system calls few.
    std::vector<char> inBuffer(kStreamBuffer), outBuffer(kStreamBuffer);
    std::ifstream in;
    in.rdbuf()->pubsetbuf(inBuffer.data(), static_cast<std::streamsize>(inBuffer.size()));
    in.open(source, std::ios::binary);
    if (!in.is_open()) return false;
    std::ofstream out;
    out.rdbuf()->pubsetbuf(outBuffer.data(), static_cast<std::streamsize>(outBuffer.size()));
    out.open(target, std::ios::out | std::ios::trunc);
    if (!out.is_open()) return false;
    convert(in, out);
    out.close();
    return !out.fail();
}

}  // namespace

namespace {

// Reaches the get area of a stream buffer: a member pointer taken through a
// derived class names the base's protected member and may be used on any
// buffer.
struct GetArea : std::streambuf {
    static const char* next(std::streambuf& b) { return (b.*&GetArea::gptr)(); }
    static const char* end(std::streambuf& b) { return (b.*&GetArea::egptr)(); }
    static void skip(std::streambuf& b, int n) { (b.*&GetArea::gbump)(n); }
};

}  // namespace

// Takes the line from the stream buffer's get area a run at a time rather
// than a character at a time (results files run to hundreds of megabytes).
// The stream's state ends as get() would leave it.
bool readResultLine(std::istream& in, std::string& line) {
    using Traits = std::char_traits<char>;
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!in.good() || !buffer) {
        in.setstate(std::ios::failbit);
        return false;
    }
    bool any = false;
    for (;;) {
        if (Traits::eq_int_type(buffer->sgetc(), Traits::eof())) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return any;
        }
        any = true;
        const char* begin = GetArea::next(*buffer);
        const char* end = GetArea::end(*buffer);
        if (begin == end) {  // a buffer without a get area gives a byte at a time
            Traits::int_type c = buffer->sbumpc();
            if (c == '\n' || c == '\r') {
                if (c == '\r' && Traits::eq_int_type(buffer->sgetc(), Traits::to_int_type('\n')))
                    buffer->sbumpc();
                return true;
            }
            line += Traits::to_char_type(c);
            continue;
        }
        const char* stop = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        if (!stop) stop = end;
        if (const void* cr = std::memchr(begin, '\r', stop - begin))
            stop = static_cast<const char*>(cr);
        line.append(begin, stop);
        if (stop == end) {
            GetArea::skip(*buffer, static_cast<int>(stop - begin));
            continue;
        }
        const bool cr = *stop == '\r';
        GetArea::skip(*buffer, static_cast<int>(stop - begin) + 1);
        if (cr) {
            Traits::int_type next = buffer->sgetc();
            if (Traits::eq_int_type(next, Traits::to_int_type('\n')))
                buffer->sbumpc();
            else if (Traits::eq_int_type(next, Traits::eof()))
                in.setstate(std::ios::eofbit);
        }
        return true;
    }
}

int mmToTwips(int mm) {
    long long twips = static_cast<long long>(mm) * 14400 / 254;
    if (twips > INT_MAX) return INT_MAX;
    if (twips < INT_MIN) return INT_MIN;
    return static_cast<int>(twips);
}

RtfPage pageSettings(const PageSettings& s) {
    RtfPage page;
    page.orientation = s.orientation;
    page.paperWidth = mmToTwips(s.paperWidthMm);
    page.paperHeight = mmToTwips(s.paperHeightMm);
    page.marginLeft = mmToTwips(s.marginLeftMm);
    page.marginTop = mmToTwips(s.marginTopMm);
    page.marginRight = mmToTwips(s.marginRightMm);
    page.marginBottom = mmToTwips(s.marginBottomMm);
    return page;
}

std::string rtfHead(const std::string& face, int charset, const RtfPage& page) {
    std::string head =
        "{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n"
        "{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans Serif;}\n"
        "{\\f11\\fmodern\\fcharset" +
        std::to_string(charset) + " " + face + ";}\n}\n";
    if (page.orientation == kLandscape) head += "\\landscape";
    char buffer[128];
    if (page.paperWidth > 0 && page.paperHeight > 0) {
        std::snprintf(buffer, sizeof buffer, "\\paperw%d\\paperh%d\n", page.paperWidth,
                      page.paperHeight);
        head += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "\\margl%d\\margr%d\\margt%d\\margb%d\n", page.marginLeft,
                  page.marginRight, page.marginTop, page.marginBottom);
    head += buffer;
    head += "\\pard\\plain\\f11\\fs16 \n";
    return head;
}

bool isResultsMarkupLine(std::string_view line) {
    return isSkippedLine(line);
}

namespace {

// htmlLineToText in one pass, for a line in which every "<" begins one of
// the four marks and every "&" a whole character reference: then no mark
// taken out can join its neighbours into a new mark or reference, and one
// pass gives what the replacements one after another give. False (with
// `out` in no particular state) for any other line.
// "&nbsp;" at p (six bytes readable), compared as two words.
bool isNbsp(const char* p) {
    static constexpr char kNbsp[] = "&nbsp;";
    uint32_t a, b;
    uint16_t c, d;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, kNbsp, 4);
    std::memcpy(&c, p + 4, 2);
    std::memcpy(&d, kNbsp + 4, 2);
    return a == b && c == d;
}

// The bytes of x that are zero have their high bit set in the result; the
// lowest such bit is exact (a borrow only spoils the bytes above a zero).
constexpr uint64_t zeroBytes(uint64_t x) {
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// Copies the bytes from p that stand for themselves to `to`, eight at a time
// while eight can be read before end, and moves both past them: p stops at
// the first "<" or "&" or within the last eight bytes. `to` must have room
// for eight bytes more than it keeps.
inline void copyPlainRun(const char*& p, const char* end, char*& to) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kLess = 0x3C3C3C3C3C3C3C3CULL;       // '<'
        constexpr uint64_t kAmpersand = 0x2626262626262626ULL;  // '&'
        while (end - p >= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            std::memcpy(to, &v, 8);
            const uint64_t marks = zeroBytes(v ^ kLess) | zeroBytes(v ^ kAmpersand);
            if (marks != 0) {
                const int n = std::countr_zero(marks) >> 3;
                p += n;
                to += n;
                return;
            }
            p += 8;
            to += 8;
        }
    }
}

// Writes the text at `to`, which must have room for line.size() + 8 bytes
// (the text never grows: each mark and reference gives at most one byte;
// eight bytes more are room for copyPlainRun), and returns its end; nullptr
// for a line that is not converted in one pass.
char* lineToTextInOnePass(std::string_view line, char* to) {
    const char* p = line.data();
    const char* const end = p + line.size();
    auto opens = [&](std::string_view mark) {
        return static_cast<std::size_t>(end - p) >= mark.size() &&
               std::memcmp(p, mark.data(), mark.size()) == 0;
    };
    while (p != end) {
        // Runs of bytes that stand for themselves (they are short: a blank
        // is "&nbsp;").
        copyPlainRun(p, end, to);
        while (p != end && *p != '<' && *p != '&') *to++ = *p++;
        if (p == end) break;
        const char c = *p;
        if (c == '&' && end - p >= 6 && isNbsp(p)) {  // the blank of every results line
            // Blanks come in runs (the padding of contexts and citations).
            do {
                *to++ = ' ';
                p += 6;
            } while (end - p >= 6 && isNbsp(p));
            continue;
        }
        if (c == '<') {
            if (opens("<BR>")) {
                *to++ = '\n';
                p += 4;
            } else if (opens("<B>")) {
                p += 3;
            } else if (opens("</B>")) {
                p += 4;
            } else if (opens("</BR>")) {
                p += 5;
            } else {
                return nullptr;
            }
            continue;
        }
        const auto at = static_cast<std::size_t>(p - line.data());
        auto ref = parseCharacterReference(line, at);
        if (!ref) return nullptr;
        if (ref->kind == CharacterReference::Numeric)
            *to++ = static_cast<char>(ref->value);
        else if (ref->kind == CharacterReference::Blank)
            *to++ = ' ';
        p += ref->length;
    }
    return to;
}

bool htmlLineToTextInOnePass(std::string_view line, std::string& out) {
    out.resize(line.size() + 8);
    char* const end = lineToTextInOnePass(line, out.data());
    if (!end) return false;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return true;
}

// Bytes gathered for writing to a file descriptor in large pieces.
class FdWriter {
  public:
    // The buffer is not cleared: its memory is touched only as bytes come.
    FdWriter(int fd, std::size_t capacity)
        : fd_(fd),
          capacity_(std::max<std::size_t>(1, std::min(capacity, kPiece * 2))),
          data_(new char[capacity_]) {}
    // Room for n more bytes at the end; commit what was used.
    char* room(std::size_t n) {
        if (size_ + n > capacity_) {
            const std::size_t bigger = std::max(capacity_ * 2, size_ + n);
            std::unique_ptr<char[]> moved(new char[bigger]);
            std::memcpy(moved.get(), data_.get(), size_);
            data_ = std::move(moved);
            capacity_ = bigger;
        }
        return data_.get() + size_;
    }
    void commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view text) {
        char* to = room(text.size());
        std::memcpy(to, text.data(), text.size());
        commit(to + text.size());
    }
    bool maybeFlush() { return size_ < kPiece || flush(); }
    bool flush() {
        std::size_t done = 0;
        while (done < size_) {
            const ssize_t n = ::write(fd_, data_.get() + done, size_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        written_ += static_cast<int64_t>(size_);
        size_ = 0;
#ifdef __linux__
        // What is written is handed to the disk as it goes, so that a sync
        // at the end (a file replaced safely) has little left to wait for.
        if (written_ - handedOver_ >= kWriteback) {
            ::sync_file_range(fd_, handedOver_, written_ - handedOver_, SYNC_FILE_RANGE_WRITE);
            handedOver_ = written_;
        }
#endif
        return true;
    }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    int fd_;
    std::size_t capacity_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    static constexpr int64_t kWriteback = int64_t{8} << 20;
    int64_t written_ = 0;     // bytes written to fd_
    int64_t handedOver_ = 0;  // of those, the bytes whose writeback was started
};

enum class LinesOutcome { More, End, Failed };

// Converts the lines of data[pos, have) into writer, advancing pos past
// each: a line is taken once its end is certain (a CR needs the byte after
// it, CR LF being one line end), or, atEnd, also the last line without an
// end. More: the rest waits for more bytes (or atEnd, all was taken); End:
// the end of the document ("</HTML>") was met, and nothing after it counts.
LinesOutcome convertLines(const char* data, std::size_t& pos, std::size_t have, bool atEnd,
                          FdWriter& writer) {
    while (true) {
        // Everything was taken (and data may be null: nothing was ever added).
        if (pos == have) return LinesOutcome::More;
        const char* const begin = data + pos;
        const char* const end = data + have;
        const char* stop = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        if (!stop) stop = end;
        if (const void* cr = std::memchr(begin, '\r', stop - begin))
            stop = static_cast<const char*>(cr);
        if ((stop == end || (*stop == '\r' && stop + 1 == end)) && !atEnd) {
            return LinesOutcome::More;
        }
        std::size_t ending = 0;
        if (stop != end) ending = *stop == '\r' && stop + 1 != end && stop[1] == '\n' ? 2 : 1;
        const std::string_view line(begin, static_cast<std::size_t>(stop - begin));
        pos = static_cast<std::size_t>(stop - data) + ending;
        if (!line.empty() && line[0] == '<') {
            if (startsWith(line, "</HTML>")) return LinesOutcome::End;
            if (isSkippedLine(line)) continue;
        }
        char* const to = writer.room(line.size() + 8);
        if (char* const textEnd = lineToTextInOnePass(line, to)) {
            writer.commit(textEnd);
        } else {
            writer.commit(to);
            writer.append(htmlLineToText(std::string(line)));
        }
        if (!writer.maybeFlush()) return LinesOutcome::Failed;
    }
}

// htmlToText between file descriptors: the source is read in large pieces
// and its lines converted where they lie, with the line ends and the end
// that readResultLine and htmlToText(std::istream&, ...) give.
bool htmlToTextFile(int in, int out) {
    // Pieces of a megabyte, or less for a smaller file: the buffers are
    // zeroed when made, and every page of them costs a fault.
    std::size_t piece = std::size_t{1} << 20;
    struct stat st {};
    if (::fstat(in, &st) == 0 && st.st_size >= 0)
        piece = std::clamp<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 4096, piece);
    std::vector<char> buffer(piece);
    std::size_t pos = 0;   // the next line begins here
    std::size_t have = 0;  // bytes in buffer
    bool atEnd = false;
    FdWriter writer(out, 2 * piece);
    while (true) {
        const LinesOutcome outcome = convertLines(buffer.data(), pos, have, atEnd, writer);
        if (outcome == LinesOutcome::Failed) return false;
        if (outcome == LinesOutcome::End || atEnd) break;
        // Moves what is left to the front and reads more.
        if (pos > 0) {
            std::memmove(buffer.data(), buffer.data() + pos, have - pos);
            have -= pos;
            pos = 0;
        }
        if (have == buffer.size()) buffer.resize(buffer.size() * 2);
        ssize_t n;
        do {
            n = ::read(in, buffer.data() + have, buffer.size() - have);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return false;
        if (n == 0) atEnd = true;
        have += static_cast<std::size_t>(n);
    }
    writer.append("\n");
    return writer.flush();
}

}  // namespace

struct HtmlToTextStream::State {
    explicit State(int fd) : writer(fd, std::size_t{1} << 18) {}
    FdWriter writer;
    std::vector<char> buffer;
    std::size_t pos = 0;   // the next line begins here
    std::size_t have = 0;  // bytes in buffer
    bool ended = false;    // the end of the document was met
    bool failed = false;
    bool finished = false;
};

HtmlToTextStream::HtmlToTextStream(int fd) : state_(std::make_unique<State>(fd)) {}

HtmlToTextStream::~HtmlToTextStream() = default;

bool HtmlToTextStream::add(std::string_view bytes) {
    State& s = *state_;
    if (s.ended || s.failed || bytes.empty()) return !s.failed;
    // What is left of the last piece (part of a line) goes to the front.
    if (s.pos > 0) {
        std::memmove(s.buffer.data(), s.buffer.data() + s.pos, s.have - s.pos);
        s.have -= s.pos;
        s.pos = 0;
    }
    if (s.have + bytes.size() > s.buffer.size()) {
        s.buffer.resize(std::max(s.have + bytes.size(), 2 * s.buffer.size()));
    }
    std::memcpy(s.buffer.data() + s.have, bytes.data(), bytes.size());
    s.have += bytes.size();
    const LinesOutcome outcome = convertLines(s.buffer.data(), s.pos, s.have, false, s.writer);
    if (outcome == LinesOutcome::Failed) s.failed = true;
    if (outcome == LinesOutcome::End) s.ended = true;
    return !s.failed;
}

bool HtmlToTextStream::finish() {
    State& s = *state_;
    if (s.finished) return !s.failed;
    s.finished = true;
    if (!s.failed && !s.ended &&
        convertLines(s.buffer.data(), s.pos, s.have, true, s.writer) == LinesOutcome::Failed) {
        s.failed = true;
    }
    if (s.failed) return false;
    s.ended = true;
    s.writer.append("\n");
    if (!s.writer.flush()) s.failed = true;
    return !s.failed;
}

std::string htmlLineToText(const std::string& source) {
    std::string fast;
    if (htmlLineToTextInOnePass(source, fast)) return fast;
    std::string line = replaceAll(source, "<BR>", "\n");
    line = replaceAll(line, "</BR>", "");
    line = replaceAll(line, "<B>", "");
    line = replaceAll(line, "</B>", "");
    line = replaceAll(line, "&nbsp;", " ");
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '&') {
            if (auto ref = parseCharacterReference(line, i)) {
                if (ref->kind == CharacterReference::Numeric)
                    out += static_cast<char>(ref->value);
                else if (ref->kind == CharacterReference::Blank)
                    out += ' ';
                i += ref->length;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

void htmlToText(std::istream& source, std::ostream& target) {
    std::string line;
    std::string text;  // kept from line to line, as line is
    while (readResultLine(source, line)) {
        if (!line.empty() && line[0] == '<') {
            if (startsWith(line, "</HTML>")) break;
            if (isSkippedLine(line)) continue;
        }
        if (!htmlLineToTextInOnePass(line, text)) text = htmlLineToText(line);
        target.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    target << "\n";
}

bool htmlToText(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = htmlToTextFile(in, out);
    if (::close(out) != 0) ok = false;
    ::close(in);
    return ok;
}

void htmlToRtf(std::istream& source, std::ostream& target, const std::string& face, int charset,
               const RtfPage& page) {
    target << rtfHead(face, charset, page);
    std::string raw;
    while (readResultLine(source, raw)) {
        if (raw.empty() || startsWith(raw, "</HTML>")) break;
        if (isSkippedLine(raw)) continue;
        std::string line = replaceAll(raw, "\\", "\\\\");
        line = replaceAll(line, "{", "\\{");
        line = replaceAll(line, "}", "\\}");
        line = replaceAll(line, "~", "\\'7E");
        line = replaceAll(line, "<BR>", "\\par \n");
        line = replaceAll(line, "</BR>", "");
        line = replaceAll(line, "<B>", "{\\b ");
        line = replaceAll(line, "</B>", "}");
        line = replaceAll(line, "&nbsp;", " ");
        std::string out;
        out.reserve(line.size());
        for (std::size_t i = 0; i < line.size();) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == '&') {
                if (auto ref = parseCharacterReference(line, i)) {
                    if (ref->kind == CharacterReference::Numeric) {
                        unsigned char v = ref->value;
                        // A decoded RTF special is escaped like a raw one, so
                        // that a reference cannot unbalance the groups.
                        if (v >= 128 || v == '~')
                            out += hexByte(v);
                        else if (v == '\\' || v == '{' || v == '}')
                            out += std::string("\\") + static_cast<char>(v);
                        else
                            out += static_cast<char>(v);
                    } else if (ref->kind == CharacterReference::Blank) {
                        out += ' ';
                    }
                    i += ref->length;
                    continue;
                }
            }
            if (c >= 128)
                out += hexByte(c);
            else
                out += static_cast<char>(c);
            ++i;
        }
        target << out;
    }
    target << "}\n";
}

bool htmlToRtf(const std::string& source, const std::string& target, const std::string& face,
               int charset, const RtfPage& page) {
    return convertFiles(source, target, [&](std::istream& in, std::ostream& out) {
        htmlToRtf(in, out, face, charset, page);
    });
}

void textToRtf(std::istream& source, std::ostream& target, const std::string& face, int charset,
               const RtfPage& page) {
    target << rtfHead(face, charset, page);
    std::string line;
    while (readResultLine(source, line) && !line.empty()) {
        std::string out;
        out.reserve(line.size() + 8);
        for (char ch : line) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += ch;
            } else if (c >= 128) {
                out += hexByte(c);
            } else {
                out += ch;
            }
        }
        target << out << "\\par \n";
    }
    target << "}\n";
}

bool textToRtf(const std::string& source, const std::string& target, const std::string& face,
               int charset, const RtfPage& page) {
    return convertFiles(source, target, [&](std::istream& in, std::ostream& out) {
        textToRtf(in, out, face, charset, page);
    });
}

}  // namespace vrb
