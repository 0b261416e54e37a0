// The commands of vrb: each has its flags, its help text and a function that
// runs it on a fresh session. Grouped by what they work on: projects and
// selections (commands_project.cpp), results (commands_results.cpp).
#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "session.h"

namespace vrb::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    CommandSpec spec;
    int (*run)(const Arguments& args, Session& session);
};

std::vector<Command> projectCommands();
std::vector<Command> resultCommands();
std::vector<Command> alphabetCommands();
std::vector<Command> plotCommands();
std::vector<Command> collocateCommands();

// Opens the project named by the first positional argument; prints why not
// and returns false when it cannot be read.
bool openProjectArgument(const Arguments& args, Session& session);

// True when output may be written: it is none of the inputs (same file by
// any name) and its folder takes a new file. Prints why not.
bool outputAllowed(const std::string& output, const std::vector<std::string>& inputs);

// The inputs of a command on an open project: the project file, its text
// files and any extra files named.
std::vector<std::string> projectInputs(const Arguments& args, Session& session,
                                       const std::vector<std::string>& extra = {});

// 0 when ok and nothing went wrong on the way (no message was shown, no
// step failed), else 1.
int exitStatus(Session& session, bool ok);

// Writes a picture's bytes over path (replaced only when complete); says
// why not on stderr.
bool writePicture(const std::string& path, const std::string& bytes, Session& session);
// Writes the chart of the Statistics page's source to path (.svg or .png).
bool writeProfileChart(const std::string& path, Session& session);

// Reports a usage error of a command and returns kExitUsage.
int usageError(const CommandSpec& spec, const std::string& error);

}  // namespace vrb::cli
