// Frames shown in an X window from images of our own, on the program's own
// connection: SDL's window of the animation, or a window a screen-saver
// host lends. A present copies the frame into a free image (or, when the
// worker drew it straight into a lent one, copies nothing) and puts the
// rectangle; with shared memory the put is answered by a completion event,
// and until then the server may still read the image, so it is neither
// lent nor written. The images (two, or one for large frames: image_pool.h)
// follow the window's size once none is in use.
//
// Window thread only.
#pragma once

// platform.h (through present_parts.h) before Xlib, whose None macro would
// clash with its enumerators.
#include "platform/present_parts.h"

#include <X11/Xlib.h>

#include <cstdint>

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

// The present handler: false while its caller must wait for the server
// (see takePresent). `windowWidth` x `windowHeight` is the window's size.
bool presentIntoImages(const PresentRequest& request, int windowWidth, int windowHeight);
// A present made on the window thread itself, which nobody waits for.
void presentIntoImagesNow(const PresentRequest& request, int windowWidth, int windowHeight);
// A free image of the window's size, when that is `width` x `height`, for
// the worker to draw into (top-down, `width` pixels a row); null otherwise.
std::uint32_t* lendImage(int width, int height, int windowWidth, int windowHeight);
// Puts the last shown image again (exposure), unless the worker is drawing
// into it: then its next present follows shortly.
void repaintFromImages();

// Takes a completion event of our puts; false for any other event.
bool takeImageEvent(const XEvent& event);

}  // namespace lumivortex::platform::x11
