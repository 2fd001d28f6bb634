// Our 0x??RRGGBB colours as pixel values of an X visual, and whole rows of
// them as image rows.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace lumivortex::platform::x11 {

// The pixel value of an opaque colour in `visual` of `depth` (on anything
// but a true-colour visual: black or white, whichever is nearer).
unsigned long pixelValue(Display* display, const Visual* visual, int depth, unsigned red, unsigned green,
                         unsigned blue);

// True when the image's pixels are our 0x??RRGGBB as they are (32 bits,
// least significant byte first, 0xFF0000 / 0xFF00 / 0xFF masks).
bool takesRowsAsIs(const XImage* image, const Visual* visual);

// Writes `count` opaque pixels of `source` (0x??RRGGBB; the top byte is
// ignored) into row `row` of `image` from column `column`.
void putRow(Display* display, XImage* image, const Visual* visual, int row, int column, const std::uint32_t* source, int count);

}  // namespace lumivortex::platform::x11
