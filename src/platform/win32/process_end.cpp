// Ending the process at once. The C runtime's _Exit goes through
// ExitProcess, which lets the loader's detach work run after the other
// threads have stopped; under Wine that work can spin for good on a heap
// lock a stopped thread held (an allocating worker). TerminateProcess runs
// nothing more of the process.
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

namespace lumivortex::platform {

void endProcessNow(int exitCode) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    std::_Exit(exitCode);  // not reached: the call ends its own process
}

}  // namespace lumivortex::platform
