// The desktop program's command line, read before the toolkit starts.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "version.h"

namespace vrb::gui {
namespace {

using Action = StartArguments::Action;

// Each case gives the arguments, the action expected and, for Run only, the project and script;
// the note names the case in a failure message.
TEST(StartArguments, Table) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        const char* project;
        const char* script;
        const char* note;
    };
    // The cases include ones where an early flag decides the action: "x.vrb -h" gives Help
    // although a file came first, and "--version --bogus" gives Version although a wrong option
    // follows.
    const Case cases[] = {
        {{}, Action::Run, "", "", "nothing: the empty window"},
        {{"bible.vrb"}, Action::Run, "bible.vrb", "", "a project to open"},
        {{"--script", "a.xrb"}, Action::Run, "", "a.xrb", "a script"},
        {{"--script=a.xrb", "b.vrb"}, Action::Run, "b.vrb", "a.xrb", "both, joined form"},
        {{"b.vrb", "--script", "a.xrb"}, Action::Run, "b.vrb", "a.xrb", "options after the file"},
        {{"--", "--odd.vrb"},
         Action::Run,
         "--odd.vrb",
         "",
         "a file name that looks like an option"},
        {{"-"}, Action::Run, "-", "", "a lone dash is a name"},
        {{"--help"}, Action::Help, "", "", "help"},
        {{"x.vrb", "-h"}, Action::Help, "", "", "help wins over a file"},
        {{"--version", "--bogus"}, Action::Version, "", "", "version before a wrong option"},
        {{"--bogus"}, Action::Usage, "", "", "unknown option"},
        {{"--script"}, Action::Usage, "", "", "script without a file"},
        {{"a.vrb", "b.vrb"}, Action::Usage, "", "", "two projects"},
    };
    for (const Case& c : cases) {
        const StartArguments s = parseStartArguments(c.args);
        EXPECT_EQ(s.action, c.action) << c.note;
        // Project and script are compared only for Run, so nothing is asserted about them after
        // Help, Version or Usage.
        if (c.action == Action::Run) {
            EXPECT_EQ(s.project, c.project) << c.note;
            EXPECT_EQ(s.script, c.script) << c.note;
        }
        // An error text must be present exactly when the action is Usage, and empty for Run, Help
        // and Version.
        EXPECT_EQ(s.error.empty(), c.action != Action::Usage) << c.note;
    }
}

TEST(StartArguments, HelpAndVersionTexts) {
    const std::string help = StartHelpText();
    // rfind with position 0 matches only at the start, so this checks that the text begins with
    // the usage line.
    EXPECT_EQ(help.rfind("Usage: verbarium [--script FILE.xrb [--batch]] [PROJECT.vrb]\n", 0), 0u);
    EXPECT_EQ(help.back(), '\n');
    for (const char* option : {"--script", "--batch", "--help", "--version", "PROJECT.vrb"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The expected text is name, version, build number in brackets, then a newline.
    EXPECT_EQ(StartVersionText(),
              std::string("verbarium ") + kVersion + " (build " + std::to_string(kBuild) + ")\n");
}

}  // namespace
}  // namespace vrb::gui
