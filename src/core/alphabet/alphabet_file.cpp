/*
 * Reads and writes the alphabet file format. Reading matches the first two lines exactly and
 * case-insensitively, skips the rest of the fixed header, then walks blocks with TagReader into
 * the AlphabetSet. A damaged block is skipped up to the next block boundary. Writing builds the
 * whole text in memory from kHeader, one appendBlock per alphabet and kClosing, then hands it to
 * replaceFile.
 */
#include "alphabet/alphabet_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "file_replace.h"
#include "tag_reader.h"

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
// The root's end tag followed by two empty lines.
constexpr std::string_view kClosing = "</vrbdata>\n\n\n";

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
    // An empty hint writes no element, and the reader leaves the hint empty when no hint tag
    // follows the codings.
    if (!alphabet.hint.empty()) {
        out += "<hint>";
        out += escapeAlphabetHint(alphabet.hint);
        out += "</hint>\n";
    }
    out += "</block>\n";
}

void appendReference(std::string& out, unsigned char byte) {
    // The longest text is "&#255;", so 16 bytes are ample.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#%ld;", static_cast<long>(byte));
    out += buffer;
}

}  // namespace

AlphabetFileResult readAlphabetText(std::string_view text, bool merge, AlphabetSet& set,
                                    Host& host) {
    // Clearing comes before the header check, so a refused file without merge also leaves only the
    // default.
    if (!merge) set.clear();
    AlphabetFileResult result;
    result.status = AlphabetFileStatus::Refused;

    const std::vector<std::string_view> lines = splitLines(text);
    // The written header has "<!DOCTYPE" in capitals; equalsNoCase lets it match kDoctypeLine.
    if (lines.size() >= 2 && lines[0] == kXmlDeclaration && equalsNoCase(lines[1], kDoctypeLine)) {
        result.status = AlphabetFileStatus::Loaded;
        TagReader in(lines, host);
        in.beginTagsAt(2 + kHeaderLinesToSkip);
        in.nextTag();
        // The root tag normally lies within the skipped lines; a file that
        // keeps it later is read all the same.
        if (in.tag() == "vrbdata") in.nextTag();
        while (in.tag() == "block") {
            in.nextTag();
            Alphabet alphabet;
            alphabet.name = in.element("alphabet", "/alphabet");
            // A capless element supplies both rows. appendBlock never writes it, always writing
            // capital and smaller.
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
            // The alphabet is added even after damage, and add replaces a same-named entry, so the
            // later of two blocks with one name wins while blocks counts both.
            set.add(alphabet);
            ++result.blocks;
        }
    }

    // This runs on every path, including Refused.
    set.ensureDefault();
    return result;
}

AlphabetFileResult loadAlphabetFile(const std::filesystem::path& path, bool merge, AlphabetSet& set,
                                    Host& host) {
    std::string data;
    // Only a regular file of sensible size is read: a device would be read
    // until memory runs out.
    const bool opened = readWholeFile(path, kSmallFileLimit, data) == ReadFileStatus::Read;
    // Any read status other than Read, including a file over the limit, is handled here: the same
    // clearing and default as a refused file, but NotOpened and zero blocks.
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
        // Space (32) is escaped here but not in rows, which leave '"', '\'' and '>' as they are.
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
        // Each listed byte becomes its decimal reference, for example byte 200 becomes "&#200;".
        if (c == '&' || c == '<' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 128)
            appendReference(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string alphabetFileText(const AlphabetSet& set, bool saveAll, const Alphabet& edited) {
    std::string out(kHeader);
    // Without saveAll only the edited alphabet is written.
    if (saveAll) {
        for (const Alphabet& alphabet : set.alphabets()) appendBlock(out, alphabet);
    }
    appendBlock(out, edited);
    out += kClosing;
    return out;
}

bool saveAlphabetFile(const std::filesystem::path& path, bool saveAll, const AlphabetSet& set,
                      const Alphabet& edited, std::string* error) {
    return replaceFile(path, alphabetFileText(set, saveAll, edited), error);
}

}  // namespace vrb
