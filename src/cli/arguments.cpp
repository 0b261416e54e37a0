/*
 * Parses a command's argument list against its CommandSpec into an Arguments record and answers
 * lookups on it. parseArguments first looks for "--help" or "-h" before any "--" and, if found,
 * returns at once with only help set. Otherwise it walks the list: plain words, a lone "-" and
 * everything after "--" become positional; each flag is resolved against the command's flags, then
 * commonFlags, and takes its declared number of values. has and all scan flags in order; values
 * and value use the last occurrence.
 */
#include "arguments.h"

namespace vrb::cli {

bool Arguments::has(const std::string& flag) const {
    for (const auto& f : flags)
        if (f.first == flag) return true;
    return false;
}

std::string Arguments::value(const std::string& flag, const std::string& fallback) const {
    const std::vector<std::string> v = values(flag);
    return v.empty() ? fallback : v.front();
}

std::vector<std::string> Arguments::values(const std::string& flag) const {
    // Scanning from the end makes the last occurrence win: "--title A --title B" gives B.
    for (auto it = flags.rbegin(); it != flags.rend(); ++it)
        if (it->first == flag) return it->second;
    return {};
}

std::vector<std::string> Arguments::all(const std::string& flag) const {
    std::vector<std::string> out;
    for (const auto& f : flags)
        if (f.first == flag && !f.second.empty()) out.push_back(f.second.front());
    return out;
}

const std::vector<FlagSpec>& commonFlags() {
    static const std::vector<FlagSpec> flags = {{"--option", 1}, {"--alphabets", 1}};
    return flags;
}

namespace {

const FlagSpec* findFlag(const CommandSpec& spec, const std::string& name) {
    for (const FlagSpec& f : spec.flags)
        if (name == f.name) return &f;
    for (const FlagSpec& f : commonFlags())
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

bool parseArguments(const CommandSpec& spec, const std::vector<std::string>& args, Arguments& out,
                    std::string& error) {
    out = Arguments{};
    // This scan stops at "--", so a "--help" after it stays a positional argument.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            out.help = true;
            return true;
        }
    }
    bool flagsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!flagsEnded && a == "--") {
            flagsEnded = true;
            continue;
        }
        if (flagsEnded || a.size() < 2 || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        std::string name = a;
        std::vector<std::string> inlineValue;
        // "--flag=value" for flags of one value.
        if (a.rfind("--", 0) == 0) {
            const std::size_t eq = a.find('=');
            if (eq != std::string::npos) {
                name = a.substr(0, eq);
                inlineValue.push_back(a.substr(eq + 1));
            }
        }
        const FlagSpec* flag = findFlag(spec, name);
        if (flag == nullptr) {
            error = "unknown option '" + name + "'";
            return false;
        }
        std::vector<std::string> values = inlineValue;
        if (!inlineValue.empty() && flag->values != 1) {
            error = "option '" + name + "' takes " +
                    (flag->values == 0 ? std::string("no value") : "two values");
            return false;
        }
        // Following words are taken as values whatever they look like: "-o --title" gives -o the
        // value "--title". An inline value already counts as the one value.
        while (static_cast<int>(values.size()) < flag->values) {
            if (++i >= args.size()) {
                error = "option '" + name + "' needs " +
                        (flag->values == 1 ? std::string("a value") : "two values");
                return false;
            }
            values.push_back(args[i]);
        }
        out.flags.emplace_back(name, std::move(values));
    }
    const int n = static_cast<int>(out.positional.size());
    if (n < spec.minPositional) {
        error = "missing arguments";
        return false;
    }
    // The error names the first surplus word: with maxPositional 1 and positionals a b c, it
    // reports 'b'.
    if (spec.maxPositional >= 0 && n > spec.maxPositional) {
        error = "unexpected argument '" +
                out.positional[static_cast<std::size_t>(spec.maxPositional)] + "'";
        return false;
    }
    return true;
}

}  // namespace vrb::cli
