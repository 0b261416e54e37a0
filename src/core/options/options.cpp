/*
 * Moves the thirteen options between an Options value and a string-keyed store, and keeps that
 * store as an INI file whose lines survive a rewrite. loadOptions and saveOptions spell each key
 * themselves and go through them in table order, parsing booleans and Context with parseLong and
 * falling back to the Options member defaults. The IniOptionStore constructor splits the file into
 * Line records tagged with group and entry name. read and write search those records from the end,
 * write edits or inserts text and marks the store dirty, and flush writes every record back.
 * defaultOptionsFile and prepareOptionsFile choose the file and seed it from the legacy one before
 * a store is built on it.
 */
#include "options/options.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "file_replace.h"

namespace vrb {

namespace {

// loadOptions and saveOptions do not read this table: they spell the keys themselves and take
// defaults from Options, so a change here must be made there too.
constexpr std::array<OptionSpec, 13> kSpecs{{
    {"Kdot", "/options/Kdot", OptionType::Bool, "0", "Replace Keyword by K. in Context"},
    {"Bold", "/options/Bold", OptionType::Bool, "0", "Bold Keys in Context and in Headings"},
    {"Let", "/options/Let", OptionType::Bool, "0", "Let code2 letters match their code1 partner"},
    {"Repeated", "/options/Repeated", OptionType::Bool, "0",
     "Repeated Keys give repeated citations in a LINE concordance"},
    {"Whole", "/options/Whole", OptionType::Bool, "1",
     "Use whole words at the edges of a KWIC concordance"},
    {"Context", "/options/Context", OptionType::Int, "60",
     "Bytes of context in a KWIC concordance"},
    {"RefSep", "/options/RefSep", OptionType::String, ",",
     "Use this as the reference separator in an Index concordance"},
    {"OccFreq", "/options/OccFreq", OptionType::Bool, "0", "Occurrence Frequencies"},
    {"CitRefs", "/options/CitRefs", OptionType::Bool, "1", "with Citations and References"},
    {"LeadingZero", "/options/LeadingZero", OptionType::Bool, "0",
     "Add leading zero to line numbers"},
    {"SepWordlist", "/options/SepWordlist", OptionType::String, ", ",
     "Separates items in the packed layout method of the word list command"},
    {"WordlistWidth", "/options/WordlistWidth", OptionType::String, "80",
     "Width of wordlist in bytes"},
    {"Transcode", "/options/Transcode", OptionType::Bool, "0",
     "Transcode UTF-8 and UTF-16 texts into the project's code page"},
}};

// A whole text that is a decimal number (leading blanks and a sign allowed),
// as the toolkit's configuration reads numbers.
std::optional<long> parseLong(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // errno is cleared because strtol only sets it on overflow; *end must be the terminator, so
    // "12a" and "12 " fail, while " -3" gives -3.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

bool readBool(const OptionStore& store, const char* key, bool fallback) {
    std::optional<std::string> text = store.read(key);
    if (!text) return fallback;
    std::optional<long> number = parseLong(*text);
    if (!number) return fallback;
    // Only exactly 1 is true: "2" and "-1" read false, while a non-number keeps the fallback.
    return *number == 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::span<const OptionSpec> optionSpecs() {
    return kSpecs;
}

int wordlistWidthValue(const std::string& text) {
    std::optional<long> number = parseLong(text);
    // The INT_MAX test matters where long is wider than int; "0" and "abc" give 80, "120" gives
    // 120.
    if (!number || *number < 1 || *number > INT_MAX) return 80;
    return static_cast<int>(*number);
}

Options loadOptions(const OptionStore& store) {
    Options o;
    o.kdot = readBool(store, "/options/Kdot", o.kdot);
    o.bold = readBool(store, "/options/Bold", o.bold);
    o.let = readBool(store, "/options/Let", o.let);
    o.repeated = readBool(store, "/options/Repeated", o.repeated);
    o.whole = readBool(store, "/options/Whole", o.whole);
    if (std::optional<std::string> text = store.read("/options/Context")) {
        if (std::optional<long> number = parseLong(*text)) {
            // Clamped before narrowing to int: "-5" gives 0, "250" gives 100, and a non-number
            // leaves 60.
            o.context = static_cast<int>(*number < 0 ? 0 : *number > 100 ? 100 : *number);
        }
    }
    // String options are taken unparsed, whatever text is stored; only a missing key gives the
    // default.
    o.refSep = store.read("/options/RefSep").value_or(o.refSep);
    o.occFreq = readBool(store, "/options/OccFreq", o.occFreq);
    o.citRefs = readBool(store, "/options/CitRefs", o.citRefs);
    o.leadingZero = readBool(store, "/options/LeadingZero", o.leadingZero);
    o.sepWordlist = store.read("/options/SepWordlist").value_or(o.sepWordlist);
    o.wordlistWidth = store.read("/options/WordlistWidth").value_or(o.wordlistWidth);
    o.transcode = readBool(store, "/options/Transcode", o.transcode);
    return o;
}

bool saveOptions(OptionStore& store, const Options& o) {
    // "1" and "0" are the exact forms readBool turns back into true and false.
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    store.write("/options/Kdot", flag(o.kdot));
    store.write("/options/Bold", flag(o.bold));
    store.write("/options/Let", flag(o.let));
    store.write("/options/Repeated", flag(o.repeated));
    store.write("/options/Whole", flag(o.whole));
    store.write("/options/Context", std::to_string(o.context));
    store.write("/options/RefSep", o.refSep);
    store.write("/options/OccFreq", flag(o.occFreq));
    store.write("/options/CitRefs", flag(o.citRefs));
    store.write("/options/LeadingZero", flag(o.leadingZero));
    store.write("/options/SepWordlist", o.sepWordlist);
    store.write("/options/WordlistWidth", o.wordlistWidth);
    store.write("/options/Transcode", flag(o.transcode));
    // Nothing reaches the file before flush, and its result is the only failure this function
    // reports.
    return store.flush();
}

namespace {

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".");
}

const char* configFileOverride() {
    const char* file = std::getenv("VRB_CONFIG_FILE");
    return file && *file ? file : nullptr;
}

}  // namespace

std::filesystem::path defaultOptionsFile() {
    if (const char* file = configFileOverride()) return file;
    // The base directory rules: a relative $XDG_CONFIG_HOME is to be ignored.
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        base = homeFolder() / ".config";
    }
    return base / "verbarium" / "verbarium.conf";
}

std::filesystem::path legacyOptionsFile() {
    return homeFolder() / ".vrb409";
}

std::filesystem::path prepareOptionsFile() {
    const std::filesystem::path file = defaultOptionsFile();
    // An override file is never seeded from the legacy one.
    if (configFileOverride()) return file;
    std::error_code ec;
    // A dangling link or anything else already there is the user's: keep it.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        return file;
    }
    std::string data;
    if (readWholeFile(legacyOptionsFile(), kSmallFileLimit, data) != ReadFileStatus::Read) {
        return file;
    }
    // When the folder cannot be made the copy is skipped; the store then finds no file and serves
    // defaults.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!ec) replaceFile(file, data);
    return file;
}

