// Command-line arguments: each command declares its flags and how many
// positional arguments it takes; the parser checks them and collects the
// values. Flags common to every command (--option, --alphabets, --help) are
// added by the parser itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vrb::cli {

struct FlagSpec {
    const char* name;  // "--title", "-o"
    int values;        // values that follow the flag (0, 1 or 2)
};

struct CommandSpec {
    const char* name;   // "new"
    const char* usage;  // the synopsis line after "vrb "
    const char* help;   // what the command does and its flags
    std::vector<FlagSpec> flags;
    int minPositional = 0;
    int maxPositional = 0;  // -1: any number
};

class Arguments {
  public:
    std::vector<std::string> positional;
    // Flags in command-line order with their values.
    std::vector<std::pair<std::string, std::vector<std::string>>> flags;
    bool help = false;

    bool has(const std::string& flag) const;
    // The first value of the last occurrence of flag, or fallback.
    std::string value(const std::string& flag, const std::string& fallback = "") const;
    // The values of the last occurrence of flag (empty when absent).
    std::vector<std::string> values(const std::string& flag) const;
    // The first values of every occurrence of flag, in order.
    std::vector<std::string> all(const std::string& flag) const;
};

// The flags every command takes: "--option Name=Value" (repeatable),
// "--alphabets FILE.dat", "--help" / "-h".
const std::vector<FlagSpec>& commonFlags();

// Parses args (after the command name) against spec. "--" ends the flags.
// Returns false with error set on a usage error. With --help anywhere the
// result is true and help is set; nothing else is checked.
bool parseArguments(const CommandSpec& spec, const std::vector<std::string>& args, Arguments& out,
                    std::string& error);

}  // namespace vrb::cli
