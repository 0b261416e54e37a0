// The workbench holds the long-lived state of one session with a project:
// the open project with its vocabulary, the alphabet library, the options,
// the generated scanner and the one automaton. The desktop main window owns
// one; the command line makes one per command. Nothing here is global.
#pragma once

#include "host.h"

namespace vrb {

class Workbench {
public:
    // host must outlive the workbench.
    explicit Workbench(Host& host) : host_(host) {}
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    Host& host() { return host_; }

private:
    Host& host_;
};

}  // namespace vrb
