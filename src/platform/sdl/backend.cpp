// The X11 backend's table: SDL windows of the program's own, Xlib for the
// windows that screen-saver hosts lend it.
#include "platform/backend.h"

namespace lumivortex::platform::sdl {

// Declared here so the table below can take their addresses: initialise and the screen size are
// defined in display.cpp, the loop and quit in message_loop.cpp, presenting, repainting and
// lending images in presentation.cpp, and boxes in message_box.cpp.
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
void repaintWindow();
std::uint32_t* lendFrameImage(int width, int height);
void setTimer(unsigned id, unsigned periodMs);
void killTimer(unsigned id);
void messageBox(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon);

// The aggregate is filled by position, so each entry must stay at the place of its Backend field;
// lendFrameImage comes before repaintWindow here, unlike the declarations above.
const Backend backend{
    initialise,     screenWidth,   screenHeight,  createWindow,      showWindow,  showCursor,
    runMessageLoop, postQuitMessage, defaultWindowProc, sendMessage, presentPixels, lendFrameImage,
    repaintWindow,  setTimer,      killTimer,     messageBox,
};

}  // namespace lumivortex::platform::sdl
