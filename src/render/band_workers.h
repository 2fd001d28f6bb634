// The threads that draw the bands of a frame. The worker thread of the host
// (or the window thread, see below) hands a job to runBands; the pool's
// threads and the caller itself then take band numbers from one counter
// until none is left, and runBands returns once every band is done. Between
// frames the pool's threads sleep on a condition variable (nothing spins).
// They start with the first frame that asks for more than one thread (again
// when the count changes) and end in stopBandWorkers, which the library
// release calls on the worker.
// runBands has one caller at a time: the worker, or the window thread
// drawing and copying a presented frame in parts while the worker waits in
// presentPixels (the library's present runner).
#pragma once

#include <atomic>

namespace lumivortex {

// Most threads chosen by default (one per core), and most that may be asked
// for; 1 draws on the worker alone.
inline constexpr int maxDefaultRenderThreads = 8;
inline constexpr int maxRenderThreads = 64;
// Threads drawing a frame (the worker included), 1..maxRenderThreads. Set
// before the worker starts; 0 = automatic: as few as hold the frame rate,
// at most one per core and maxDefaultRenderThreads (thread_governor.h).
extern std::atomic<int> renderThreads;

// renderThreads with 0 resolved to the automatic count of this frame.
int renderThreadCount();

// One thread per core, at most maxDefaultRenderThreads: the most the
// automatic count uses.
int threadsPerCore();

// Draws band 0..bandCount - 1 with job(band), each exactly once, on up to
// renderThreadCount() threads, and returns when all are done. Bands may run
// in any order and at the same time: a job writes only its own band.
using BandJob = void (*)(int band);
void runBands(int bandCount, BandJob job);

// Ends and joins the pool's threads; the next runBands starts them again.
void stopBandWorkers();

}  // namespace lumivortex
