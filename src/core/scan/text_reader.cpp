/*
 * Reads a text file block by block into a 64 KiB buffer and hands it to an automaton one line at a
 * time, decoding UTF-16 or UTF-8 and, when a code page is set, converting characters through iconv
 * with a cache per code point. openTextFile must come first: it resets the per-file counters,
 * detects the encoding from a byte order mark (or, with transcoding on, by checking the whole file
 * as UTF-8) and leaves the first block in the buffer. readInputLine, peekLine and readChar then
 * share bufPos_, bufLen_ and pushedBack_. refill advances blockStart_ so that position() stays a
 * file offset, and seekTo restarts the same state at another offset.
 */
#include "scan/text_reader.h"

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "alphabet/code_pages.h"

namespace vrb {

namespace {

// The buffer's size and the largest single read; refill grows the smaller reads made after a seek
// back up to it.
constexpr size_t kBlockSize = 64 * 1024;

std::string formatMessage(const char* format, const char* text) {
    // The first call only measures: with a null buffer snprintf returns the length the text needs
    // without its NUL. The string gets one byte more for the NUL the second call writes, which is
    // then cut off; a negative length yields an empty string.
    const int length = std::snprintf(nullptr, 0, format, text);
    std::string out(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, text);
    out.resize(out.size() - 1);
    return out;
}

}  // namespace

TextReader::TextReader() : buffer_(kBlockSize) {}

TextReader::~TextReader() {
    // Closing the converter through setTranscoding(0) also empties the cache; the file closes with
    // file_.
    setTranscoding(0);
}

bool TextReader::setTranscoding(int codePage) {
    // All state of the old code page goes first, so a failed iconv_open below leaves transcoding
    // off rather than half set.
    if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
    converter_ = nullptr;
    codePage_ = 0;
    cache_.clear();
    if (codePage == 0) return true;
    // The font mapper's name where it has one ("windows-1251", "koi8-r"),
    // else the DOS form iconv knows ("CP866").
    const CodePageRow* row = codePageRowForCodePage(codePage);
    // Only the first seven characters are compared, so any name starting with "unknown" falls back
    // to the CP form, as does a code page without a row: 866 without one becomes "CP866".
    std::string name = row != nullptr && std::strncmp(row->encodingName, "unknown", 7) != 0
                           ? std::string(row->encodingName)
                           : "CP" + std::to_string(codePage);
    // The source is UTF-32LE because toCodePage hands iconv one code point as four little-endian
    // bytes.
    iconv_t cd = iconv_open(name.c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    converter_ = cd;
    codePage_ = codePage;
    // One cache slot per BMP code point, all unknown (-1); toCodePage fills them as characters are
    // met.
    cache_.assign(0x10000, -1);
    return true;
}

int32_t TextReader::toCodePage(uint32_t code) {
    // Codes below 0x80 are returned as they are, without iconv or the cache.
    if (code < 0x80) return static_cast<int32_t>(code);
    // Cache values: -1 not yet asked, 0 to 255 the byte, kMissing (outside a byte's range) a
    // character the code page lacks, which costs a '?' and a count on every later hit too.
    constexpr int16_t kMissing = 256;
    if (code < cache_.size() && cache_[code] >= 0) {
        if (cache_[code] != kMissing) return cache_[code];
        ++replaced_;
        return '?';
    }
    // The code point as four little-endian bytes: 0x0416 becomes 16 04 00 00.
    unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                           static_cast<unsigned char>(code >> 16),
                           static_cast<unsigned char>(code >> 24)};
    char out[8];
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof in;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    auto cd = static_cast<iconv_t>(converter_);
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Resetting after every call keeps shift state of a stateful converter out of the next lookup.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // Accepted only when iconv consumed all four bytes and wrote exactly one; an error or a longer
    // output counts as missing.
    const bool single = done != static_cast<size_t>(-1) && inLeft == 0 && outPtr - out == 1;
    const int16_t byte = single ? static_cast<int16_t>(static_cast<unsigned char>(out[0])) : kMissing;
    // Only BMP code points are cached; those above 0xFFFF go through iconv each time.
    if (code < cache_.size()) cache_[code] = byte;
    if (byte != kMissing) return byte;
    ++replaced_;
    return '?';
}

bool TextReader::isUtf8Text(const std::string& path) {
    std::error_code ec;
    // Reads the whole file a second time through a block of its own, apart from the reader's
    // buffer.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::vector<unsigned char> block(kBlockSize);
    int following = 0;  // continuation bytes still expected
    bool high = false;
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char b = block[i];
            if (following > 0) {
                // Any byte other than 10xxxxxx where a continuation is due rejects the file.
                if ((b & 0xC0) != 0x80) return false;
                --following;
            } else if (b >= 0x80) {
                high = true;
                // Lead bytes C2-DF take one continuation, E0-EF two, F0-F4 three; 80-C1 and F5-FF
                // cannot begin a character here and reject the file.
                if (b >= 0xC2 && b <= 0xDF) {
                    following = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    following = 2;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    following = 3;
                } else {
                    return false;
                }
            }
        }
    }
    // A file of ASCII only is not taken as UTF-8, nor one that ends inside a character.
    return high && following == 0;
}

