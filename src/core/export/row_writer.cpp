/*
 * Writes rows as CSV, TSV or JSON Lines. Utf8Table maps code-page bytes to UTF-8 once, at
 * construction. RowWriter builds the current row in buffer_: each field call runs beginField for
 * the separator or JSON key, then appendEscaped for the value. endRow moves the row into line_,
 * which goes to the stream once it reaches kFlushAt bytes, and again on flush() or destruction.
 * Calls must follow the row order field, field, ..., endRow, because field_ counts position and
 * resets only there.
 */
#include "export/row_writer.h"

#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "alphabet/code_pages.h"

namespace vrb {

namespace {

constexpr int kUtf8CodePage = 65001;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kFlushAt = 1 << 16;

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > text.size()) return 0;
    // The lead byte keeps 0x7F >> n bits: 5 for two-byte, 4 for three-byte and 3 for four-byte
    // sequences.
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates; for example C0 80 decodes to 0,
    // which is below 0x80 for a two-byte sequence, so it returns 0.
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

bool exportFormatFromName(std::string_view name, ExportFormat& out) {
    std::string lower;
    // Lowercases ASCII only, so "CSV" and "Csv" both match.
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "csv") {
        out = ExportFormat::Csv;
    } else if (lower == "tsv") {
        out = ExportFormat::Tsv;
    } else if (lower == "jsonl") {
        out = ExportFormat::JsonLines;
    } else {
        return false;
    }
    return true;
}

Utf8Table::Utf8Table(int codePage) {
    utf8_ = codePage == kUtf8CodePage;
    // Every entry starts as the code point of its own byte value, which is Latin-1. That mapping
    // stays for code page 0 and for a code page iconv cannot open.
    for (int c = 0; c < 256; ++c) appendUtf8(table_[static_cast<std::size_t>(c)], c);
    if (utf8_ || codePage == 0) return;
    const CodePageRow* row = codePageRowForCodePage(codePage);
    const std::string name = row != nullptr && std::strncmp(row->encodingName, "unknown", 7) != 0
                                 ? std::string(row->encodingName)
                                 : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int c = 128; c < 256; ++c) {
        char in[1] = {static_cast<char>(c)};
        char buffer[8];
        char* ip = in;
        char* op = buffer;
        std::size_t il = 1;
        std::size_t ol = sizeof buffer;
        std::string& entry = table_[static_cast<std::size_t>(c)];
        // A byte that converts to nothing also becomes U+FFFD, so no byte is silently dropped.
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || op == buffer) {
            entry = kReplacement;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            entry.assign(buffer, static_cast<std::size_t>(op - buffer));
        }
    }
    iconv_close(cd);
}

void Utf8Table::append(std::string& out, std::string_view bytes) const {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (!utf8_) {
            out += table_[b];
            ++i;
        } else if (const std::size_t n = utf8Sequence(bytes, i); n != 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out += kReplacement;
            ++i;
        }
    }
}

RowWriter::RowWriter(std::ostream& out, ExportFormat format, int codePage,
                     std::vector<std::string> header)
    : out_(out), format_(format), table_(codePage), header_(std::move(header)) {
    for (std::string& name : header_) {
        std::string converted;
        table_.append(converted, name);
        name = std::move(converted);
    }
    if (format_ == ExportFormat::JsonLines) return;
    // The header line is built through utf8() so that it is escaped and separated like a row. It
    // goes straight into line_ and does not count in rows_.
    for (const std::string& name : header_) utf8(name);
    line_ += buffer_;
    buffer_.clear();
    field_ = 0;
    line_ += format_ == ExportFormat::Csv ? "\r\n" : "\n";
}

RowWriter::~RowWriter() {
    flush();
}

void RowWriter::beginField() {
    if (format_ == ExportFormat::JsonLines) {
        buffer_ += field_ == 0 ? "{" : ",";
        // A field past the last header name gets the key "_".
        const std::string& name = field_ < header_.size() ? header_[field_] : std::string("_");
        appendEscaped(name);
        buffer_ += ':';
    } else if (field_ > 0) {
        buffer_ += format_ == ExportFormat::Csv ? ',' : '\t';
    }
    ++field_;
}

