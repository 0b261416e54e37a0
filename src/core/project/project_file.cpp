/*
 * Writes the project record as a fixed XML-like text and reads it back. On the write side,
 * projectFileText builds the whole file in memory: a prologue with an internal DOCTYPE, then
 * parameters, distributions and vocabularies. Every free text goes through escapeProjectText, and
 * WriteProjectFile hands the result to replaceFile. On the read side, ReadProjectFile checks the
 * header lines literally, then walks the tags in the writer's order through TagReader and stores
 * each value into the live Project as it goes. A CountingHost wrapper counts the messages shown,
 * which decides between Success and ReadWithWarnings, so writer and reader must keep the same
 * element names and order.
 */
#include "project/project_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "alphabet/code_pages.h"
#include "file_replace.h"
#include "tag_reader.h"

namespace vrb {

namespace {

// ReadProjectFile compares the first line to this text byte for byte, so any change here makes
// every existing file Refused.
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
// Also compared literally by the reader; a mismatch is Refused without any message.
constexpr const char* kRootLine = "<vrb producedby=\"vrb4.0\">";

// Indexed by tm_mon, 0 to 11, in projectDateText.
constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// The elements declared as plain text, in the order of the prologue.
constexpr const char* kTextElements[] = {"sentence",
                                         "rmkey",
                                         "rmcontext",
                                         "others",
                                         "title",
                                         "date",
                                         "time",
                                         "os",
                                         "totallinecount",
                                         "totalline",
                                         "wordcount",
                                         "vocabcount",
                                         "maxwordwidth",
                                         "maxdigits",
                                         "rcount",
                                         "buildvocabcheck",
                                         "capitaloption",
                                         "map",
                                         "alphabet",
                                         "capital",
                                         "smaller",
                                         "codings",
                                         "referoption",
                                         "begin",
                                         "end",
                                         "eol",
                                         "join",
                                         "endhyphen",
                                         "begincomment",
                                         "endcomment",
                                         "filecount",
                                         "filepath",
                                         "bold",
                                         "charset",
                                         "italic",
                                         "name",
                                         "size",
                                         "strikethru",
                                         "underline",
                                         "weight",
                                         "symbol",
                                         "value",
                                         "meaning",
                                         "w",
                                         "f"};

// The reader skips every line between "<!doctype vrb [" and a line that is exactly "]>" without
// looking at it. The declarations therefore only describe the layout; the closing "]>" must stay
// on a line of its own.
void writePrologue(std::string& out) {
    out += kXmlDeclaration;
    out +=
        "\n"
        "<!DOCTYPE vrb [\n"
        "<!ELEMENT vrb (parameters, distributions, vocabularies)>\n"
        "<!ATTLIST vrb producedby CDATA #REQUIRED>\n"
        "<!ELEMENT parameters (project, scanningrules)>\n"
        "<!ELEMENT project (title, date, time, os, filecount, filelist, totallinecount, \n"
        "totalline, wordcount, vocabcount, maxwordwidth, maxdigits, rcount)>\n"
        "<!ELEMENT scanningrules (msfont, buildvocabcheck, capitaloption, map, alphabet,\n"
        "capital, smaller, codings, referoption, begin, end, eol, join, endhyphen, \n"
        "sentence, rmkey, rmcontext,\n"
        "begincomment, endcomment, reflist, refsused, others )>\n"
        "<!ELEMENT filelist (filepath+)>\n"
        "<!ELEMENT msfont (charset, bold, italic, name, size, strikethru, underline, weight)>\n"
        "<!ELEMENT reflist (row*)>\n"
        "<!ELEMENT row (symbol, value, meaning)>\n"
        "<!ELEMENT distributions (distribution*)>\n"
        "<!ELEMENT distribution (d*)>\n"
        "<!ELEMENT d (a, b)>\n"
        "<!ELEMENT a (#PCDATA)>\n"
        "<!ELEMENT b (#PCDATA)>\n"
        "<!ELEMENT vocabularies (vocabulary*)>\n"
        "<!ELEMENT vocabulary (e*)>\n"
        "<!ELEMENT e (w, f)>\n";
    // Each leaf element is declared as #PCDATA after the structural declarations, in the order of
    // kTextElements.
    for (const char* name : kTextElements) {
        out += "<!ELEMENT ";
        out += name;
        out += " (#PCDATA)>\n";
    }
    out +=
        "<!ELEMENT refsused (#PCDATA)>\n"
        "]>\n";
}

// One line "<tag>E(text)</tag>".
void writeTextElement(std::string& out, const char* tag, std::string_view text) {
    // Only the text is escaped, never the tag: a title "a<b" becomes "<title>a&#60;b</title>".
    out += '<';
    out += tag;
    out += '>';
    out += escapeProjectText(text);
    out += "</";
    out += tag;
    out += ">\n";
}

// One line "<tag>N</tag>".
void writeNumberElement(std::string& out, const char* tag, long long value) {
    // The longest tag used, "totallinecount", twice plus 20 digits and the punctuation comes to 54
    // bytes, well inside the buffer.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<%s>%lld</%s>\n", tag, value, tag);
    out += buffer;
}

// Emits elements in exactly the order ReadProjectFile expects; now supplies the date and time
// elements.
std::string projectFileText(const Project& project, const ProjectFileStamp& stamp,
                            const std::tm& now) {
    const ScanningRules& rules = project.rules;
    const Vocabulary& vocabulary = project.vocabulary;
    std::string out;
    writePrologue(out);

    out += kRootLine;
    out += "\n<parameters>\n<project>\n";
    writeTextElement(out, "title", project.title);
    writeTextElement(out, "date", projectDateText(now));
    writeTextElement(out, "time", projectTimeText(now));
    writeTextElement(out, "os", stamp.os);
    // The reader reads and discards this count and rebuilds the file list from the filepath
    // elements.
    writeNumberElement(out, "filecount", project.filecount());
    out += "<filelist>\n";
    for (const std::string& file : project.files) writeTextElement(out, "filepath", file);
    out += "</filelist>\n";
    writeNumberElement(out, "totallinecount", vocabulary.totallinecount);
    writeNumberElement(out, "totalline", vocabulary.totalline);
    writeNumberElement(out, "wordcount", vocabulary.wordcount);
    writeNumberElement(out, "vocabcount", vocabulary.vocabcount);
    writeNumberElement(out, "maxwordwidth", vocabulary.maxwordwidth);
    writeNumberElement(out, "maxdigits", vocabulary.maxdigits);
    writeNumberElement(out, "rcount", project.rcount);
    out += "</project>\n<scanningrules>\n<msfont>\n";

    // The reader keeps only charset, name and size from this block and resets the bold, italic and
    // underline flags to false.
    writeNumberElement(out, "charset", rules.charset);
    out += rules.fontbold ? "<bold>True</bold>\n" : "<bold>False</bold>\n";
    out += rules.fontitalic ? "<italic>True</italic>\n" : "<italic>False</italic>\n";
    writeTextElement(out, "name", rules.fontname);
    // Size is always 8.25; parseFontSize truncates it to 8 on reading.
    out += "<size>8.25</size>\n<strikethru>False</strikethru>\n";
    out += rules.fontunderline ? "<underline>True</underline>\n" : "<underline>False</underline>\n";
    out += "<weight>400</weight>\n</msfont>\n";

    // Read back as true only for exactly "1"; capitaloption is read back as merged only for
    // exactly "merge".
    out += rules.buildvocab ? "<buildvocabcheck>1</buildvocabcheck>\n"
                            : "<buildvocabcheck>0</buildvocabcheck>\n";
    out += rules.mergecapitals ? "<capitaloption>merge</capitaloption>\n"
                               : "<capitaloption>separate</capitaloption>\n";
    out += "<map>0123456</map>\n";
    writeTextElement(out, "alphabet", rules.alphabet);
    writeTextElement(out, "capital", rules.capital);
    writeTextElement(out, "smaller", rules.smaller);
    writeTextElement(out, "codings", rules.codings);
    // Only "type1" turns references on when read back.
    out += rules.references ? "<referoption>type1</referoption>\n"
                            : "<referoption>none</referoption>\n";
    writeTextElement(out, "begin", rules.refbegin);
    writeTextElement(out, "end", rules.refend);
    // An empty eol is written as one space, escaped to "&#32;"; the reader also replaces an empty
    // eol with a space.
    writeTextElement(out, "eol", rules.eol.empty() ? std::string_view(" ") : rules.eol);
    writeTextElement(out, "join", rules.join);
    writeTextElement(out, "endhyphen", rules.endhyphen);
    // sentence and rmkey are always empty. rmcontext carries the comments flag: the reader sets
    // comments from rmcontext being non-empty.
    out += "<sentence></sentence>\n<rmkey></rmkey>\n";
    out += rules.comments ? "<rmcontext>1</rmcontext>\n" : "<rmcontext></rmcontext>\n";
    writeTextElement(out, "begincomment", rules.begincomment);
    writeTextElement(out, "endcomment", rules.endcomment);

    out += "<reflist>\n";
    // Only letters with a value or a meaning get a row. The symbol is the bare letter, which needs
    // no escaping.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        if (rules.refvalue[letter].empty() && rules.refmeaning[letter].empty()) continue;
        out += "<row><symbol>";
        out += static_cast<char>(letter);
        out += "</symbol><value>";
        out += escapeProjectText(rules.refvalue[letter]);
        out += "</value><meaning>";
        out += escapeProjectText(rules.refmeaning[letter]);
        out += "</meaning></row>\n";
    }
    out += "</reflist>\n<refsused>";
    // Only letters can name a reference, and only letters are read back; any
    // other marked byte would break the markup, so it is left out.
    for (int c = 1; c < 256; ++c) {
        // Lowercase letters are written too; the reader folds them, so refsused['b'] > 0 comes
        // back as refsused['B'] = 1.
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letter && rules.refsused[c] > 0) out += static_cast<char>(c);
    }
    out += "</refsused>\n";
    writeTextElement(out, "others", rules.others);
    // Only a transcoded project carries the element: every other file keeps
    // the layout that every reader knows.
    if (project.transcode) out += "<transcode>1</transcode>\n";
    out += "</scanningrules>\n</parameters>\n<distributions>\n<distribution>\n";
    // Byte 0 and zero counts are left out; the reader zeroes the table before filling it, so
    // absent entries read back as 0.
    for (int c = 1; c < 256; ++c) {
        if (vocabulary.distribution[c] == 0) continue;
        // "<d><a>255</a><b>", 20 digits and the closing tags fit easily in 96 bytes.
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "<d><a>%d</a><b>%lld</b></d>\n", c,
                      static_cast<long long>(vocabulary.distribution[c]));
        out += buffer;
    }
    out += "</distribution>\n</distributions>\n<vocabularies>\n<vocabulary>\n";
    // The word list written is the keyword selection, not vocabulary.words.
    const KeywordSelection& selection = vocabulary.selection;
    for (std::size_t i = 0; i < selection.words.size(); ++i) {
        out += "<e><w>";
        out += escapeProjectText(selection.words[i]);
        out += "</w><f>";
        // A word with no matching frequency entry is written with frequency 0.
        long frequency = i < selection.frequencies.size() ? selection.frequencies[i] : 0;
        out += std::to_string(frequency);
        out += "</f></e>\n";
    }
    out += "</vocabulary>\n</vocabularies>\n</vrb>\n\n";
    return out;
}

}  // namespace