void TextReader::close() {
    // With exhausted_ set, readInputLine reports the end without touching the buffer.
    file_.reset();
    bufPos_ = bufLen_ = 0;
    blockStart_ = 0;
    pushedBack_ = -1;
    exhausted_ = true;
}

bool TextReader::refill() {
    if (!file_) return false;
    // The new block starts where the old one ended, so position() stays a file offset; the old
    // block, and any view peekLine gave into it, is overwritten.
    blockStart_ += static_cast<int64_t>(bufLen_);
    bufPos_ = 0;
    bufLen_ = std::fread(buffer_.data(), 1, readSize_, file_.get());
    // Each read doubles the next, capped at the buffer: after a seek 4 KiB, then 8, 16, 32 and 64
    // KiB.
    readSize_ = std::min(buffer_.size(), 2 * readSize_);
    return bufLen_ > 0;
}

bool TextReader::seekTo(int64_t offset) {
    constexpr size_t kSeekReadSize = 4 * 1024;
    // A failed seek returns before any state changes.
    if (!file_ || offset < 0 || std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    // With the buffer empty, the next read calls refill, which adds the old bufLen_ of 0 to
    // blockStart_, so position() starts at offset.
    blockStart_ = offset;
    bufPos_ = 0;
    bufLen_ = 0;
    peekedEnd_ = 0;
    pushedBack_ = -1;
    readSize_ = kSeekReadSize;
    exhausted_ = false;
    return true;
}

int TextReader::openTextFile(const std::string& path, Host& host) {
    // close leaves blockStart_ at 0, so position() counts from the file's first byte, mark
    // included.
    close();
    encoding_ = kEncodingSingleByte;
    utf8_ = false;
    unexpected_ = 0;
    replaced_ = 0;
    linesCut_ = 0;
    path_ = path;
    // The first read after opening asks for a whole buffer, not the smaller size used after a
    // seek.
    readSize_ = buffer_.size();
    std::error_code ec;
    // A folder opens on some systems but cannot be read as a text file, and
    // a device or a pipe may never end: only regular files are read.
    if (std::filesystem::is_regular_file(path, ec)) file_.reset(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    // The check above went by path; fstat checks what fopen actually opened.
    if (file_ && (::fstat(fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode))) file_.reset();
    if (!file_) {
        host.showMessage(formatMessage("Cannot open file %s", path.c_str()));
        return 1;
    }
    // Gather at least three bytes (or the whole file) to look for a mark.
    size_t got = 0;
    for (;;) {
        // fread may return fewer bytes than asked before the end, so reading repeats until three
        // bytes are there or a read returns nothing.
        const size_t n = std::fread(buffer_.data() + got, 1, buffer_.size() - got, file_.get());
        got += n;
        if (n == 0 || got >= 3) break;
    }
    // The bytes read here are the first block; a mark is skipped by moving bufPos_, so position()
    // still counts it.
    bufLen_ = got;
    bufPos_ = 0;
    const unsigned char* b = buffer_.data();
    if (got >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        encoding_ = kEncodingUtf16Le;
        bufPos_ = 2;
    } else if (got >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        encoding_ = kEncodingUtf16Be;
        bufPos_ = 2;
    } else if (got >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        utf8_ = true;
        bufPos_ = 3;
    } else if (codePage_ != 0 && isUtf8Text(path)) {
        utf8_ = true;
    }
    exhausted_ = false;
    return 0;
}

bool TextReader::readChar(int32_t& ch, Host& host) {
    // A character pushed back after a lone CR is returned first, already decoded.
    if (pushedBack_ >= 0) {
        ch = pushedBack_;
        pushedBack_ = -1;
        return true;
    }
    // ch stays 0 on every failed read; readInputLine stores that 0 as the NUL of a last line
    // without a line end.
    ch = 0;
    if (!haveByte()) return false;
    const int32_t lead = buffer_[bufPos_++];
    if (encoding_ == kEncodingUtf16Le || encoding_ == kEncodingUtf16Be) {
        if (!haveByte()) return false;
        const int32_t second = buffer_[bufPos_++];
        // Bytes 41 04 give 0x0441 as little-endian and 0x4104 as big-endian.
        ch = encoding_ == kEncodingUtf16Le ? (second << 8) | lead : (lead << 8) | second;
        // Without transcoding the code unit is returned as it is, surrogates included, so it may
        // exceed 255.
        if (codePage_ == 0 || ch < 0x80) return true;
        uint32_t code = static_cast<uint32_t>(ch);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A surrogate pair is one character; a lone surrogate becomes '?'.
            // An odd byte at the end of the file is dropped, as elsewhere.
            const int32_t b1 = haveByte() ? buffer_[bufPos_++] : -1;
            // When the pair is cut by the end of the file, the one byte read is dropped and the
            // high surrogate goes to toCodePage alone.
            if (b1 >= 0 && haveByte()) {
                const int32_t b2 = buffer_[bufPos_++];
                const int32_t low = encoding_ == kEncodingUtf16Le ? (b2 << 8) | b1 : (b1 << 8) | b2;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
                } else {
                    // The unit after an unpaired high surrogate begins the next character: it is
                    // converted now and returned by the next call, while the high surrogate itself
                    // goes to toCodePage below.
                    pushedBack_ = toCodePage(static_cast<uint32_t>(low));
                }
            }
        }
        ch = toCodePage(code);
        return true;
    }
    // Single bytes, and ASCII in UTF-8, are returned as they are.
    if (!utf8_ || lead < 0x80) {
        ch = lead;
        return true;
    }
    int count;
    // The lead's run of one bits gives the sequence length; forms of five and six bytes are
    // decoded too, and continuation bytes are not checked, only their low six bits taken.
    if ((lead & 0xFC) == 0xFC) {
        count = 6;
    } else if ((lead & 0xF8) == 0xF8) {
        count = 5;
    } else if ((lead & 0xF0) == 0xF0) {
        count = 4;
    } else if ((lead & 0xE0) == 0xE0) {
        count = 3;
    } else if ((lead & 0xC0) == 0xC0) {
        count = 2;
    } else {
        // A continuation byte where a character should begin. Only the first
        // is shown: a file in another code page has one on every line; the
        // count is reported when the file ends.
        if (unexpected_++ == 0) {
            char text[40];
            std::snprintf(text, sizeof text, "unexpected byte %d", lead);
            host.showWarning(text);
        }
        ch = lead;
        return true;
    }
    // The mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
    // gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
    uint32_t code = static_cast<uint32_t>(lead) & (0xFFu >> (count + 1));
    for (int i = 1; i < count; ++i) {
        // A character cut by the end of the file yields false with ch still 0.
        if (!haveByte()) return false;
        code = (code << 6) | (buffer_[bufPos_++] & 0x3Fu);
    }
    // Without transcoding only the low byte is kept: E2 82 AC decodes to 0x20AC and is stored as
    // 0xAC.
    ch = codePage_ != 0 ? toCodePage(code) : static_cast<int32_t>(code & 0xFF);
    return true;
}

