// The window system is chosen once, at the first call that needs one (the
// application asks for the screen size while it initialises, before the
// host reads its command line), from the display options and the
// environment; the host's initialise may still turn it to X11, when the
// program is to draw into a window that another program names by its X
// window id. Every window-system call of platform.h is then forwarded to
// the chosen backend's table.
#include <atomic>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/linux/display_options.h"
#include "platform/present_parts.h"

namespace lumivortex::platform {
namespace {

// Set on the main thread during start-up, before the worker exists; read by
// both threads afterwards.
std::atomic<const Backend*> chosen{nullptr};

bool waylandSessionNamed() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0';
}

// A forced Wayland (or a layer, which only Wayland has) reports its own
// failure later, in initialise; the automatic choice falls back to X11
// quietly when the named compositor does not answer.
const Backend& chooseBackend() {
    const DisplayOptions& options = displayOptions;
    if (options.windowSystem == WindowSystem::X11) return sdl::backend;
    if (options.windowSystem == WindowSystem::Wayland || options.layer != Layer::None) return wayland::backend;
    return waylandSessionNamed() && wayland::connect(false) ? wayland::backend : sdl::backend;
}

const Backend& active() {
    const Backend* backend = chosen.load();
    if (backend == nullptr) {
        backend = &chooseBackend();
        chosen.store(backend);
    }
    return *backend;
}

}  // namespace

bool initialise(DisplayUse use) {
    if (use == DisplayUse::ForeignWindow && &active() == &wayland::backend) {
        wayland::disconnect();
        chosen.store(&sdl::backend);
    }
    return active().initialise();
}

int screenWidth() { return active().screenWidth(); }
int screenHeight() { return active().screenHeight(); }

bool createWindow(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                  const std::string& iconResource, std::uintptr_t parent, WindowProc proc) {
    return active().createWindow(title, x, y, width, height, style, iconResource, parent, proc);
}

void showWindow() { active().showWindow(); }
void showCursor(int show) { active().showCursor(show); }
int runMessageLoop() { return active().runMessageLoop(); }
void postQuitMessage(int code) { active().postQuitMessage(code); }
long defaultWindowProc(Message& message) { return active().defaultWindowProc(message); }
long sendMessage(const Message& message) { return active().sendMessage(message); }

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width, int height,
                   RowPreparation* preparation) {
    active().presentPixels(pixels, stride, bufferHeight, x, y, width, height, preparation);
}

std::uint32_t* lendFrameImage(int width, int height) { return active().lendFrameImage(width, height); }

void setPresentRunner(PartRunner runner) { presentParts::runner.store(runner); }
void repaintWindow() { active().repaintWindow(); }
void setTimer(unsigned id, unsigned periodMs) { active().setTimer(id, periodMs); }
void killTimer(unsigned id) { active().killTimer(id); }

// The help box comes before any display is chosen; it needs none.
void messageBox(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon) {
    const Backend* backend = chosen.load();
    (backend != nullptr ? *backend : sdl::backend).messageBox(owner, text, caption, icon);
}

}  // namespace lumivortex::platform
