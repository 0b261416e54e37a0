// Reads a text file one line at a time into the automaton's cells.
//
// The encoding is taken from the byte order mark: FF FE UTF-16
// little-endian, FE FF UTF-16 big-endian, EF BB BF UTF-8; anything else is
// read as single bytes of the project's code page (UTF-8 without a mark
// included). A UTF-8 character is stored as the low eight bits of its code
// point, a UTF-16 code unit as it is (so a cell may hold a code above 255).
// A line ends at CR LF, CR or LF, which are not stored; a last line without
// a line end is stored with a trailing NUL character. Of a longer line the
// first kMaxLineLength characters are kept (fewer when a very large program
// leaves less room in the cells).
//
// With transcoding on (setTranscoding with a code page), UTF-8 and UTF-16
// characters are converted into that code page instead (through iconv); a
// character the code page lacks is stored as '?' and counted (replaced()).
// A UTF-8 file without a mark is then read as UTF-8 when the whole file is
// valid UTF-8 and holds at least one byte of 0x80 or more (a text in a
// single-byte code page is hardly ever that); otherwise it is read as single
// bytes, as without transcoding.
//
// The file is read in large blocks through the reader's own buffer; nothing
// but the current block and line is held. Not thread-safe.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "scan/automaton.h"

namespace vrb {

inline constexpr int kEncodingSingleByte = 0;  // single bytes, or UTF-8 when utf8()
inline constexpr int kEncodingUtf16Le = 1;     // UTF-16 little-endian
inline constexpr int kEncodingUtf16Be = 2;     // UTF-16 big-endian

class TextReader {
  public:
    static constexpr int kMaxLineLength = 25000;

    TextReader();
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens path, replacing any open file, detects the encoding and skips
    // the byte order mark. Returns 0 on success; 1 after showing "Cannot open
    // file <path>" through host when the file cannot be read (after which
    // readInputLine returns 1).
    int openTextFile(const std::string& path, Host& host);

    // Reads the next line into the automaton's cells (Automaton::endLine).
    // Returns 0 when a line was stored, 1 when the file is exhausted or not
    // open; then it sets the automaton's atEndOfFile so that its scanToken
    // reports the end of the file. An invalid UTF-8 lead byte is stored as
    // it is and reading goes on; the first of a file shows "unexpected byte
    // <decimal code>" through host, and when there were more, the end of
    // the file shows "<count> unexpected bytes in <path>".
    int readInputLine(Automaton& automaton, Host& host);

    // For files of single bytes: the next line without its line end, when it
    // lies whole in the block read so far and is no longer than limit
    // characters. Consumes nothing; false when readInputLine must be used.
    // The view stays valid until the next call of any other member.
    bool peekLine(std::string_view& line, std::size_t limit);
    // Consumes the line peekLine gave, with its line end; the next read
    // starts at the following line, as after readInputLine.
    void skipPeekedLine() {
        bufPos_ = peekedEnd_;
        peekedEnd_ = 0;
    }

    // Transcodes UTF-8 and UTF-16 files into the Windows code page codePage
    // from the next openTextFile on; 0 turns it off (the default). Returns
    // false, leaving it off, when the code page has no converter.
    bool setTranscoding(int codePage);
    int transcoding() const { return codePage_; }
    // Characters of the open (or last) file that the code page lacks, read
    // as '?'.
    int64_t replaced() const { return replaced_; }
    // Lines of this file longer than kMaxLineLength characters, of which
    // only the first kMaxLineLength were kept.
    int64_t linesCut() const { return linesCut_; }

    // Goes on reading the open file at byte offset (a line start that an
    // earlier read of the same file reached); false when the file cannot
    // seek there. Blocks read after a seek are smaller, since a reader that
    // seeks mostly wants a few lines.
    bool seekTo(int64_t offset);
    // True while a character read past a lone CR waits to start the next
    // line (position() then counts it already).
    bool hasPushedBack() const { return pushedBack_ >= 0; }
    // The file's bytes just before position(), at most n of them (fewer
    // only at the start of the file), when the block read so far holds
    // them and no character waits after a CR; false otherwise.
    bool bytesBefore(std::size_t n, std::string_view& out) const {
        if (!file_ || pushedBack_ >= 0) return false;
        const auto want = static_cast<std::size_t>(std::min<int64_t>(
            static_cast<int64_t>(n), blockStart_ + static_cast<int64_t>(bufPos_)));
        if (bufPos_ < want) return false;
        out =
            std::string_view(reinterpret_cast<const char*>(buffer_.data()) + bufPos_ - want, want);
        return true;
    }

    // Closes the file; further reads return 1.
    void close();

    bool isOpen() const { return file_ != nullptr; }
    // Bytes of the open file consumed so far, its byte order mark included
    // (a character read ahead after a CR counts as consumed); 0 when no file
    // is open. For progress gauges.
    int64_t position() const { return blockStart_ + static_cast<int64_t>(bufPos_); }
    int encoding() const { return encoding_; }
    bool utf8() const { return utf8_; }

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    bool refill();
    // The position of the first CR or LF of the block from bufPos_ on, or
    // bufLen_ when it has none.
    size_t lineEndInBlock() const;
    bool haveByte() { return bufPos_ < bufLen_ || refill(); }
    // Reads one decoded character. False when the file ended before a whole
    // character was read (ch is then 0).
    bool readChar(int32_t& ch, Host& host);
    // The code page byte for a Unicode code point, or '?' (counted).
    int32_t toCodePage(uint32_t code);
    // True when the file at path is valid UTF-8 with a byte of 0x80 or more.
    static bool isUtf8Text(const std::string& path);

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<unsigned char> buffer_;
    size_t bufPos_ = 0;
    size_t bufLen_ = 0;
    int64_t blockStart_ = 0;  // file offset of buffer_[0]
    size_t readSize_ = 0;     // bytes a refill asks for
    int encoding_ = kEncodingSingleByte;
    bool utf8_ = false;
    int64_t unexpected_ = 0;  // invalid UTF-8 lead bytes of this file
    std::string path_;
    bool exhausted_ = true;    // no line is left to read
    int32_t pushedBack_ = -1;  // a character read past a CR, or -1
    size_t peekedEnd_ = 0;     // the buffer position after the peeked line's end
    int codePage_ = 0;         // transcoding target, 0 when off
    void* converter_ = nullptr;  // iconv_t from UTF-32LE into codePage_
    std::vector<int16_t> cache_;  // code point -> code page byte, -1 unknown (BMP)
    int64_t replaced_ = 0;
    int64_t linesCut_ = 0;
};

}  // namespace vrb