size_t TextReader::lineEndInBlock() const {
    const unsigned char* b = buffer_.data();
    // The LF found bounds the CR search, so the result is whichever comes first; for CR LF it is
    // the CR.
    const auto* lf =
        static_cast<const unsigned char*>(std::memchr(b + bufPos_, '\n', bufLen_ - bufPos_));
    const size_t end = lf ? static_cast<size_t>(lf - b) : bufLen_;
    const void* cr = std::memchr(b + bufPos_, '\r', end - bufPos_);
    return cr ? static_cast<size_t>(static_cast<const unsigned char*>(cr) - b) : end;
}

bool TextReader::peekLine(std::string_view& line, std::size_t limit) {
    if (exhausted_ || pushedBack_ >= 0 || encoding_ != kEncodingSingleByte || utf8_) return false;
    if (bufPos_ >= bufLen_) return false;
    const unsigned char* b = buffer_.data();
    size_t end = lineEndInBlock();
    if (end == bufLen_) return false;  // the line goes on in the next block, or has no end
    size_t next = end + 1;
    if (b[end] == '\r') {
        // CR LF is one line end; whether LF follows must be known.
        if (end + 1 >= bufLen_) return false;
        if (b[end + 1] == '\n') ++next;
    }
    // A line longer than limit or kMaxLineLength is left to readInputLine, which cuts and counts
    // it.
    if (end - bufPos_ > limit || end - bufPos_ > static_cast<size_t>(kMaxLineLength)) return false;
    line = std::string_view(reinterpret_cast<const char*>(b + bufPos_), end - bufPos_);
    // For a block "ab\r\ncd" read from bufPos_ 0: end is 2, next 4, the line "ab"; skipPeekedLine
    // then sets bufPos_ to 4.
    peekedEnd_ = next;
    return true;
}