void RowWriter::appendEscaped(std::string_view s) {
    switch (format_) {
        case ExportFormat::Csv: {
            // NUL does not trigger quoting, because it is replaced by U+FFFD below.
            const bool quote = s.find_first_of(",\"\r\n") != std::string_view::npos;
            if (quote) buffer_ += '"';
            for (char c : s) {
                if (c == '"') buffer_ += '"';
                if (c == '\0') {
                    buffer_ += kReplacement;
                } else {
                    buffer_ += c;
                }
            }
            if (quote) buffer_ += '"';
            break;
        }
        case ExportFormat::Tsv:
            for (char c : s) {
                switch (c) {
                    case '\\':
                        buffer_ += "\\\\";
                        break;
                    case '\t':
                        buffer_ += "\\t";
                        break;
                    case '\n':
                        buffer_ += "\\n";
                        break;
                    case '\r':
                        buffer_ += "\\r";
                        break;
                    case '\0':
                        buffer_ += kReplacement;
                        break;
                    default:
                        buffer_ += c;
                }
            }
            break;
        case ExportFormat::JsonLines:
            buffer_ += '"';
            for (char c : s) {
                const auto u = static_cast<unsigned char>(c);
                if (c == '"' || c == '\\') {
                    buffer_ += '\\';
                    buffer_ += c;
                } else if (c == '\n') {
                    buffer_ += "\\n";
                } else if (c == '\r') {
                    buffer_ += "\\r";
                } else if (c == '\t') {
                    buffer_ += "\\t";
                } else if (u < 0x20 || u == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", u);
                    buffer_ += hex;
                } else {
                    buffer_ += c;
                }
            }
            buffer_ += '"';
            break;
    }
}

void RowWriter::text(std::string_view codePageBytes) {
    scratch_.clear();
    table_.append(scratch_, codePageBytes);
    beginField();
    appendEscaped(scratch_);
}

void RowWriter::utf8(std::string_view text) {
    beginField();
    appendEscaped(text);
}

void RowWriter::number(int64_t n) {
    beginField();
    buffer_ += std::to_string(n);
}

void RowWriter::real(double value, int decimals) {
    beginField();
    // NaN and infinities have no number form: CSV and TSV get an empty field, JSON gets null.
    if (!std::isfinite(value)) {
        buffer_ += format_ == ExportFormat::JsonLines ? "null" : "";
        return;
    }
    char text[64];
    // decimals sets the digits after the point: 2.5 with 3 gives "2.500".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    buffer_ += text;
}

void RowWriter::numberText(std::string_view digits) {
    // -?[0-9]+(\.[0-9]+)?, which every reader takes for a number.
    std::size_t i = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t start = i;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i;
    // "-12.5" is plain. "1." (empty fraction), ".5" (no integer digits) and "1e5" (the loop stops
    // at 'e', short of the end) are not plain, so they go through text() and are quoted as strings
    // in JSON.
    bool plain = i > start;
    if (plain && i < digits.size() && digits[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i;
        plain = i > fraction;
    }
    if (!plain || i != digits.size()) {
        text(digits);
        return;
    }
    beginField();
    buffer_ += digits;
}

void RowWriter::none() {
    beginField();
    if (format_ == ExportFormat::JsonLines) buffer_ += "null";
}

void RowWriter::endRow() {
    if (format_ == ExportFormat::JsonLines) {
        // A row with no fields is still one line in JSON Lines: an empty object.
        buffer_ += field_ == 0 ? "{}\n" : "}\n";
    } else {
        buffer_ += format_ == ExportFormat::Csv ? "\r\n" : "\n";
    }
    line_ += buffer_;
    buffer_.clear();
    field_ = 0;
    ++rows_;
    // Rows collect in line_ until it holds at least 64 KiB, so the stream gets few large writes;
    // the remainder waits for flush() or the destructor.
    if (line_.size() >= kFlushAt) flush();
}

void RowWriter::flush() {
    if (!line_.empty()) out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    line_.clear();
}

bool RowWriter::good() const {
    // Reports the stream's state; a failed write shows only here, because flush() does not check
    // it.
    return static_cast<bool>(out_);
}

}  // namespace vrb
