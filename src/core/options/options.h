// The options of the word list and concordance commands, their
// defaults, and the store that keeps them between runs.
//
// The store is an INI file in the form the toolkit's file configuration
// keeps for the application name "vrb409", with the group "[options]" and
// lines "Name=Value": $XDG_CONFIG_HOME/verbarium/verbarium.conf (by default
// ~/.config/verbarium/verbarium.conf). Older versions kept it as ~/.vrb409;
// that file is carried over once and left in place. The desktop program and
// the command line read and write the same file. Setting the environment
// variable VRB_CONFIG_FILE to a path makes both use that file instead.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vrb {

// The current option values. Callers get them as a value; nothing in the
// core reads the store behind their back.
struct Options {
    bool kdot = false;         // "Replace Keyword by K. in Context"
    bool bold = false;         // "Bold Keys in Context and in Headings"
    bool let = false;          // "Let code2 letters match their code1 partner"
    bool repeated = false;     // "Repeated Keys give repeated citations in a LINE concordance"
    bool whole = true;         // "Use whole words at the edges of a KWIC concordance"
    int context = 60;          // "Bytes of context in a KWIC concordance", 0..100
    std::string refSep = ",";  // "Use this as the reference separator in an Index concordance"
    bool occFreq = false;      // "Occurrence Frequencies"
    bool citRefs = true;       // "with Citations and References"
    bool leadingZero = false;  // "Add leading zero to line numbers"
    std::string sepWordlist = ", ";    // separator of the packed word list layout
    std::string wordlistWidth = "80";  // "Width of wordlist in bytes", as typed
    // "Transcode UTF-8 and UTF-16 texts into the project's code page"; off,
    // a UTF-8 or UTF-16 character keeps only its low eight bits.
    bool transcode = false;

    bool operator==(const Options&) const = default;
};

enum class OptionType { Bool, Int, String };

struct OptionSpec {
    const char* name;  // "Kdot"; the store key is "/options/" + name
    const char* key;   // "/options/Kdot"
    OptionType type;
    const char* defaultValue;  // as stored: "0", "1", "60", ",", ", ", "80"
    const char* label;         // the label in the Options window
};

// The thirteen options in table order (the order of reading and writing).
std::span<const OptionSpec> optionSpecs();

// The width of the word list: the number in text, or 80 when the text is not
// a decimal number of at least 1.
int wordlistWidthValue(const std::string& text);

// Where options are kept: string values by key ("/options/Kdot").
class OptionStore {
  public:
    virtual ~OptionStore() = default;
    virtual std::optional<std::string> read(const std::string& key) const = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
    // Makes the written values permanent; false when that failed.
    virtual bool flush() = 0;
};

// Reads every option in table order, each with its default when missing.
// A boolean is true exactly when the stored number is 1 (so 2 reads false);
// Context takes its default when not a number and is kept within 0..100.
Options loadOptions(const OptionStore& store);

// Writes all thirteen values in table order (booleans as 0 and 1, Context as a
// number, the rest as strings) and flushes the store.
bool saveOptions(OptionStore& store, const Options& options);

// The options file: VRB_CONFIG_FILE when set and not empty, else
// "verbarium/verbarium.conf" in $XDG_CONFIG_HOME when that is an absolute
// path, else in ".config" of the home folder ($HOME).
std::filesystem::path defaultOptionsFile();

// The options file of older versions: ".vrb409" in the home folder.
std::filesystem::path legacyOptionsFile();

// The options file, ready to be read: when it is the default one and does
// not exist yet while the legacy file does, the legacy file is copied there
// first (its folder made as needed). The legacy file is never changed or
// removed, and once the new file exists it is not read again. A copy that
// fails leaves the defaults to serve; the path is returned all the same.
std::filesystem::path prepareOptionsFile();

// An INI file in the form the toolkit's file configuration writes: "[group]"
// lines, "Name=Value" entries, values with a leading blank or quote written
// in double quotes, and backslash escapes for \n \r \t \\ and \" inside them.
// Lines this class does not understand, and other groups and entries, are
// kept as they were when the file is written back.
class IniOptionStore : public OptionStore {
  public:
    // Loads path when it exists; a missing file is an empty store.
    explicit IniOptionStore(std::filesystem::path path);

    std::optional<std::string> read(const std::string& key) const override;
    void write(const std::string& key, const std::string& value) override;
    // Writes the whole file (to a temporary beside it, then renamed), making
    // its folder first when it is missing.
    bool flush() override;

    const std::filesystem::path& path() const { return path_; }

  private:
    struct Line {
        std::string text;     // the line as in the file
        std::string group;    // the group it belongs to ("" before any)
        std::string name;     // entry name, empty when not an entry
        bool header = false;  // the "[group]" line itself
    };
    // "/options/Kdot" -> ("options", "Kdot").
    static std::pair<std::string, std::string> splitKey(const std::string& key);

    std::filesystem::path path_;
    std::vector<Line> lines_;
    bool dirty_ = false;
};

// The value escaping of the toolkit's file configuration.
std::string escapeIniValue(const std::string& value);
std::string unescapeIniValue(const std::string& text);

}  // namespace vrb