// Day of month is padded to two places with a space. For example, tm_mday 5 and tm_mon 2 start the
// text with " 5 March", followed by tm_year + 1900. An out-of-range month gives an empty name
// between two spaces.
std::string projectDateText(const std::tm& when) {
    const char* month = when.tm_mon >= 0 && when.tm_mon < 12 ? kMonths[when.tm_mon] : "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%2d %s %d", when.tm_mday, month, when.tm_year + 1900);
    return buffer;
}

// Every field is zero-padded to two digits: hour 9, minute 5, second 3 give "09:05:03".
std::string projectTimeText(const std::tm& when) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
    return buffer;
}

// Space, every control byte, quotes, '&', '<', '>' and every byte of 128 or more become decimal
// references. For example, "a b" becomes "a&#32;b" and byte 0xE9 becomes "&#233;". The output is
// printable ASCII with no blanks, so each element stays on its line.
std::string escapeProjectText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so bytes of 128 and above compare as 128 to 255 rather than as negative
        // values.
        auto v = static_cast<unsigned char>(ch);
        if (v <= 32 || v == '"' || v == '&' || v == '\'' || v == '<' || v == '>' || v >= 128) {
            char buffer[16];
            // The longest result, "&#255;", is 6 characters plus the terminator.
            std::snprintf(buffer, sizeof buffer, "&#%ld;", static_cast<long>(v));
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out;
}

