// Commands on alphabets and the alphabet library: alphabets, alphabet show,
// check, explain, export and import. They use the alphabet editor's model,
// so a check here says what the desktop editor's OK says.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pages/alphabet_editor_model.h"
#include "alphabet/alphabet_file.h"
#include "commands.h"
#include "file_replace.h"

namespace vrb::cli {

namespace {

// Looks the name up in the session's alphabet library. On no match it prints the reason to stderr
// itself, so a caller only has to return kExitFailed when it gets nullptr.
const Alphabet* findAlphabet(Session& session, const std::string& name) {
    const Alphabet* a = session.bench().alphabets().find(name);
    if (a == nullptr) std::fprintf(stderr, "vrb: no alphabet named %s in the library\n", name.c_str());
    return a;
}

// Prints one line per library alphabet, name and hint separated by a tab, in the order alphabets()
// gives them. The final status still goes through exitStatus, with ok passed as true.
int runAlphabets(const Arguments&, Session& session) {
    for (const Alphabet& a : session.bench().alphabets().alphabets()) {
        std::printf("%s\t%s\n", a.name.c_str(), a.hint.c_str());
    }
    return exitStatus(session, true);
}

// The rows of "check": three positional rows, or the three lines of --rows FILE.
bool rowsFromArguments(const Arguments& args, Alphabet& a, std::string& error) {
    // The name is set before either branch, so the check sees --name, or kDefaultEditorName,
    // whichever way the rows arrive.
    a.name = args.value("--name", kDefaultEditorName);
    if (args.has("--rows")) {
        // Three rows are short: a device, a pipe or a huge file is refused.
        std::string text;
        const ReadFileStatus read = readWholeFile(args.value("--rows"), kSmallFileLimit, text);
        if (read != ReadFileStatus::Read) {
            error = "cannot read " + args.value("--rows") + ": " + readFileStatusText(read);
            return false;
        }
        // A file shorter than three lines leaves the rows it does not reach as the caller passed
        // them in. For the fresh Alphabet from "check", that means empty, and the editor check
        // then decides whether that passes.
        std::istringstream in(text);
        std::getline(in, a.capital);
        std::getline(in, a.smaller);
        std::getline(in, a.codings);
        // Strips one trailing carriage return per row, so a file saved with CRLF line ends gives
        // the same rows as one with LF.
        for (std::string* row : {&a.capital, &a.smaller, &a.codings}) {
            if (!row->empty() && row->back() == '\r') row->pop_back();
        }
        return true;
    }
    // positional[0] is the word "check" itself, so three rows make four positionals. For example,
    // "alphabet check ABC abc 123" has size 4.
    if (args.positional.size() != 4) {
        error = "check takes CAPITAL SMALL CODES, or --rows FILE";
        return false;
    }
    a.capital = args.positional[1];
    a.smaller = args.positional[2];
    a.codings = args.positional[3];
    return true;
}

// Dispatches on the first positional word. Each branch also checks its own argument count, so a
// known word with the wrong count falls through to the usage error at the end instead of failing
// inside the branch.
int runAlphabet(const Arguments& args, Session& session) {
    const std::string& what = args.positional[0];
    AlphabetSet& set = session.bench().alphabets();
    if (what == "show" && args.positional.size() == 2) {
        const Alphabet* a = findAlphabet(session, args.positional[1]);
        if (a == nullptr) return kExitFailed;
        // The editor model is filled from the library alphabet only to get the per-row counters
        // that the editor shows beside each row; the rows printed are the alphabet's own.
        AlphabetEditorModel m;
        m.name = a->name;
        m.basedOn(*a);
        const RowCounters c = m.counters();
        std::printf("Name: %s\nHint: %s\nCapital: %s  %s\nSmall: %s  %s\nCodes: %s  %s\n",
                    a->name.c_str(), a->hint.c_str(), a->capital.c_str(), c.capital.c_str(),
                    a->smaller.c_str(), c.small.c_str(), a->codings.c_str(), c.codes.c_str());
        return exitStatus(session, true);
    }
    if (what == "check") {
        Alphabet a;
        std::string error;
        if (!rowsFromArguments(args, a, error)) {
            std::fprintf(stderr, "vrb alphabet: %s\n", error.c_str());
            return kExitUsage;
        }
        // NullHost takes whatever the check would report through a host, so the only output of
        // "check" is the message or count printed below.
        NullHost quiet;
        const EditorCheck check = checkEditorAlphabet(a, false, quiet);
        if (!check.ok) {
            std::printf("%s\n", check.message.c_str());
            return kExitFailed;
        }
        // On success the count shown is the number of symbols the check derived from the three
        // rows.
        std::printf("valid: %d symbols\n", static_cast<int>(check.symbols.size()));
        return kExitOk;
    }
    if (what == "explain" && args.positional.size() >= 3) {
        const Alphabet* a = findAlphabet(session, args.positional[1]);
        if (a == nullptr) return kExitFailed;
        std::string sample;
        // The words after the alphabet name are joined with single blanks. For example,
        // positionals {explain, NAME, ab, cd} give the sample "ab cd".
        for (std::size_t i = 2; i < args.positional.size(); ++i) {
            sample += (i > 2 ? " " : "") + args.positional[i];
        }
        // The third argument is true unless --separate-capitals is given.
        std::fputs(explainSample(*a, sample, !args.has("--separate-capitals")).c_str(), stdout);
        return exitStatus(session, true);
    }
    if (what == "export" && args.positional.size() == 3) {
        const Alphabet* a = findAlphabet(session, args.positional[1]);
        if (a == nullptr) return kExitFailed;
        // The library the alphabet comes from is an input, whatever it is called.
        const std::string library = args.has("--alphabets")
                                        ? args.value("--alphabets")
                                        : (programFolder() / kAlphabetLibraryName).string();
        // The library path is passed as an input, so outputAllowed gets the chance to refuse a
        // target that names the file being read.
        if (!outputAllowed(args.positional[2], {library})) return kExitFailed;
        std::string error;
        if (!saveAlphabetFile(args.positional[2], false, set, *a, &error)) {
            std::fprintf(stderr, "vrb: cannot write %s: %s\n", args.positional[2].c_str(),
                         error.c_str());
            return kExitFailed;
        }
        return exitStatus(session, true);
    }
    if (what == "import" && args.positional.size() == 2 && args.has("--into")) {
        // The library named by --into, the file's alphabets merged into it
        // (or in its place), every one checked, then the library written whole.
        const std::string library = args.value("--into");
        // target starts empty. With --overwrite no library is loaded, so the written library holds
        // only the imported alphabets.
        AlphabetSet target;
        if (!args.has("--overwrite")) {
            const AlphabetFileResult r = loadAlphabetFile(library, false, target, session.host());
            // Refused ends the import. NotOpened, where no library file could be opened, clears
            // target so the import starts a new library. Other statuses keep whatever was loaded.
            if (r.status == AlphabetFileStatus::Refused) {
                std::fprintf(stderr, "vrb: %s is not an alphabet file\n", library.c_str());
                return kExitFailed;
            }
            if (r.status == AlphabetFileStatus::NotOpened) target.clear();
        }
        AlphabetSet incoming;
        const AlphabetFileResult r =
            loadAlphabetFile(args.positional[1], false, incoming, session.host());
        // A failed load and a file with zero blocks are both reported as holding no alphabet.
        if (r.status != AlphabetFileStatus::Loaded || r.blocks == 0) {
            std::fprintf(stderr, "vrb: %s holds no alphabet\n", args.positional[1].c_str());
            return kExitFailed;
        }
        // Every incoming alphabet is checked before anything is written. The first failure
        // returns, and since the save comes after the loop, the library file is left as it was.
        for (const Alphabet& a : incoming.alphabets()) {
            NullHost quiet;
            const EditorCheck check = checkEditorAlphabet(a, false, quiet);
            if (!check.ok) {
                std::fprintf(stderr, "vrb: alphabet %s: %s\n", a.name.c_str(),
                             check.message.c_str());
                return kExitFailed;
            }
            target.add(a);
        }
        // saveAlphabetFile takes a set plus one alphabet, so the last alphabet of target is split
        // off and the others go as the set; together they are all of target.
        const Alphabet last = target.alphabets().back();
        AlphabetSet rest = target;
        rest.remove(last.name);
        std::string error;
        if (!saveAlphabetFile(library, true, rest, last, &error)) {
            std::fprintf(stderr, "vrb: cannot write %s: %s\n", library.c_str(), error.c_str());
            return kExitFailed;
        }
        // The count printed covers the whole library after the merge, not only the imported
        // alphabets.
        std::printf("%d alphabets in %s\n", static_cast<int>(target.size()), library.c_str());
        return exitStatus(session, true);
    }
    // Also reached by a known subcommand given the wrong number of arguments.
    std::fprintf(stderr, "vrb alphabet: unknown or incomplete subcommand %s\n", what.c_str());
    return kExitUsage;
}

}  // namespace

// The alphabet entry accepts one or more positionals, the subcommand word first. That is why each
// branch of runAlphabet counts the remaining arguments itself.
std::vector<Command> alphabetCommands() {
    return {
        {{"alphabets",
          "alphabets",
          "Lists the alphabet library (vrb.dat, or --alphabets FILE.dat): each alphabet's\n"
          "name and hint, one a line, separated by a tab.",
          {},
          0,
          0},
         runAlphabets},
        {{"alphabet",
          "alphabet show NAME | check CAPITAL SMALL CODES | check --rows FILE | "
          "explain NAME WORD... | export NAME FILE.dat | import FILE.dat --into LIBRARY.dat",
          "Works on one alphabet as the desktop alphabet editor does.\n"
          "\n"
          "  show NAME             the rows and hint of a library alphabet with the\n"
          "                        editor's counters\n"
          "  check CAPITAL SMALL CODES\n"
          "                        runs the editor's checks; prints \"valid: N symbols\" or\n"
          "                        the editor's message (exit status 1)\n"
          "  check --rows FILE     the same on the first three lines of FILE\n"
          "  --name N              the name checked with the rows (default Custom)\n"
          "  explain NAME WORD...  how the alphabet cuts the words into letters, their\n"
          "                        keys and their alphabetical order\n"
          "  export NAME FILE.dat  saves one alphabet to an alphabet file of its own\n"
          "  import FILE.dat --into LIBRARY.dat [--overwrite]\n"
          "                        adds the file's alphabets to the library file (replacing\n"
          "                        those of the same names), or with --overwrite makes the\n"
          "                        library of them alone; every alphabet is checked first and\n"
          "                        the library is written whole or not at all",
          {{"--rows", 1}, {"--name", 1}, {"--into", 1}, {"--overwrite", 0},
           {"--separate-capitals", 0}},
          1,
          -1},
         runAlphabet},
    };
}

}  // namespace vrb::cli
