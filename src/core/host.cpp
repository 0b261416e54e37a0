#include "host.h"
// Host is an interface; this file anchors the library until the subsystems
// fill it.