std::string escapeIniValue(const std::string& value) {
    if (value.empty()) return value;
    char first = value[0];
    // Only the first character decides quoting, because read skips blanks after '=' and
    // unescapeIniValue strips a leading quote; a value starting with either would otherwise lose
    // it.
    bool quote = first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' ||
                 first == '\r' || first == '"';
    std::string out;
    if (quote) out += '"';
    for (char c : value) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                // Unquoted text keeps a bare quote, since unescapeIniValue keeps quotes in
                // unquoted text; so a"b is written as it stands.
                out += quote ? "\\\"" : "\"";
                break;
            default:
                out += c;
        }
    }
    if (quote) out += '"';
    return out;
}

std::string unescapeIniValue(const std::string& text) {
    std::string out;
    if (text.empty()) return out;
    std::size_t i = 0;
    const bool quoted = text[0] == '"';
    if (quoted) ++i;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            if (++i == text.size()) break;  // a trailing backslash is dropped
            switch (text[i]) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                default:
                    break;  // unknown escapes vanish, as the toolkit has it
            }
        } else if (c != '"' || !quoted) {
            out += c;
        }
        // else: a quote inside a quoted value, or its closing quote: dropped
    }
    return out;
}

IniOptionStore::IniOptionStore(std::filesystem::path path) : path_(std::move(path)) {
    // A device, a folder or a huge file is no option file: the defaults serve.
    std::string data;
    if (readWholeFile(path_, kSmallFileLimit, data) != ReadFileStatus::Read) return;
    std::string group;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string text = data.substr(start, end - start);
        // start steps past the '\n'; a last line without one ends the loop because start then
        // exceeds the size.
        start = end + 1;
        // One trailing CR is dropped, so CR LF files read correctly but are written back with LF
        // endings.
        if (!text.empty() && text.back() == '\r') text.pop_back();

        // Every line is kept, comments and blanks included, so flush reproduces the file apart
        // from edited or added entries.
        Line line{text, group, "", false};
        std::size_t i = 0;
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size() || text[i] == ';' || text[i] == '#') {
            // blank line or comment
        } else if (text[i] == '[') {
            std::size_t close = text.find(']', i + 1);
            // A header without ']' takes the rest of the line as its name, and blanks inside the
            // brackets stay in it, so "[ options ]" is another group.
            group = text.substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1);
            line.group = group;
            line.header = true;
        } else if (std::size_t equals = text.find('=', i); equals != std::string::npos) {
            std::size_t nameEnd = equals;
            while (nameEnd > i && isBlank(text[nameEnd - 1])) --nameEnd;
            line.name = text.substr(i, nameEnd - i);
        }
        lines_.push_back(std::move(line));
    }
}

