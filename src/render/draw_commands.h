// The frame's draw commands: what the projection decided for every sprite
// drawn, in draw-list order, so that the pixels can be written later and in
// horizontal bands. Data flow per frame: beginDrawCommands empties the list;
// each dispatcher records the sprite, the inputs of the raster state it
// built that the sprite does not give, and the viewport rows the square
// touches; assignCommandsToBands lists,
// for every band, the commands touching its rows (still in draw-list
// order); drawBandCommands replays one band's list on a private copy of
// each state, clipped to the band's rows. Every pixel thus sees the same
// kernels in the same order whatever the bands are, which keeps the frame
// identical for any band height and thread count.
//
// The pools keep their room from frame to frame and grow only when a frame
// needs more.
#pragma once

#include <cstdint>

#include "render/raster_state.h"
#include "render/sprite.h"

namespace lumivortex {

// Empties the command list (worker thread, before the particle loop).
void beginDrawCommands();

// Records one sprite: `state` as its dispatcher left it (a single pixel's
// centre is the pixel); rows firstRow..lastRow of the viewport are the ones
// it may touch; `inside` says whether its square lies wholly inside the
// viewport (the unclipped kernel's condition). The kernels are the sprite's.
void recordDrawCommand(const RasterState& state, const Sprite* sprite, std::int32_t firstRow, std::int32_t lastRow,
                       bool inside);

// Number of commands recorded this frame.
int drawCommandCount();

// Bands of bandHeight rows from viewport row 0 (the last may be shorter):
// lists each band's commands.
void assignCommandsToBands(int bandHeight, int bandCount);

// Draws the commands of band `band`, rows firstRow..lastRow of the viewport.
// Bands may be drawn at the same time on different threads.
void drawBandCommands(int band, int firstRow, int lastRow);

// Frees the pools (library release).
void releaseDrawCommands();

}  // namespace lumivortex
