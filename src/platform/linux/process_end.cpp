// Ending the process at once: _Exit runs no handler and takes no lock.
#include <cstdlib>

#include "platform/platform.h"

namespace lumivortex::platform {

void endProcessNow(int exitCode) { std::_Exit(exitCode); }

}  // namespace lumivortex::platform
