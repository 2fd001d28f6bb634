// Frames shown in X windows from images of our own, on the program's own
// connection: SDL's window of the animation (and, on several monitors, the
// windows beside it), or a window a screen-saver host lends. A present
// copies the frame into a free image (or, when the worker drew it straight
// into a lent one, copies nothing) and puts the rectangle into every window
// that shows it, each its view of the frame (view_puts.h): as it is, or
// scaled by the server (RENDER) from a pixmap on the same shared memory.
// With shared memory each put is answered by a completion event, and until
// the last has come the server may still read the image, so it is neither
// lent nor written. The images (two, or one for large frames: image_pool.h)
// follow the frame's size once none is in use.
//
// Window thread only.
#pragma once

// platform.h (through present_parts.h) before Xlib, whose None macro would
// clash with its enumerators.
#include "platform/present_parts.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <span>

#include "platform/monitor_views.h"

namespace lumivortex::platform::x11 {

// What decides whether SDL's window is shown from our images; any failing
// condition leaves it to SDL's window surface.
struct OwnImageConditions {
    bool x11Window = false;      // SDL draws the window through its X11 driver
    bool sharedMemory = false;   // the server has MIT-SHM
    int depth = 0;               // of the window's visual
    int visualClass = 0;         // TrueColor, ...
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
    int bitsPerPixel = 0;        // of an image of that depth
    bool attached = false;       // the server attached a segment (not on a remote display)
};
bool showsFromOwnImages(const OwnImageConditions& conditions);

// SDL's window `window` (its X id on our connection, 0: none) of the given
// size: starts showing it from shared images the worker may draw into, when
// every condition holds; false: nothing started.
bool startWindowImages(Window window, int width, int height);
// A host's window: shared images when the server attaches them, plain ones
// otherwise, in any visual; the worker draws frames into them only where
// they take our pixels as they are (shared, 24-bit TrueColor). False when
// no image can be made.
bool startHostImages(Window window, Visual* visual, int depth, int width, int height);
// Frees the images (one lent to the worker stays mapped: it may still draw
// into it until it stops).
void stopImages();
bool imagesActive();

// A window that shows the frame: its `source` rectangle of frame pixels
// over the window's width x height.
struct ImageView {
    Window window = 0;
    MonitorRect source;
    int width = 0, height = 0;
};
// The windows that show the frame from now on (SDL's windows on the
// monitors in mirror and span), whose ids our connection may not know yet;
// empty: the window the images were started for shows the whole image at
// its origin, as it is.
void setImageViews(std::span<const ImageView> views);

// The present handler: false while its caller must wait for the server
// (see takePresent). `frameWidth` x `frameHeight` is the size the images
// follow: the window's, or the frame's that the views show.
bool presentIntoImages(const PresentRequest& request, int frameWidth, int frameHeight);
// A present made on the window thread itself, which nobody waits for.
void presentIntoImagesNow(const PresentRequest& request, int frameWidth, int frameHeight);
// A free image of the frame's size, when that is `width` x `height`, for
// the worker to draw into (top-down, `width` pixels a row); null otherwise.
std::uint32_t* lendImage(int width, int height, int frameWidth, int frameHeight);
// Puts the last shown image again into every window (exposure), unless the
// worker is drawing into it: then its next present follows shortly.
void repaintFromImages();

// Takes a completion event of our puts; false for any other event.
bool takeImageEvent(const XEvent& event);

}  // namespace lumivortex::platform::x11