// Takes the moment from stamp.now when set, otherwise the current local time through localtime_r.
// error and host go to replaceFile unchanged, and its result is returned.
bool WriteProjectFile(const std::filesystem::path& path, const Project& project,
                      const ProjectFileStamp& stamp, std::string* error, Host* host) {
    std::tm now{};
    if (stamp.now) {
        now = *stamp.now;
    } else {
        std::time_t t = std::time(nullptr);
        localtime_r(&t, &now);
    }
    const std::string text = projectFileText(project, stamp, now);

    return replaceFile(path, text, error, host);
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// Numbers longer than this are not numbers; bounding the look keeps a
// damaged file from costing time per stale re-read.
constexpr std::size_t kNumberLook = 64;

// Leading blanks, an optional sign and decimal digits; anything else ends the
// number, and no digits at all read as 0. Saturates at the int32 range.
int64_t parseDecimal(std::string_view text) {
    // Digits beyond the first 64 bytes are never looked at.
    text = text.substr(0, kNumberLook);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Accumulation stops once value reaches 2^40, far above the int32 range, so int64 cannot
        // overflow. Later digits are ignored, and the clamp below still saturates: "99999999999"
        // gives 2147483647.
        if (value < (int64_t{1} << 40)) value = value * 10 + (text[i] - '0');
    }
    // For example, "-12x" gives -12, while "+" alone or "abc" give 0.
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return value;
}

