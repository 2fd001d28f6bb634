// Every message box the host shows goes through here. In a screen-saver
// host's window nobody can answer a box (the screen may be locked), so
// there the text only goes to standard error.
#pragma once

#include <string>

#include "platform/platform.h"

namespace lumivortex {

// A box (whose text the platform also writes to standard error), or in
// host-window mode only the text on standard error. Returns when the box
// was dismissed, at once without one.
void showMessageBox(platform::BoxOwner owner, const std::string& text, const std::string& caption,
                    platform::BoxIcon icon);

}  // namespace lumivortex
