// Rows for other programs: CSV (RFC 4180), TSV and JSON Lines, in UTF-8.
//
// A RowWriter streams: each row goes to the stream as it ends, so that a
// run of millions of rows needs no more memory than one row. Text fields
// hold bytes of the project's code page and are converted to UTF-8 by table;
// bytes the code page does not map become U+FFFD.
//
//   CSV   a header line, then one line per row, "\r\n" after each; a field
//         is quoted when it holds a comma, a quote, CR or LF, quotes doubled.
//   TSV   a header line, then one line per row, "\n" after each; a backslash,
//         tab, LF and CR in a field are written \\, \t, \n and \r.
//   JSONL one object per line, keys named as the CSV header, numbers as
//         numbers, an absent number as null.
// A NUL byte in a field becomes U+FFFD in CSV and TSV (readers stop at it)
// and \u0000 in JSON.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vrb {

enum class ExportFormat { Csv, Tsv, JsonLines };

// "csv", "tsv" or "jsonl" (any case), as an extension or a --format value.
bool exportFormatFromName(std::string_view name, ExportFormat& out);

// Bytes of a Windows code page to UTF-8, one table lookup per byte. Code
// page 65001 (UTF-8 itself) passes valid sequences through and replaces
// the bytes of invalid ones; code page 0 or one the system cannot convert
// reads bytes of 128 and above as Latin-1.
class Utf8Table {
  public:
    explicit Utf8Table(int codePage);
    void append(std::string& out, std::string_view bytes) const;

  private:
    bool utf8_ = false;
    std::array<std::string, 256> table_;
};

class RowWriter {
  public:
    // out must outlive the writer. header names the columns (bytes of the
    // code page, like text fields); the header line (CSV, TSV) is written
    // at once.
    RowWriter(std::ostream& out, ExportFormat format, int codePage,
              std::vector<std::string> header);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The fields of a row, in header order; endRow writes the row.
    void text(std::string_view codePageBytes);
    void utf8(std::string_view text);
    void number(int64_t n);
    // A number with the given digits after the point, as the page shows it.
    void real(double value, int decimals);
    // A number as the page shows it ("0.71428571"), written as it is; text
    // that is no plain decimal number is written as text.
    void numberText(std::string_view digits);
    void none();  // an absent value: empty, or null in JSON
    void endRow();

    // Rows written so far, and whether the stream took all of them.
    int64_t rows() const { return rows_; }
    bool good() const;
    void flush();

  private:
    void beginField();
    void raw(std::string_view field, bool quoteAsText);
    void appendEscaped(std::string_view utf8Text);

    std::ostream& out_;
    ExportFormat format_;
    Utf8Table table_;
    std::vector<std::string> header_;
    std::size_t field_ = 0;
    int64_t rows_ = 0;
    std::string line_;
    std::string scratch_;
    std::string buffer_;
};

}  // namespace vrb
