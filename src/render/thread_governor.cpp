// A ring of the last second's work times; a decision once the ring is full
// and the last change is three seconds old. The estimate for one thread
// less assumes the frame's work shares out perfectly among the threads,
// which overstates the saving, so a frame never flaps back to a count that
// just missed: going up at k threads means over half a period; coming back
// from k + 1 needs under a third of a period at k.
#include "render/thread_governor.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "host/clock.h"
#include "render/band_workers.h"

namespace lumivortex {
namespace {

constexpr int historyFrames = 30;   // a second at 30 frames per second
constexpr int holdFrames = 90;      // three seconds between changes
// Shares of the period, in percent.
constexpr std::uint64_t addAbove = 50;
constexpr std::uint64_t dropBelow = 33;

struct Governor {
    std::array<std::uint64_t, historyFrames> work{};
    int recorded = 0;         // frames in the ring, up to historyFrames
    int next = 0;
    int sinceChange = 0;
};
Governor governor;  // worker only
std::atomic<int> chosenThreads{1};

std::uint64_t averageWork() {
    std::uint64_t sum = 0;
    for (std::uint64_t ticks : governor.work) sum += ticks;
    return sum / historyFrames;
}

void choose(int threads) {
    chosenThreads.store(threads);
    governor = Governor{};
}

}  // namespace

void noteFrameWork(std::uint64_t workTicks, int framesPerSecond) {
    if (framesPerSecond <= 0 || renderThreads.load() > 0) return;  // no pace, or a forced count
    governor.work[static_cast<std::size_t>(governor.next)] = workTicks;
    governor.next = (governor.next + 1) % historyFrames;
    governor.recorded = std::min(governor.recorded + 1, historyFrames);
    ++governor.sinceChange;
    if (governor.recorded < historyFrames || governor.sinceChange < holdFrames) return;
    const std::uint64_t period = ticksPerSecond / static_cast<std::uint64_t>(framesPerSecond);
    const std::uint64_t average = averageWork();
    const int threads = chosenThreads.load();
    if (average * 100 > period * addAbove && threads < threadsPerCore()) {
        choose(threads + 1);
    } else if (threads > 1) {
        const std::uint64_t withOneLess = average * static_cast<std::uint64_t>(threads) / (threads - 1);
        if (withOneLess * 100 < period * dropBelow) choose(threads - 1);
    }
}

int automaticRenderThreads() { return chosenThreads.load(); }

void resetThreadGovernor() { choose(1); }

}  // namespace lumivortex
