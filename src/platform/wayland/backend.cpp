// The Wayland backend's table. Boxes: the text always goes to standard
// error; a full-screen window gets SDL's box as on X11, but a wallpaper or
// an overlay screen saver gets none, as nobody may be there to answer it.
#include "platform/backend.h"

#include <cstdio>

#include "platform/linux/display_options.h"
#include "platform/sdl/backend_state.h"
#include "platform/wayland/backend_state.h"

namespace lumivortex::platform::wayland {

bool initialise();
int screenWidth();
int screenHeight();
bool createWindow(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                  const std::string& iconResource, std::uintptr_t parent, WindowProc proc);
void showWindow();
void showCursor(int show);
int runMessageLoop();
void postQuitMessage(int code);
long defaultWindowProc(Message& message);
long sendMessage(const Message& message);
void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width, int height,
                   RowPreparation* preparation);
std::uint32_t* lendFrameImage(int width, int height);
void repaintWindow();
void setTimer(unsigned id, unsigned periodMs);
void killTimer(unsigned id);

namespace {

void messageBox(BoxOwner /*owner*/, const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (displayOptions.layer != Layer::None) return;
    const BoxRequest request{icon, caption.c_str(), text.c_str()};
    if (!onWindowThread() && showBoxFromOtherThread(request)) return;
    sdl::showBox(request);
}

}  // namespace

const Backend backend{
    initialise,     screenWidth,   screenHeight,  createWindow,      showWindow,  showCursor,
    runMessageLoop, postQuitMessage, defaultWindowProc, sendMessage, presentPixels, lendFrameImage,
    repaintWindow,  setTimer,      killTimer,     messageBox,
};

}  // namespace lumivortex::platform::wayland
