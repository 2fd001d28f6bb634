// Cross-thread calls: an intrusive queue of caller-owned records guarded by
// one mutex; the window thread is woken through the backend's wake handler
// and drains the queue after every event it handles.
#include "platform/common/cross_thread_calls.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumivortex::platform {
namespace {

struct ImageRequest {
    int width, height;
    std::uint32_t* image;
};

struct PendingCall {
    const Message* message = nullptr;          // a sendMessage
    const PresentRequest* present = nullptr;   // a presentPixels
    ImageRequest* image = nullptr;             // a lendFrameImage
    const BoxRequest* box = nullptr;           // a message box
    long result = 0;
    bool done = false;
    PendingCall* next = nullptr;
};

std::mutex callMutex;
std::condition_variable callFinished;
bool accepting = false;          // guarded by callMutex
CallHandlers handlers{};         // guarded by callMutex; set while accepting
PendingCall* queueHead = nullptr;
PendingCall* queueTail = nullptr;
// When the first present still queued was first refused (window thread; 0:
// none refused), and the ticks presents have waited so far.
std::uint64_t refusedSince = 0;
std::atomic<std::uint64_t> presentWait{0};

// A present the backend cannot take yet: its caller starts waiting for the
// display, unless it already does.
void noteRefused() {
    if (refusedSince == 0) refusedSince = clockTicks();
}

void noteTaken() {
    if (refusedSince == 0) return;
    presentWait += clockTicks() - refusedSince;
    refusedSince = 0;
}

PendingCall* popCall() {
    PendingCall* call = queueHead;
    if (call) {
        queueHead = call->next;
        if (!queueHead) queueTail = nullptr;
    }
    return call;
}

// False, at once, when no window accepts calls.
bool waitOnWindowThread(PendingCall& call) {
    std::unique_lock lock(callMutex);
    if (!accepting) return false;
    if (queueTail) queueTail->next = &call;
    else queueHead = &call;
    queueTail = &call;
    handlers.wake();
    callFinished.wait(lock, [&] { return call.done; });
    return true;
}

// The caller is woken after the mutex is let go: woken under it, it would
// wake only to block on the mutex again (a second sleep and wake-up per call).
void finish(PendingCall& call, long result) {
    {
        std::lock_guard lock(callMutex);
        call.result = result;
        call.done = true;
    }
    callFinished.notify_all();
}

// The first queued call (left in the queue), and the handlers for it.
PendingCall* firstCall(CallHandlers& current) {
    std::lock_guard lock(callMutex);
    current = handlers;
    return queueHead;
}

// Takes `call` off the queue; false when it is no longer there (a handler
// closed the queue, which released its caller).
bool takeCall(const PendingCall* call) {
    std::lock_guard lock(callMutex);
    if (queueHead != call) return false;
    popCall();
    return true;
}

}  // namespace

void openCrossThreadCalls(const CallHandlers& callHandlers) {
    std::lock_guard lock(callMutex);
    handlers = callHandlers;
    accepting = true;
}

void closeCrossThreadCalls() {
    {
        std::lock_guard lock(callMutex);
        accepting = false;
        refusedSince = 0;
        while (PendingCall* call = popCall()) {
            call->result = 0;
            call->done = true;
        }
    }
    callFinished.notify_all();
}

void runPendingCalls() {
    for (;;) {
        CallHandlers current;
        PendingCall* call = firstCall(current);
        if (!call) return;
        // A present is copied while its caller still waits in the queue.
        if (call->present) {
            if (!current.present(*call->present)) {
                noteRefused();
                return;
            }
            noteTaken();
        }
        if (!takeCall(call)) return;
        if (call->present) {
            // The caller may reuse its buffer as soon as the copy is done;
            // showing the copy needs only the window system.
            finish(*call, 0);
            current.showPresented();
        } else if (call->image) {
            call->image->image = current.lendImage(call->image->width, call->image->height);
            finish(*call, 0);
        } else if (call->box) {
            current.showBox(*call->box);
            finish(*call, 0);
        } else {
            Message message = *call->message;
            finish(*call, current.dispatch(message));
        }
    }
}

long sendFromOtherThread(const Message& message) {
    PendingCall call;
    call.message = &message;
    return waitOnWindowThread(call) ? call.result : 0;
}

void presentFromOtherThread(const PresentRequest& request) {
    PendingCall call;
    call.present = &request;
    waitOnWindowThread(call);
}

std::uint32_t* lendFromOtherThread(int width, int height) {
    ImageRequest request{width, height, nullptr};
    PendingCall call;
    call.image = &request;
    return waitOnWindowThread(call) ? request.image : nullptr;
}

bool showBoxFromOtherThread(const BoxRequest& request) {
    PendingCall call;
    call.box = &request;
    return waitOnWindowThread(call);
}

std::uint64_t takePresentWaitTicks() { return presentWait.exchange(0); }

}  // namespace lumivortex::platform
