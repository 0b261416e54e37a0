// verbarium: the desktop program. --help and --version are answered before
// the toolkit starts, so that they need no display.
#include <wx/app.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/my_app.h"

// MyApp is declared as the toolkit's application, but the entry point is the main below, so
// argument checks can end the process before a display is needed.
wxIMPLEMENT_APP_NO_MAIN(vrb::gui::MyApp);

int main(int argc, char** argv) {
    using vrb::gui::StartArguments;
    // argv[0], the program's own name, is left out of the parsed list.
    const StartArguments start =
        vrb::gui::parseStartArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (start.action) {
        case StartArguments::Action::Help:
            std::fputs(vrb::gui::StartHelpText(), stdout);
            // Status 1 when stdout could not be written, for instance into a closed pipe; 0
            // otherwise.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartArguments::Action::Version:
            std::fputs(vrb::gui::StartVersionText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case StartArguments::Action::Usage:
            std::fprintf(stderr,
                         "verbarium: %s\nUsage: verbarium [--script FILE.xrb] [PROJECT.vrb]\n"
                         "Try 'verbarium --help'.\n",
                         start.error.c_str());
            // Status 2 for wrong arguments, after the reason from start.error and a usage line.
            return 2;
        case StartArguments::Action::Run:
            break;
    }
    // The toolkit gets the unchanged argc and argv; MyApp::OnInit parses what remains after the
    // toolkit has taken its own options.
    return wxEntry(argc, argv);
}
