// The desktop program's command line: verbarium [--script FILE.xrb
// [--batch]] [PROJECT.vrb], --help and --version. Read before the toolkit starts, so
// that --help and --version work without a display (the man page is made
// from the --help text at build time). Plain C++: no toolkit types.
#pragma once

#include <string>
#include <vector>

namespace vrb::gui {

struct StartArguments {
    enum class Action {
        Run,      // start the program
        Help,     // print StartHelpText() and exit 0
        Version,  // print StartVersionText() and exit 0
        Usage,    // print error and the usage line to stderr, exit 2
    };
    Action action = Action::Run;
    std::string project;  // the project (or text) file to open; "" for none
    std::string script;   // the script to run once the window is shown; "" for none
    bool batch = false;   // --batch: nobody answers prompts (see MyApp)
    std::string error;    // why the arguments were refused (Action::Usage)
};

// Reads the arguments after the program name. A lone "-" or anything after
// "--" is a file name; one file at most.
StartArguments parseStartArguments(const std::vector<std::string>& args);

// The text of --help, ending with a newline.
const char* StartHelpText();

// The text of --version, ending with a newline.
std::string StartVersionText();

}  // namespace vrb::gui
