// Concordance entries as rows for other programs: the record an entry
// keeps in the work file instead of its HTML context, and its row.
//
// A record is length-prefixed fields, so that contexts may hold any byte:
// left, key, right, the sort key, then file, line in file and byte offset
// of the key (-1: not known), then the citation's reference letter values.
#include <cstring>

#include "concordance/generator_state.h"
#include "export/row_writer.h"

namespace vrb {

using namespace generation;

namespace {

void putNumber(std::string& out, int64_t n) {
    char bytes[sizeof n];
    std::memcpy(bytes, &n, sizeof n);
    out.append(bytes, sizeof n);
}

void putField(std::string& out, std::string_view field) {
    putNumber(out, static_cast<int64_t>(field.size()));
    out += field;
}

// Reads back what putNumber and putField wrote; false past the end.
class RecordReader {
  public:
    explicit RecordReader(std::string_view record) : rest_(record) {}
    bool number(int64_t& n) {
        if (rest_.size() < sizeof n) return false;
        std::memcpy(&n, rest_.data(), sizeof n);
        rest_.remove_prefix(sizeof n);
        return true;
    }
    bool field(std::string_view& out) {
        int64_t n = 0;
        if (!number(n) || n < 0 || static_cast<uint64_t>(n) > rest_.size()) return false;
        out = rest_.substr(0, static_cast<std::size_t>(n));
        rest_.remove_prefix(static_cast<std::size_t>(n));
        return true;
    }

  private:
    std::string_view rest_;
};

void appendPaddedTo(std::string& out, int64_t n, int width) {
    appendPaddedSigned(out, n, width);
    out += ' ';
}

}  // namespace

std::vector<std::string> concordanceExportHeader(const std::string& letters) {
    std::vector<std::string> header = {"key", "left", "right"};
    for (char c : letters) header.emplace_back(1, c);
    for (const char* name : {"citation", "file", "line", "offset", "sort_key"})
        header.emplace_back(name);
    return header;
}

void generation::exportLineText(std::string_view record, std::string& out) {
    RecordReader read(record);
    std::string_view left, key, right;
    out.clear();
    if (read.field(left) && read.field(key) && read.field(right)) {
        out += left;
        out += key;
        out += right;
    }
}

void ConcordanceGenerator::appendExportRecord(std::string& text, int left, int anchor, int end,
                                              int32_t group, const uint32_t* sortLetters,
                                              int sortCount) {
    RunState& r = *run_;
    const TokenWindow& w = *window_;
    std::string& field = r.exportScratch;
    auto slots = [&](int from, int to) {
        field.clear();
        for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
            const TokenRecord& t = w.at(slot);
            // Line ends have no text but for the blanks the window starts
            // with, which are no text of a file.
            if (t.type == kTokenEndOfLine) continue;
            if (t.type == kTokenEolMarker && !r.exporting->keepLineEnds) {
                field += ' ';
            } else {
                field += t.text;
            }
        }
        putField(text, field);
    };

    // The key: the word that begins at the anchor.
    int keyEnd = anchor;
    int32_t previous = -1;
    while (w.canStepForward(keyEnd)) {
        const int32_t type = w.at(keyEnd).type;
        if (previous >= 0 ? !continuesWord(previous, type) : !isWordLetter(type)) break;
        previous = type;
        keyEnd = TokenWindow::next(keyEnd);
    }
    const bool rightAfterKey =
        TokenWindow::distance(anchor, keyEnd) < TokenWindow::distance(anchor, end);
    slots(left, anchor);
    slots(anchor, keyEnd);
    if (rightAfterKey) {
        slots(keyEnd, end);
    } else {
        putField(text, {});
    }

    // The sort key: the page run's part, the group and the letters the
    // entries sort by, as the sort strings order them, then the place found
    // (corpus part, file, physical line, column), which orders entries
    // that the letters leave equal as the run found them.
    const TokenRecord& a = w.at(anchor);
    field.clear();
    appendPaddedTo(field, r.exporting->part, 4);
    appendPaddedTo(field, group, 6);
    for (int i = 0; i < sortCount; ++i) appendPadded(field, sortLetters[i], 6);
    field += ' ';
    appendPaddedTo(field, r.exporting->shard, 4);
    appendPaddedTo(field, a.file, 6);
    appendPaddedTo(field, a.line, 10);
    appendPadded(field, a.column, 6);
    putField(text, field);

    LinePlace place;
    const bool known = r.reader->linePlace(a.line, place);
    putNumber(text, a.file);
    putNumber(text, known ? place.lineInFile : 0);
    // Columns count characters, which are bytes but in a decoded file.
    putNumber(text, known && place.offset >= 0 ? place.offset + a.column : -1);
    const std::vector<std::string>& values = r.reader->citationLetterValues(a.citation);
    putNumber(text, static_cast<int64_t>(values.size()));
    for (const std::string& v : values) putField(text, v);
}

void ConcordanceGenerator::writeExportRow(std::string_view citation, std::string_view record) {
    RunState& r = *run_;
    RowWriter& rows = *r.exporting->rows;
    RecordReader read(record);
    std::string_view left, key, right, sortKey;
    int64_t file = 0, line = 0, offset = -1, count = 0;
    if (!read.field(left) || !read.field(key) || !read.field(right) || !read.field(sortKey) ||
        !read.number(file) || !read.number(line) || !read.number(offset) || !read.number(count)) {
        return;
    }
    rows.text(key);
    rows.text(left);
    rows.text(right);
    const std::size_t letters = r.exporting->letters.size();
    for (std::size_t i = 0; i < letters; ++i) {
        std::string_view value;
        if (static_cast<int64_t>(i) < count && read.field(value)) {
            rows.text(value);
        } else {
            rows.none();
        }
    }
    // Citations end in a blank after each part.
    while (!citation.empty() && citation.back() == ' ') citation.remove_suffix(1);
    rows.text(citation);
    const std::vector<std::string>& names = *r.fileNames;
    if (file >= 0 && static_cast<std::size_t>(file) < names.size()) {
        rows.text(names[static_cast<std::size_t>(file)]);
    } else {
        rows.none();
    }
    if (line > 0) {
        rows.number(line);
    } else {
        rows.none();
    }
    if (offset >= 0) {
        rows.number(offset);
    } else {
        rows.none();
    }
    rows.text(sortKey);
    rows.endRow();
}

}  // namespace vrb
