// Box or standard error, decided by hostWindowMode.
#include "host/message_box.h"

#include <cstdio>

#include "host/host_config.h"

namespace lumivortex {

void showMessageBox(platform::BoxOwner owner, const std::string& text, const std::string& caption,
                    platform::BoxIcon icon) {
    // In a host's window nobody can dismiss a box, so only this branch shows one.
    if (!hostWindowMode) {
        platform::messageBox(owner, text, caption, icon);
        return;
    }
    // Flushed at once because fatalError may end the process immediately after this call.
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace lumivortex