// The cast keeps the value unchanged, since parseDecimal already clamps to the int32 range.
int32_t parseInt(std::string_view text) {
    return static_cast<int32_t>(parseDecimal(text));
}

// The point size of a stored font, truncated to whole points; 8 when the
// text is not a usable size.
int parseFontSize(std::string_view text) {
    // With chars_format::fixed, "8.25" gives 8 and "1e3" reads only its leading "1". A leading
    // '+', a value below 1 such as "0.5", or a value above 1000 all give 8.
    text = text.substr(0, kNumberLook);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    double size = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), size, std::chars_format::fixed);
    (void)end;
    if (ec != std::errc() || !std::isfinite(size) || size < 1 || size > 1000) return 8;
    return static_cast<int>(size);
}

// A header line as it may be shown: a damaged file can hold anything there,
// megabytes of it or terminal escapes.
std::string printableLine(std::string_view line) {
    // Shows at most 200 bytes. Bytes below 32 or from 127 up appear as "\xNN" (a tab becomes
    // "\x09"), and "..." marks a longer line.
    constexpr std::size_t kShown = 200;
    std::string out;
    for (std::size_t i = 0; i < line.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 32 || c >= 127) {
            char buffer[8];
            // "\xFF" is 4 characters plus the terminator.
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (line.size() > kShown) out += "...";
    return out;
}

// Counts the messages the reader shows on the way.
class CountingHost : public Host {
  public:
    // Passes every call through to the wrapped host and counts only showMessage calls, which is
    // how missing elements reported by TagReader turn the result into ReadWithWarnings.
    explicit CountingHost(Host& host) : host_(host) {}
    void showMessage(const std::string& text) override {
        ++messages;
        host_.showMessage(text);
    }
    bool askYesNo(const std::string& text, const std::string& caption) override {
        return host_.askYesNo(text, caption);
    }
    void progress(const std::string& label, int gauge) override { host_.progress(label, gauge); }
    void yield() override { host_.yield(); }
    void busy(bool on) override { host_.busy(on); }
    void setStatus(int field, const std::string& text) override { host_.setStatus(field, text); }
    int messages = 0;

  private:
    Host& host_;
};

}  // namespace

