// The band pool. One mutex guards the job, its generation number and the
// count of pool threads still working on it; the band numbers themselves
// come from an atomic counter, so taking a band costs no lock. A frame:
// runBands publishes the job under the lock and wakes the pool, works on
// bands itself, then waits until every pool thread has reported that the
// counter ran out.
#include "render/band_workers.h"

#include "render/thread_governor.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lumivortex {

std::atomic<int> renderThreads{0};

namespace {

struct BandPool {
    std::mutex lock;
    std::condition_variable wake;      // a new job, or stop
    std::condition_variable finished;  // the last pool thread left the job
    BandJob job = nullptr;
    int bandCount = 0;
    unsigned generation = 0;           // one per job; written by the worker only
    int busyThreads = 0;               // pool threads still on the current job
    bool stopping = false;
    std::atomic<int> nextBand{0};
    std::vector<std::thread> threads;
};

// Never destroyed: a worker parked for good at shutdown may leave the pool
// asleep, and the process must then end without joining it.
BandPool& pool() {
    static BandPool* const instance = new BandPool;
    return *instance;
}

void drawBands(BandPool& p, BandJob job, int bandCount) {
    for (int band = p.nextBand.fetch_add(1); band < bandCount; band = p.nextBand.fetch_add(1)) job(band);
}

// `seen`: the generation of the last job before the thread started, which
// it must not take up.
void poolThreadMain(BandPool& p, unsigned seen) {
    std::unique_lock<std::mutex> guard(p.lock);
    for (;;) {
        p.wake.wait(guard, [&] { return p.stopping || p.generation != seen; });
        if (p.stopping) return;
        seen = p.generation;
        const BandJob job = p.job;
        const int bandCount = p.bandCount;
        guard.unlock();
        drawBands(p, job, bandCount);
        guard.lock();
        if (--p.busyThreads == 0) p.finished.notify_one();
    }
}

void startPool(BandPool& p, int threadCount) {
    p.stopping = false;
    for (int i = 1; i < threadCount; ++i) p.threads.emplace_back(poolThreadMain, std::ref(p), p.generation);
}

}  // namespace

int threadsPerCore() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, maxDefaultRenderThreads);
}

int renderThreadCount() {
    const int requested = renderThreads.load();
    if (requested > 0) return std::min(requested, maxRenderThreads);
    return automaticRenderThreads();
}

void runBands(int bandCount, BandJob job) {
    BandPool& p = pool();
    const int threadCount = renderThreadCount();
    if (static_cast<int>(p.threads.size()) + 1 != threadCount) {
        stopBandWorkers();
        startPool(p, threadCount);
    }
    if (p.threads.empty() || bandCount <= 1) {
        for (int band = 0; band < bandCount; ++band) job(band);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(p.lock);
        p.job = job;
        p.bandCount = bandCount;
        p.nextBand.store(0);
        p.busyThreads = static_cast<int>(p.threads.size());
        ++p.generation;
    }
    p.wake.notify_all();
    drawBands(p, job, bandCount);
    std::unique_lock<std::mutex> guard(p.lock);
    p.finished.wait(guard, [&] { return p.busyThreads == 0; });
}

void stopBandWorkers() {
    BandPool& p = pool();
    if (p.threads.empty()) return;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        p.stopping = true;
    }
    p.wake.notify_all();
    for (std::thread& t : p.threads) t.join();
    p.threads.clear();
}

}  // namespace lumivortex
