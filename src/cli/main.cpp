// vrb: the headless command line of Verbarium. Finds the command, parses its
// arguments, makes a session (the command line's main window) and runs it.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cleanup.h"
#include "commands.h"
#include "version.h"

namespace {

using vrb::cli::Command;

// The five groups are joined in this order; usage lists the commands in this order, and the lookup
// in runMain takes the first command with a matching name.
std::vector<Command> allCommands() {
    std::vector<Command> all = vrb::cli::projectCommands();
    for (Command& c : vrb::cli::resultCommands()) all.push_back(std::move(c));
    for (Command& c : vrb::cli::alphabetCommands()) all.push_back(std::move(c));
    for (Command& c : vrb::cli::plotCommands()) all.push_back(std::move(c));
    for (Command& c : vrb::cli::collocateCommands()) all.push_back(std::move(c));
    return all;
}

void printUsage(std::FILE* out, const std::vector<Command>& commands) {
    std::fputs(
        "Usage: vrb COMMAND [ARGS...] [--option Name=Value]... [--alphabets FILE.dat]\n"
        "\n"
        "Verbarium concordance builder, command line: the jobs of the desktop program\n"
        "on the same project files, options and alphabet library.\n"
        "\n"
        "Commands:\n",
        out);
    // Each command contributes its own usage line under "Commands:".
    for (const Command& c : commands) std::fprintf(out, "  vrb %s\n", c.spec.usage);
    std::fputs(
        "\n"
        "Every command takes:\n"
        "  --option Name=Value   overrides a stored option for this command; names: Kdot,\n"
        "                        Bold, Let, Repeated, Whole, Context, RefSep, OccFreq,\n"
        "                        CitRefs, LeadingZero, SepWordlist, WordlistWidth,\n"
        "                        Transcode (1: UTF-8 and UTF-16 texts are converted\n"
        "                        into the project's code page)\n"
        "                        (options are read from $VRB_CONFIG_FILE, else\n"
        "                        $XDG_CONFIG_HOME/verbarium/verbarium.conf)\n"
        "  --alphabets FILE.dat  the alphabet library (default: the installed vrb.dat)\n"
        "  -h, --help            explains the command\n"
        "\n"
        "Exit status: 0 success, 1 the job failed (the messages are on stderr; output\n"
        "that could not be written counts), 2 usage error; 128+n when signal n (INT,\n"
        "TERM, HUP, PIPE) ended vrb, after it removed its scratch files. Commands that\n"
        "change a project lock it, never write over one of their inputs, and replace\n"
        "files only when the new one is complete. 'vrb COMMAND --help' explains each\n"
        "command.\n",
        out);
}

// Parsing and --help come before any session exists, so help needs no scratch folder, options or
// alphabet library; after that, the scratch folder is checked, then the options, then the
// alphabets.
int runCommand(const Command& command, const std::vector<std::string>& args) {
    vrb::cli::Arguments parsed;
    std::string error;
    // Malformed arguments end here through usageError, before anything else is read.
    if (!vrb::cli::parseArguments(command.spec, args, parsed, error)) {
        return vrb::cli::usageError(command.spec, error);
    }
    if (parsed.help) {
        std::printf("Usage: vrb %s\n\n%s\n", command.spec.usage, command.spec.help);
        std::printf(
            "\n  --option Name=Value   overrides a stored option (see 'vrb --help')\n"
            "  --alphabets FILE.dat  the alphabet library (default: the installed vrb.dat)\n");
        return vrb::cli::kExitOk;
    }
    // The host is told whether stderr is a terminal.
    vrb::cli::CliHost host(isatty(STDERR_FILENO) != 0);
    vrb::cli::Session session(host);
    if (!session.scratchOk()) {
        std::fprintf(stderr, "vrb: cannot make a temporary folder\n");
        return vrb::cli::kExitFailed;
    }
    // A bad --option override is treated as a usage error of the command, not as a failed job.
    if (!session.loadOptions(parsed.all("--option"), error)) {
        return vrb::cli::usageError(command.spec, error);
    }
    // loadAlphabets prints its own message, so only the status is returned here.
    if (!session.loadAlphabets(parsed.value("--alphabets"))) return vrb::cli::kExitFailed;
    return command.run(parsed, session);
}

int runMain(int argc, char** argv) {
    const std::vector<Command> commands = allCommands();
    // With no command at all, the usage goes to stderr and the status is the usage status.
    if (argc < 2) {
        printUsage(stderr, commands);
        return vrb::cli::kExitUsage;
    }
    const std::string name = argv[1];
    // These names are checked before the table, so "help", "-h", "--help" and "--version" never
    // reach a command lookup.
    if (name == "-h" || name == "--help" || name == "help") {
        printUsage(stdout, commands);
        return vrb::cli::kExitOk;
    }
    if (name == "--version") {
        std::printf("vrb %s (build %d)\n", vrb::kVersion, vrb::kBuild);
        return vrb::cli::kExitOk;
    }
    for (const Command& c : commands) {
        if (name == c.spec.name) {
            // Exceptions from a command are caught here, so main still reaches
            // closeStandardOutput; bad_alloc is caught first because it is also a std::exception.
            try {
                return runCommand(c, std::vector<std::string>(argv + 2, argv + argc));
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "vrb: out of memory\n");
                return vrb::cli::kExitFailed;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vrb: %s\n", e.what());
                return vrb::cli::kExitFailed;
            }
        }
    }
    // A name that matches no command is a usage error.
    std::fprintf(stderr, "vrb: unknown command '%s'\nTry 'vrb --help'.\n", name.c_str());
    return vrb::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // The standard descriptors are guarded before anything is opened or printed.
    vrb::cli::guardStandardDescriptors();
    // Cleanup on signals is installed before any command makes its scratch folder.
    vrb::cli::installSignalCleanup();
    const int status = runMain(argc, argv);
    // Output that never arrived is a failure, whatever the command thought.
    if (!vrb::cli::closeStandardOutput()) return vrb::cli::kExitFailed;
    // A command's own status survives only when standard output closed without error.
    return status;
}