// Loads the whole file into memory under kProjectFileLimit and splits it into lines. After the
// header checks, each value is assigned to the record as soon as it is read.
ReadProjectStatus ReadProjectFile(const std::filesystem::path& path, Project& project,
                                  Host& outerHost) {
    std::string data;
    const ReadFileStatus read = readWholeFile(path, kProjectFileLimit, data);
    if (read != ReadFileStatus::Read) {
        // A missing file is the front end's to report; anything else is said here.
        if (read != ReadFileStatus::NotOpened) {
            // Only failures other than NotOpened get a message here; the result is NotOpened
            // either way.
            outerHost.showMessage("Cannot read " + path.string() + ": " + readFileStatusText(read));
        }
        return ReadProjectStatus::NotOpened;
    }
    // Counting starts here, after the file has been loaded.
    CountingHost host(outerHost);

    const std::vector<std::string_view> lines = splitLines(data);
    TagReader in(lines, host);

    // Header: nothing in the record changes until it has been accepted.
    std::string_view line;
    if (!in.readLine(line) || line != kXmlDeclaration) {
        host.showMessage(printableLine(line));
        return ReadProjectStatus::Refused;
    }
    // Unlike the declaration line, the doctype line is compared ignoring case.
    if (!in.readLine(line) || !equalsNoCase(line, "<!doctype vrb [")) {
        host.showMessage(printableLine(line));
        return ReadProjectStatus::Refused;
    }
    // Skips the declarations unchecked. Without a "]>" line this consumes all input, and the root
    // check below then fails as Refused.
    while (in.readLine(line) && line != "]>") {
    }
    if (!in.readLine(line) || line != kRootLine) return ReadProjectStatus::Refused;
    in.beginTags();
    in.nextTag();
    // Up to the project tag nothing in the record has been changed, so a Refused result leaves it
    // untouched.
    if (in.tag() != "parameters") return ReadProjectStatus::Refused;
    in.nextTag();
    if (in.tag() != "project") return ReadProjectStatus::Refused;
    in.nextTag();

    ScanningRules& rules = project.rules;
    Vocabulary& vocabulary = project.vocabulary;

    project.title = in.element("title", "/title");
    project.date = in.element("date", "/date");
    project.time = in.element("time", "/time");
    project.os = in.element("os", "/os");
    // The count is implied by the list that follows.
    in.element("filecount", "/filecount");

    // The file list is replaced only when a filelist element is present; otherwise the previous
    // list stays.
    if (in.tag() == "filelist") {
        project.files.clear();
        in.nextTag();
        while (in.tag() == "filepath") project.files.push_back(in.element("filepath", "/filepath"));
        in.pass("/filelist");
    }

    // Damaged numbers read as 0 or saturate at the int32 limits through parseInt.
    vocabulary.totallinecount = parseInt(in.element("totallinecount", "/totallinecount"));
    vocabulary.totalline = parseInt(in.element("totalline", "/totalline"));
    vocabulary.wordcount = parseInt(in.element("wordcount", "/wordcount"));
    vocabulary.vocabcount = parseInt(in.element("vocabcount", "/vocabcount"));
    vocabulary.maxwordwidth = parseInt(in.element("maxwordwidth", "/maxwordwidth"));
    vocabulary.maxdigits = parseInt(in.element("maxdigits", "/maxdigits"));
    project.rcount = parseInt(in.element("rcount", "/rcount"));
    in.pass("/project");
    in.pass("scanningrules");

    // The font fields are assigned only after all eight elements are read. The encoding is derived
    // from charset through codePageForCharset, and size falls back to 8 when unusable.
    if (in.tag() == "msfont") {
        in.nextTag();
        int charset = parseInt(in.element("charset", "/charset"));
        in.element("bold", "/bold");
        in.element("italic", "/italic");
        std::string name = in.element("name", "/name");
        int size = parseFontSize(in.element("size", "/size"));
        in.element("strikethru", "/strikethru");
        in.element("underline", "/underline");
        in.element("weight", "/weight");
        rules.charset = charset;
        rules.fontname = name;
        rules.fontencoding = codePageForCharset(charset);
        rules.fontsize = size;
        rules.fontbold = false;
        rules.fontitalic = false;
        rules.fontunderline = false;
        in.pass("/msfont");
    }

    rules.buildvocab = in.element("buildvocabcheck", "/buildvocabcheck") == "1";
    rules.mergecapitals = in.element("capitaloption", "/capitaloption") == "merge";
    rules.map = in.element("map", "/map");
    rules.alphabet = in.element("alphabet", "/alphabet");

    // Groups may repeat and are concatenated, each followed by codings. A "capless" group adds the
    // same text to both capital and smaller, whereas the writer emits one capital/smaller group.
    rules.capital.clear();
    rules.smaller.clear();
    rules.codings.clear();
    while (in.tag() == "capital" || in.tag() == "capless") {
        if (in.tag() == "capital") {
            rules.capital += in.element("capital", "/capital");
            rules.smaller += in.element("smaller", "/smaller");
        } else {
            const std::string& both = in.element("capless", "/capless");
            rules.capital += both;
            rules.smaller += both;
        }
        rules.codings += in.element("codings", "/codings");
    }

    // hint is optional and never written. It defaults to " ", and a stored hint gets a space
    // appended.
    rules.hint = " ";
    if (in.tag() == "hint") rules.hint = in.element("hint", "/hint") + " ";

    rules.references = in.element("referoption", "/referoption") == "type1";
    rules.refbegin = in.element("begin", "/begin");
    rules.refend = in.element("end", "/end");
    rules.eol = in.element("eol", "/eol");
    // Keeps eol non-empty, matching the writer.
    if (rules.eol.empty()) rules.eol = " ";
    rules.join = in.element("join", "/join");
    rules.endhyphen = in.element("endhyphen", "/endhyphen");
    rules.sentence = in.element("sentence", "/sentence");
    rules.rmkey = in.element("rmkey", "/rmkey");
    rules.rmcontext = in.element("rmcontext", "/rmcontext");
    rules.comments = !rules.rmcontext.empty();
    rules.begincomment = in.element("begincomment", "/begincomment");
    rules.endcomment = in.element("endcomment", "/endcomment");

    // Rows read below overwrite only the letters they name.
    resetReferenceTable(rules);
    if (in.tag() == "reflist") {
        in.nextTag();
        while (in.tag() == "row") {
            in.nextTag();
            std::string symbol = in.element("symbol", "/symbol");
            std::string value = in.element("value", "/value");
            std::string meaning = in.element("meaning", "/meaning");
            // Only 'A' to 'Z' name reference letters; other rows are dropped.
            if (!symbol.empty() && symbol[0] >= 'A' && symbol[0] <= 'Z') {
                // Only the first character of symbol counts: "Bx" sets the entries at index 'B',
                // and rows not starting with A to Z are dropped.
                auto index = static_cast<unsigned char>(symbol[0]);
                rules.refvalue[index] = std::move(value);
                rules.refmeaning[index] = std::move(meaning);
            }
            in.pass("/row");
        }
        in.pass("/reflist");
    }

    const std::string used = in.element("refsused", "/refsused");
    // The read-back marks are 1, whatever counts were written. Lowercase letters fold to
    // uppercase, so "aB" marks 'A' and 'B'; any other character is ignored.
    rules.refsused.fill(0);
    for (char c : used) {
        if (c >= 'A' && c <= 'Z') rules.refsused[static_cast<unsigned char>(c)] = 1;
        if (c >= 'a' && c <= 'z') rules.refsused[static_cast<unsigned char>(c - 'a' + 'A')] = 1;
    }

    rules.others = in.element("others", "/others");
    // The optional element is consumed only when present, because of the short-circuit; it sets
    // transcode only when its text is exactly "1".
    project.transcode = in.tag() == "transcode" && in.element("transcode", "/transcode") == "1";
    in.pass("/scanningrules");
    in.pass("/parameters");
    in.pass("distributions");

    // The table and firstLetters are cleared only when a distribution element exists; otherwise
    // the old values stay.
    if (in.tag() == "distribution") {
        vocabulary.distribution.fill(0);
        vocabulary.firstLetters.fill(false);
        in.nextTag();
        while (in.tag() == "d") {
            in.nextTag();
            int64_t a = parseDecimal(in.element("a", "/a"));
            int64_t b = parseDecimal(in.element("b", "/b"));
            // The table has one entry per byte value; others are ignored.
            if (a >= 0 && a <= 255) vocabulary.distribution[static_cast<std::size_t>(a)] = b;
            in.pass("/d");
        }
    }
    in.pass("/distribution");
    in.pass("/distributions");
    in.pass("vocabularies");

    // All the parallel lists are cleared and rebuilt in step, one push to each per entry.
    if (in.tag() == "vocabulary") {
        vocabulary.words.clear();
        vocabulary.frequencies.clear();
        vocabulary.positions.clear();
        vocabulary.selected.clear();
        vocabulary.selection.clear();
        // One entry a line: the stated count, but never more than the lines
        // there are, sizes the lists once.
        const auto expected = static_cast<std::size_t>(
            std::clamp<int64_t>(vocabulary.vocabcount, 0, static_cast<int64_t>(lines.size())));
        // The reservation is bounded by the clamp: a stated vocabcount of 1000000 in a 5000-line
        // file reserves 5000, and a negative count reserves 0.
        vocabulary.words.reserve(expected);
        vocabulary.frequencies.reserve(expected);
        vocabulary.positions.reserve(expected);
        vocabulary.selected.reserve(expected);
        vocabulary.selection.words.reserve(expected);
        vocabulary.selection.frequencies.reserve(expected);
        vocabulary.selection.positions.reserve(expected);
        in.nextTag();
        int32_t i = 0;
        while (in.tag() == "e") {
            std::string word;
            int32_t frequency = 0;
            std::string_view wordText, frequencyText;
            // When takeEntryLine yields both texts they are used directly; otherwise the entry is
            // read tag by tag.
            if (in.takeEntryLine(wordText, frequencyText)) {
                word.assign(wordText);
                frequency = parseInt(frequencyText);
            } else {
                in.nextTag();
                word = in.element("w", "/w");
                frequency = parseInt(in.element("f", "/f"));
                in.pass("/e");
            }
            vocabulary.words.push_back(word);
            vocabulary.frequencies.push_back(frequency);
            // i is the entry's stored order, recorded alike in positions and selection.positions,
            // and every stored word is marked selected.
            vocabulary.positions.push_back(i);
            vocabulary.selected.push_back(1);
            vocabulary.selection.words.push_back(std::move(word));
            vocabulary.selection.frequencies.push_back(frequency);
            vocabulary.selection.positions.push_back(i);
            ++i;
        }
        // Set only when a vocabulary element was read.
        vocabulary.built = true;
        vocabulary.truncated = false;
    }
    in.pass("/vocabulary");
    in.pass("/vocabularies");

    // Anything but "/vrb" at the end gives Damaged with a message; every field already read keeps
    // its new value.
    if (in.tag() != "/vrb") {
        host.showMessage("Bad datafile at line " + std::to_string(in.lineCount()) + ". Found " +
                         std::string(in.tag()) + " unexpectedly.");
        return ReadProjectStatus::Damaged;
    }
    // Success only if no message at all went through the counting host during the read.
    return host.messages == 0 ? ReadProjectStatus::Success : ReadProjectStatus::ReadWithWarnings;
}

}  // namespace vrb
