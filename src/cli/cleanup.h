// What vrb removes when a signal ends it: the session's scratch folder and
// the temporary files of replacements in progress. The handlers of SIGINT,
// SIGTERM, SIGHUP and SIGPIPE remove them with async-signal-safe calls only,
// then end the process by the same signal, so the shell sees the
// conventional status 128+n.
#pragma once

#include <string>

namespace vrb::cli {

void installSignalCleanup();

// The scratch folder to empty and remove ("" when there is none). Its
// entries are plain files.
void setScratchFolder(const std::string& path);

// A temporary file that exists (true) or has gone (false).
void trackTemporaryFile(const std::string& path, bool exists);

// Makes sure descriptors 0, 1 and 2 are open, so that no file vrb opens
// takes their place. A closed stdout or stderr is replaced by /dev/null
// opened for reading only: writes to it fail and are reported, instead of
// landing in a project file.
void guardStandardDescriptors();

// Notes why writing to stdout failed, if it did, while errno still says it
// (the C++ stream keeps no reason).
void noteStandardOutputError();

// Flushes and closes stdout; false, with a message on stderr naming the
// reason, when anything written to it was lost.
bool closeStandardOutput();

}  // namespace vrb::cli