std::pair<std::string, std::string> IniOptionStore::splitKey(const std::string& key) {
    std::string path = key;
    // Only one leading slash goes and the split is at the last slash: "/a/b/c" gives ("a/b", "c"),
    // "Kdot" gives ("", "Kdot").
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::optional<std::string> IniOptionStore::read(const std::string& key) const {
    auto [group, name] = splitKey(key);
    // The last of repeated entries wins.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->group != group || it->name != name || name.empty()) continue;
        std::size_t equals = it->text.find('=');
        // A matched line has a name, so it has an '='; blanks after it are skipped, trailing
        // blanks are kept.
        std::size_t i = equals + 1;
        while (i < it->text.size() && isBlank(it->text[i])) ++i;
        return unescapeIniValue(it->text.substr(i));
    }
    return std::nullopt;
}

void IniOptionStore::write(const std::string& key, const std::string& value) {
    auto [group, name] = splitKey(key);
    std::string text = name + "=" + escapeIniValue(value);
    // Set even when the value is unchanged, so every saveOptions rewrites the file.
    dirty_ = true;
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        // The last matching entry is the one read returns, so only it is updated; earlier
        // duplicates stay as they were.
        if (it->group == group && it->name == name) {
            it->text = text;
            return;
        }
    }
    // A new entry goes after the last entry (or the header) of its group.
    std::size_t insertAt = lines_.size();
    bool found = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].group != group) continue;
        // Comment and blank lines are passed over, so comments below a group's last entry end up
        // below the new one.
        if (lines_[i].header || !lines_[i].name.empty()) {
            insertAt = i + 1;
            found = true;
        }
    }
    // A missing group is appended with its header at the end of the file; a missing entry of group
    // "" also goes at the very end.
    if (!found && !group.empty()) {
        lines_.push_back(Line{"[" + group + "]", group, "", true});
        insertAt = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{text, group, name, false});
}

bool IniOptionStore::flush() {
    // Nothing is written when no write happened since loading or since the last successful flush.
    if (!dirty_) return true;
    std::string data;
    for (const Line& line : lines_) {
        data += line.text;
        data += '\n';
    }
    // The first save makes the folder (~/.config/verbarium) when it is missing.
    if (path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    // dirty_ stays set on failure, so a later flush tries again.
    if (!replaceFile(path_, data)) return false;
    dirty_ = false;
    return true;
}

}  // namespace vrb
