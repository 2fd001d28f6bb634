// Preview child on the program's own Xlib connection (connection.h: a bogus
// parent, a vanished parent or a lost display end the program quietly with
// exit code 0).
#include "platform/x11/preview_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/sdl/icon_image.h"
#include "platform/x11/connection.h"
#include "platform/x11/visual_pixels.h"

namespace lumivortex::platform::x11 {
namespace {

constexpr int iconSize = 32;

Display* display = nullptr;
Window child = 0;
GC gc = nullptr;
Visual* visual = nullptr;
int depth = 0;
WindowProc previewProc = nullptr;

unsigned long pixelValue(unsigned red, unsigned green, unsigned blue) {
    return x11::pixelValue(display, visual, depth, red, green, blue);
}

void dispatchToPreview(MessageType type) {
    Message message{type};
    if (previewProc) previewProc(message);
}

}  // namespace

bool createPreviewWindow(std::uintptr_t parent, int width, int height, WindowProc proc) {
    XWindowAttributes parentAttributes;
    if (parent == 0 || width <= 0 || height <= 0 || !queryWindow(parent, parentAttributes)) return false;
    display = connection();
    visual = parentAttributes.visual;
    depth = parentAttributes.depth;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixelValue(0, 0, 0);
    attributes.border_pixel = 0;
    attributes.colormap = parentAttributes.colormap;
    // Only exposure and structure: the child takes no input (a disabled
    // window), so clicks and keys reach the host's own window.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    child = XCreateWindow(display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                          CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    gc = XCreateGC(display, child, 0, nullptr);
    XMapWindow(display, child);
    XSync(display, False);  // a parent that vanished meanwhile ends the program here
    previewProc = proc;
    return true;
}

bool previewActive() { return child != 0; }

void handleNextPreviewEvent() {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.window == child && event.xexpose.count == 0) {
        dispatchToPreview(MessageType::Paint);
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == child) {
        // Destroyed by us or together with its parent.
        XFreeGC(display, gc);
        gc = nullptr;
        child = 0;
        dispatchToPreview(MessageType::Destroy);
    }
}

void destroyPreviewWindow() {
    if (child) XDestroyWindow(display, child);
}

}  // namespace lumivortex::platform::x11

namespace lumivortex::platform {

void fillBlack(int left, int top, int right, int bottom) {
    using namespace x11;
    if (!child || right <= left || bottom <= top) return;
    XSetForeground(display, gc, pixelValue(0, 0, 0));
    XFillRectangle(display, child, gc, left, top, static_cast<unsigned>(right - left),
                   static_cast<unsigned>(bottom - top));
}

// The icon is blended over black, which is what the preview paints first.
void drawIcon(const std::string& iconResource, int x, int y) {
    using namespace x11;
    sdl::IconImage icon;
    if (!child || !sdl::loadIcon(iconResource, iconSize, icon)) return;
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(icon.width), static_cast<unsigned>(icon.height), 32, 0);
    if (!image) return;
    std::vector<char> bits(static_cast<std::size_t>(image->bytes_per_line) * icon.height);
    image->data = bits.data();
    for (int row = 0; row < icon.height; ++row) {
        for (int column = 0; column < icon.width; ++column) {
            const std::uint32_t argb = icon.argb[static_cast<std::size_t>(row) * icon.width + column];
            const unsigned alpha = argb >> 24;
            const auto overBlack = [alpha](unsigned value) { return (value * alpha + 127) / 255; };
            XPutPixel(image, column, row,
                      pixelValue(overBlack((argb >> 16) & 0xff), overBlack((argb >> 8) & 0xff), overBlack(argb & 0xff)));
        }
    }
    XPutImage(display, child, gc, image, 0, 0, x, y, static_cast<unsigned>(icon.width),
              static_cast<unsigned>(icon.height));
    image->data = nullptr;  // the pixels belong to `bits`
    XDestroyImage(image);
}

}  // namespace lumivortex::platform