int TextReader::readInputLine(Automaton& automaton, Host& host) {
    // A character pushed back after the last CR still makes a line when no byte is left.
    if (exhausted_ || (pushedBack_ < 0 && !haveByte())) {
        // The summary is shown once: exhausted_ is set below, and later calls skip it.
        if (!exhausted_ && unexpected_ > 1) {
            host.showWarning(std::to_string(unexpected_) + " unexpected bytes in " + path_);
        }
        exhausted_ = true;
        automaton.setAtEndOfFile(true);
        return 1;
    }
    int32_t* const out = automaton.lineCells();
    // The most characters stored for this line.
    const int32_t keep = std::min<int32_t>(kMaxLineLength, automaton.lineCapacity());
    int64_t lineLength = 0;  // characters read, kept or not
    int32_t stored = 0;
    // Single bytes without UTF-8 decode to themselves, so whole runs can be copied.
    const bool plainBytes = encoding_ == kEncodingSingleByte && !utf8_;
    for (;;) {
        if (plainBytes && pushedBack_ < 0) {
            // Fast path: copy the bytes of the block up to a line end.
            const unsigned char* b = buffer_.data();
            const size_t end = lineEndInBlock();
            // Bytes beyond keep are consumed and counted in lineLength but not stored.
            const size_t room = stored < keep ? static_cast<size_t>(keep - stored) : 0;
            const size_t copy = std::min(end - bufPos_, room);
            const unsigned char* from = b + bufPos_;
            int32_t* to = out + stored;
            for (size_t k = 0; k < copy; ++k) to[k] = from[k];
            stored += static_cast<int32_t>(copy);
            const size_t i = end;
            lineLength += static_cast<int64_t>(i - bufPos_);
            bufPos_ = i;
            // A block that ends with no line end is followed by the next one and copying goes on;
            // when no block is left, readChar below fails and ends the line.
            if (i == bufLen_ && refill()) continue;
        }
        int32_t ch;
        const bool whole = readChar(ch, host);
        ++lineLength;
        if (whole && ch == '\r') {
            int32_t following;
            // The character after a CR is read to tell CR LF from a lone CR; anything else is kept
            // for the next line, and at the end of the file nothing is kept.
            if (readChar(following, host) && following != '\n') pushedBack_ = following;
            break;
        }
        if (whole && ch == '\n') break;
        // A last line without a line end keeps a NUL in its place.
        if (lineLength <= keep) out[stored++] = ch;
        if (!whole) break;
    }
    // lineLength counts the line end (or the read that found none) too.
    if (lineLength - 1 > keep) ++linesCut_;
    automaton.endLine(stored);
    return 0;
}

}  // namespace vrb
