// The automatic number of render threads (renderThreads 0). A screen saver
// runs for hours: a second thread costs CPU (waking it, sharing the rows)
// and gains nothing while one thread draws a frame well within its period.
// So the count starts at one and follows the frames' work times, as the
// frame-rate meter measures them (without the waits for the display): a
// thread more when frames take over half their period on average, one less
// when the frames would still take under a third of it without it. It looks
// at a second of frames and changes at most once in three seconds, so it
// neither stutters nor flaps.
#pragma once

#include <cstdint>

namespace lumivortex {

// Worker, once per frame: the frame's work time in clock ticks, at a pace
// of framesPerSecond. Ignored while renderThreads forces a count.
void noteFrameWork(std::uint64_t workTicks, int framesPerSecond);

// The count chosen, 1 .. one per core (at most maxDefaultRenderThreads).
int automaticRenderThreads();

// Back to one thread and an empty history (a new library start, tests).
void resetThreadGovernor();

}  // namespace lumivortex
