/*
 * Reads the desktop program's arguments in one pass into StartArguments and supplies the --help
 * and --version texts. Parsing stops at the first help, version or refused argument. Otherwise
 * options set fields, and the single positional argument becomes the project.
 */
#include "app/command_line.h"

#include <cstdio>

#include "version.h"

namespace vrb::gui {

StartArguments parseStartArguments(const std::vector<std::string>& args) {
    StartArguments start;
    // Returns a copy of start with Usage and the reason set, so each call site can write return
    // refuse(...).
    auto refuse = [&start](std::string why) {
        start.action = StartArguments::Action::Usage;
        start.error = std::move(why);
        return start;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size check sends a lone "-" to the file branch; once "--" is seen, every later
        // argument, even "-x", is a file.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "-h" || arg == "--help") {
                // Help and version win over anything else given with them.
                start.action = StartArguments::Action::Help;
                // Returns at once without reading later arguments, so "--help --bogus" gives Help.
                return start;
            } else if (arg == "--version") {
                start.action = StartArguments::Action::Version;
                return start;
            } else if (arg == "--batch") {
                // --batch is not checked against --script here.
                start.batch = true;
            } else if (arg == "--script") {
                if (i + 1 == args.size()) return refuse("--script needs a file name");
                // ++i consumes the next argument whatever it is, so "--script --batch" takes
                // "--batch" as the file name.
                start.script = args[++i];
            } else if (arg.rfind("--script=", 0) == 0) {
                // 9 is the length of "--script="; "--script=" alone leaves script empty, the same
                // as no script.
                start.script = arg.substr(9);
            } else {
                return refuse("unknown option '" + arg + "'");
            }
            continue;
        }
        // A second file is refused, including one after "--".
        if (!start.project.empty()) return refuse("only one project can be opened");
        start.project = arg;
    }
    return start;
}

const char* StartHelpText() {
    // A string literal, so the returned pointer stays valid for the program's life.
    return "Usage: verbarium [--script FILE.xrb [--batch]] [PROJECT.vrb]\n"
           "\n"
           "Verbarium concordance builder, the desktop program: projects of plain-text\n"
           "files, their vocabularies, word lists, KWIC, line and index concordances with\n"
           "citations, and statistics, saved as HTML, RTF or text. 'vrb' does the same\n"
           "jobs from the command line.\n"
           "\n"
           "Arguments:\n"
           "  PROJECT.vrb        opens the project; a .txt, .ans or .asc file starts a new\n"
           "                     project from that text\n"
           "  --script FILE.xrb  runs a script file once the window is shown; a script\n"
           "                     that ends with <exit/> closes the program with status 0\n"
           "                     ('vrb run --help' explains the script commands)\n"
           "  --batch            with --script, runs it unattended: prompts take their\n"
           "                     default answers, <echo> goes to stdout, and the program\n"
           "                     ends with the script (status 1 when a message was shown)\n"
           "  -h, --help         shows this help and exits\n"
           "  --version          shows the version and exits\n"
           "\n"
           "Files:\n"
           "  $XDG_CONFIG_HOME/verbarium/verbarium.conf\n"
           "                     the options, shared with vrb (default\n"
           "                     ~/.config/verbarium/verbarium.conf; an older ~/.vrb409 is\n"
           "                     carried over once and left in place)\n"
           "  PREFIX/share/verbarium\n"
           "                     the alphabet library vrb.dat, the help book and the\n"
           "                     artwork of an installed copy\n"
           "\n"
           "Environment:\n"
           "  VRB_CONFIG_FILE    the options file to use instead\n"
           "  VRB_NO_SPLASH      when set, no splash screen at start\n"
           "\n"
           "Exit status: 0 when the program was closed, 1 when the start script could not\n"
           "be run, 2 for a usage error.\n";
}

std::string StartVersionText() {
    char text[96];
    // snprintf cuts the text to fit the 96-byte buffer and always ends it with a null.
    std::snprintf(text, sizeof text, "verbarium %s (build %d)\n", kVersion, kBuild);
    return text;
}

}  // namespace vrb::gui
