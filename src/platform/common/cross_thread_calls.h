// Calls that other threads make into the window thread (sendMessage,
// presentPixels, lendFrameImage and message boxes, which the window systems
// want on the window thread): the caller queues a record on its own stack, wakes the
// window thread and waits until that thread has handled the record or the
// window has gone away. Only the window thread removes records from the
// queue and marks them done, so a record never outlives its caller. Each
// Linux backend opens the queue with its own handlers.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/present_parts.h"

namespace lumivortex::platform {

struct BoxRequest {
    BoxIcon icon;
    const char* caption;
    const char* text;
};

struct CallHandlers {
    void (*wake)();  // any thread: makes the window thread's wait return
    long (*dispatch)(Message& message);
    // Copies the frame; false when it cannot be taken yet (no buffer free,
    // the compositor has not asked for a frame): the present then stays
    // first in the queue, its caller waiting, until the next
    // runPendingCalls.
    bool (*present)(const PresentRequest& request);
    // After the presenting caller was released: shows what was copied.
    void (*showPresented)();
    // An image to draw a frame into (lendFrameImage), or null.
    std::uint32_t* (*lendImage)(int width, int height);
    void (*showBox)(const BoxRequest& request);
};

// Window thread: start accepting calls (a window now exists).
void openCrossThreadCalls(const CallHandlers& handlers);
// Window thread: refuse new calls and release every waiting caller with 0.
void closeCrossThreadCalls();
// Window thread: handles the queued calls, in order, up to a present that
// cannot be taken yet.
void runPendingCalls();

// Other threads: queue the call and wait for it. Return at once (0, false)
// when no window exists.
long sendFromOtherThread(const Message& message);
void presentFromOtherThread(const PresentRequest& request);
std::uint32_t* lendFromOtherThread(int width, int height);
// Shows the box on the window thread and waits until it is dismissed (or the
// window goes away).
bool showBoxFromOtherThread(const BoxRequest& request);

}  // namespace lumivortex::platform
