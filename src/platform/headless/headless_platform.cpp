// Headless implementation of platform.h. One mutex guards the whole state;
// the window procedure and the callbacks always run with it released. Other
// threads reach the window thread through a list of requests that live on
// their own stacks (a send or a present), so a frame costs no allocation
// unless capture is on.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/present_parts.h"

namespace lumivortex::platform {

namespace headless {
namespace {

using DispatchCallback = std::function<void(const Message&)>;
using PresentCallback = std::function<void(const FrameView&)>;

// A call waiting for the window thread; lives on the caller's stack.
struct Request {
    // Picks which payload serve uses: a present reads only `present`, a send reads `message` and
    // writes `result`.
    bool isPresent = false;
    Message message{MessageType::Paint};
    PresentRequest present{};
    // Written by serve before done is set; stays 0 when the window is destroyed first and the
    // request is released unserved, so the sender then gets 0.
    long result = 0;
    // Set only under the mutex, by serve or releaseRequestsLocked. Once submit's wait sees it
    // true, the caller returns and the request's stack frame ends, so nothing may touch the
    // request after setting it.
    bool done = false;
    // Link of the FIFO whose head and tail are State::firstRequest and State::lastRequest.
    Request* next = nullptr;
};

// Times are in clock ticks of 10 microseconds, so one millisecond is 100 ticks.
struct Timer {
    unsigned id;
    unsigned periodMs;
    // Tick at which the next Timer message is posted; it moves on by one period per message, so
    // each missed period still yields a message.
    std::uint64_t due;
};

// Every field is read and written under `mutex`.
struct State {
    std::mutex mutex;
    std::condition_variable wake;      // the message loop
    std::condition_variable finished;  // callers waiting for a request

    bool displayAvailable = true;
    int screenWidth = 1920, screenHeight = 1080;
    // Id to (width, height), as clientSize reports it; createWindow also requires a preview or
    // host window's parent to be listed here.
    std::map<std::uintptr_t, std::pair<int, int>> foreignWindows;

    TimeMode timeMode = TimeMode::Manual;
    std::uint64_t manualTicks = 0;
    std::uint64_t presentWait = 0;  // reported by takePresentWaitTicks
    bool onBattery = false;

    WindowInfo info;
    WindowProc proc = nullptr;
    // Set by createWindow; sends and presents made on this thread run directly, those from any
    // other thread are queued for the loop.
    std::thread::id windowThread;
    // Holds width * height pixels, zero-filled by createWindow and resizeWindow.
    std::vector<std::uint32_t> surface;  // top-down, info.width x info.height

    // Posted messages wait while any request is queued: the loop serves requests first.
    std::deque<Message> posted;
    Request* firstRequest = nullptr;
    Request* lastRequest = nullptr;
    // Checked first in every loop pass, so a quit returns even with messages or requests still
    // queued.
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;

    // Held by shared_ptr so the loop can copy it under the lock and call it unlocked; a concurrent
    // setter swaps the pointer without destroying a function that is running.
    std::shared_ptr<const DispatchCallback> dispatchCallback;
    std::shared_ptr<const PresentCallback> presentCallback;
    bool capture = false;
    std::vector<CapturedFrame> captures;
    std::size_t presents = 0;
    bool lendsImages = false;
    std::vector<std::uint32_t> images[2];  // lent in turn
    // Index (0 or 1) of the image lent next; lendFrameImage flips it with xor.
    int nextImage = 0;
    std::size_t lentPresents = 0;
    int repaints = 0;
    std::vector<RecordedBox> boxes;
    std::vector<PaintCall> paints;
};

// Never destroyed: a parked worker or a late timer must not meet a dead state.
State& state() {
    // Allocated once and never deleted; the function-local static makes the first call's
    // initialisation thread-safe.
    static State* s = new State;
    return *s;
}

const auto realEpoch = std::chrono::steady_clock::now();

// Real mode counts 10-microsecond ticks since realEpoch, truncating: 25 ms elapsed is 25000 us,
// which gives 2500 ticks.
std::uint64_t ticksLocked(const State& s) {
    if (s.timeMode == TimeMode::Manual) return s.manualTicks;
    auto elapsed = std::chrono::steady_clock::now() - realEpoch;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 10);
}

// False while no window exists, whatever thread asks.
bool onWindowThreadLocked(const State& s) { return s.info.exists && s.windowThread == std::this_thread::get_id(); }

// Releases callers without serving them: sends return their initial 0 and presents are dropped.
// The mutex stays held, so no released caller can wake and end its frame while the loop still
// follows r->next.
void releaseRequestsLocked(State& s) {
    for (Request* r = s.firstRequest; r != nullptr; r = r->next) r->done = true;
    s.firstRequest = s.lastRequest = nullptr;
    s.finished.notify_all();
}

// Waits on the caller's thread until the window thread has served the request.
long submit(Request& request) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    // Without a window nothing would ever serve the request, so it is not queued.
    if (!s.info.exists) return 0;
    (s.lastRequest ? s.lastRequest->next : s.firstRequest) = &request;
    s.lastRequest = &request;
    s.wake.notify_all();
    // The wait drops the mutex; the predicate guards against spurious wake-ups and against
    // notify_all calls meant for other waiting callers.
    s.finished.wait(lock, [&] { return request.done; });
    return request.result;
}

// The present being copied, for copyRows: the window thread holds the
// state's mutex while the parts run, so nothing else touches the surface.
struct SurfaceCopy {
    const PresentRequest* args;
    std::uint32_t* surface;
    int surfaceWidth, left, width;
    bool topDown;  // a lent image: its rows run down the picture
};
// One copy at a time: the window thread holds the mutex for the whole copyRowsInParts call, so
// this stays fixed while parts run.
SurfaceCopy current{};

// Copies rows [first, end) of the clipped rectangle; copyRowsInParts may call it for several
// parts, with `current` as their shared input.
void copyRows(int first, int end) {
    const PresentRequest& a = *current.args;
    const auto count = static_cast<std::size_t>(current.width);
    forRowsBottomUp(first, end, [&](int row) {
        // The buffer is bottom-up unless lent: with bufferHeight 480, picture row 10 is memory row
        // 469.
        const int memoryRow = current.topDown ? row : a.bufferHeight - 1 - row;
        const std::uint32_t* from = a.pixels + static_cast<std::size_t>(memoryRow) * a.stride + current.left;
        std::copy_n(from, count, current.surface + static_cast<std::size_t>(row) * current.surfaceWidth + current.left);
    });
}

// A lent image is recognised by its data pointer; an image never lent is empty and matches
// nothing.
bool isLentImageLocked(const State& s, const std::uint32_t* pixels) {
    for (const auto& image : s.images)
        if (!image.empty() && pixels == image.data()) return true;
    return false;
}

// Copies the rectangle, flipping the bottom-up rows, clipped to the buffer
// and to the window surface.
void copyToSurfaceLocked(State& s, const PresentRequest& a, bool topDown) {
    int left = std::max(a.x, 0);
    // stride serves as the buffer's width. With x = -5, width 100, stride 80 and a 640-wide
    // surface, left is 0 and right min(95, 80, 640) = 80.
    int right = std::min({a.x + a.width, a.stride, s.info.width});
    int top = std::max(a.y, 0);
    int bottom = std::min({a.y + a.height, a.bufferHeight, s.info.height});
    // A rectangle wholly outside the buffer or surface copies nothing, yet still counts as a
    // present.
    if (right <= left || bottom <= top) return;
    current = {&a, s.surface.data(), s.info.width, left, right - left, topDown};
    copyRowsInParts(top, bottom, copyRows, a.preparation);
}

// Window thread.
void presentHere(const PresentRequest& a) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!s.info.exists) return;
    // Lent images are drawn top-down, so their rows are copied without flipping.
    const bool lent = isLentImageLocked(s, a.pixels);
    if (lent) ++s.lentPresents;
    copyToSurfaceLocked(s, a, lent);
    // A capture holds the whole surface; the rectangle fields only record where this present
    // landed.
    if (s.capture)
        s.captures.push_back(CapturedFrame{s.info.width, s.info.height, s.surface, a.x, a.y, a.width, a.height});
    // The index counts every present since reset, clipped-away ones included.
    FrameView view{s.surface.data(), s.info.width, s.info.height, s.presents++};
    auto callback = s.presentCallback;
    lock.unlock();
    // Only the window thread writes the surface, so the view stays valid.
    if (callback) (*callback)(view);
}

// Window thread: runs the procedure without the lock.
long dispatchHere(Message& message) {
    // Locks only to read proc: the procedure runs unlocked, so it may itself call any function
    // here that takes the mutex.
    State& s = state();
    WindowProc proc;
    {
        std::lock_guard lock(s.mutex);
        if (!s.info.exists) return 0;
        proc = s.proc;
    }
    return proc(message);
}

// Runs unlocked. done is set only after the work, so for a present the present callback has
// finished before the presenting thread is released.
void serve(Request& request) {
    State& s = state();
    if (request.isPresent) {
        presentHere(request.present);
    } else {
        request.result = dispatchHere(request.message);
    }
    std::lock_guard lock(s.mutex);
    request.done = true;
    s.finished.notify_all();
}

void queueDueTimersLocked(State& s) {
    std::uint64_t now = ticksLocked(s);
    for (Timer& t : s.timers) {
        // A period of 0 counts as 1 ms. A 16 ms timer is 1600 ticks: set at tick 0 it is due at
        // 1600; after advancing to 5000, the loop posts three messages (1600, 3200, 4800) and the
        // next is due at 6400.
        std::uint64_t period = std::uint64_t{std::max(t.periodMs, 1u)} * 100;
        while (t.due <= now) {
            s.posted.push_back(Message{MessageType::Timer, t.id});
            t.due += period;
        }
    }
}

// Marks the window gone, drops timers and releases queued callers before Destroy runs. proc is
// called directly because dispatchHere would return 0 once exists is false.
void destroyWindow() {
    State& s = state();
    WindowProc proc;
    {
        std::lock_guard lock(s.mutex);
        if (!s.info.exists) return;
        proc = s.proc;
        s.info.exists = false;
        s.timers.clear();
        releaseRequestsLocked(s);
    }
    Message destroy{MessageType::Destroy};
    proc(destroy);
}

}  // namespace

// Releases waiting callers first, so no submit is left waiting on a request nobody will serve.
void reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    releaseRequestsLocked(s);
    s.displayAvailable = true;
    s.screenWidth = 1920;
    s.screenHeight = 1080;
    s.foreignWindows.clear();
    s.timeMode = TimeMode::Manual;
    s.manualTicks = 0;
    s.presentWait = 0;
    s.onBattery = false;
    // Also puts the created counter back to 0.
    s.info = WindowInfo{};
    s.proc = nullptr;
    s.windowThread = {};
    s.surface.clear();
    s.posted.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.timers.clear();
    s.dispatchCallback.reset();
    s.presentCallback.reset();
    s.capture = false;
    s.captures.clear();
    s.presents = 0;
    s.lendsImages = false;
    s.nextImage = 0;
    s.lentPresents = 0;
    presentParts::runner.store(nullptr);
    s.repaints = 0;
    s.boxes.clear();
    s.paints.clear();
}

void setScreenSize(int width, int height) {
    std::lock_guard lock(state().mutex);
    state().screenWidth = width;
    state().screenHeight = height;
}

void setDisplayAvailable(bool available) {
    std::lock_guard lock(state().mutex);
    state().displayAvailable = available;
}

void addForeignWindow(std::uintptr_t id, int width, int height) {
    std::lock_guard lock(state().mutex);
    state().foreignWindows[id] = {width, height};
}

void setTimeMode(TimeMode mode) {
    std::lock_guard lock(state().mutex);
    state().timeMode = mode;
}

void setClockTicks(std::uint64_t ticks) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.manualTicks = ticks;
    s.wake.notify_all();  // timers may be due
}

void advanceClock(std::uint64_t ticks) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.manualTicks += ticks;
    s.wake.notify_all();
}

void setOnBattery(bool onBattery) {
    std::lock_guard lock(state().mutex);
    state().onBattery = onBattery;
}

// Moves the manual clock and also adds to the total that takePresentWaitTicks hands out and
// clears.
void waitInPresent(std::uint64_t ticks) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.manualTicks += ticks;
    s.presentWait += ticks;
    s.wake.notify_all();
}

// Size is dispatched on the calling thread before returning, not posted; non-positive sizes and a
// missing window change nothing.
void resizeWindow(int width, int height) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.info.exists || width <= 0 || height <= 0) return;
        s.info.width = width;
        s.info.height = height;
        s.surface.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    }
    Message size{MessageType::Size, 0, packSize(width, height)};
    dispatchHere(size);
}

WindowInfo window() {
    std::lock_guard lock(state().mutex);
    return state().info;
}

// Accepted with or without a window; the loop discards messages it pops while no window exists.
void postMessage(const Message& message) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.posted.push_back(message);
    s.wake.notify_all();
}

long dispatchMessage(Message& message) { return dispatchHere(message); }

void setDispatchCallback(std::function<void(const Message&)> callback) {
    // An empty function is stored as null, so the loop's `if (callback)` skips it.
    auto shared = callback ? std::make_shared<const DispatchCallback>(std::move(callback)) : nullptr;
    std::lock_guard lock(state().mutex);
    state().dispatchCallback = std::move(shared);
}

void setPresentCallback(std::function<void(const FrameView&)> callback) {
    auto shared = callback ? std::make_shared<const PresentCallback>(std::move(callback)) : nullptr;
    std::lock_guard lock(state().mutex);
    state().presentCallback = std::move(shared);
}

void setCaptureEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().capture = enabled;
}

std::vector<CapturedFrame> capturedFrames() {
    std::lock_guard lock(state().mutex);
    return state().captures;
}

std::size_t presentCount() {
    std::lock_guard lock(state().mutex);
    return state().presents;
}

void setLendsFrameImages(bool lends) {
    std::lock_guard lock(state().mutex);
    state().lendsImages = lends;
}

std::size_t lentImagePresentCount() {
    std::lock_guard lock(state().mutex);
    return state().lentPresents;
}

CapturedFrame windowSurface() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return CapturedFrame{s.info.width, s.info.height, s.surface, 0, 0, s.info.width, s.info.height};
}

int repaintCount() {
    std::lock_guard lock(state().mutex);
    return state().repaints;
}

std::vector<RecordedBox> messageBoxes() {
    std::lock_guard lock(state().mutex);
    return state().boxes;
}

std::vector<PaintCall> paintCalls() {
    std::lock_guard lock(state().mutex);
    return state().paints;
}

std::vector<TimerInfo> activeTimers() {
    std::lock_guard lock(state().mutex);
    std::vector<TimerInfo> timers;
    for (const Timer& t : state().timers) timers.push_back(TimerInfo{t.id, t.periodMs});
    return timers;
}

}  // namespace headless

using headless::state;

// Only displayAvailable decides; the use is ignored here.
bool initialise(DisplayUse /*use*/) {
    std::lock_guard lock(state().mutex);
    if (state().displayAvailable) return true;
    std::fputs("lumivortex: no display available\n", stderr);
    return false;
}

int screenWidth() {
    std::lock_guard lock(state().mutex);
    return state().screenWidth;
}

int screenHeight() {
    std::lock_guard lock(state().mutex);
    return state().screenHeight;
}

bool createWindow(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                  const std::string& iconResource, std::uintptr_t parent, WindowProc proc) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        // One window at a time; a second call fails while the first exists.
        if (s.info.exists || width <= 0 || height <= 0 || proc == nullptr) return false;
        const bool foreignParent = style == WindowStyle::PreviewChild || style == WindowStyle::HostWindow;
        const bool rootWindow = style == WindowStyle::HostWindow && parent == 0;
        // Preview and host windows need a registered parent, except a host window on the root
        // (parent 0).
        if (foreignParent && !rootWindow && !s.foreignWindows.contains(parent)) return false;
        // Saved before info is replaced, so the count survives the new record.
        int created = s.info.created + 1;
        // The listed fields are set in order up to parent; cursorShown, the size limits and
        // created keep their defaults until set below.
        s.info = headless::WindowInfo{true, false, title, iconResource, x, y, width, height, style, parent};
        s.info.created = created;
        s.proc = proc;
        s.windowThread = std::this_thread::get_id();
        s.surface.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        // A window inside a foreign parent is shown and posted a Paint at once, and returns before
        // any size-limit question.
        if (foreignParent) {
            // Visible at once, so exposed at once; never asked for size limits.
            s.info.shown = true;
            s.posted.push_back(Message{MessageType::Paint});
            s.wake.notify_all();
            return true;
        }
    }
    // As a window system asks while creating a resizable window.
    Message limits{MessageType::GetMinMaxInfo};
    // Called unlocked on the creating thread; what the procedure writes into the message becomes
    // maxTrackWidth and maxTrackHeight.
    proc(limits);
    std::lock_guard lock(s.mutex);
    s.info.maxTrackWidth = limits.maxTrackWidth;
    s.info.maxTrackHeight = limits.maxTrackHeight;
    return true;
}

bool clientSize(std::uintptr_t window, int& width, int& height) {
    std::lock_guard lock(state().mutex);
    if (window == 0) {  // the root window
        width = state().screenWidth;
        height = state().screenHeight;
        return true;
    }
    auto found = state().foreignWindows.find(window);
    if (found == state().foreignWindows.end()) return false;
    width = found->second.first;
    height = found->second.second;
    return true;
}

void showWindow() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.info.exists) return;
    s.info.shown = true;
    s.posted.push_back(Message{MessageType::Paint});  // a shown window gets exposed
    s.wake.notify_all();
}

void showCursor(int show) {
    std::lock_guard lock(state().mutex);
    state().info.cursorShown = show;
}

// Each pass, in order: return on quit, post due timers, serve one request, dispatch one posted
// message, otherwise wait. The dispatch callback runs only for messages dispatched while a window
// existed.
int runMessageLoop() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.quitPosted) {
            s.quitPosted = false;
            return s.quitCode;
        }
        headless::queueDueTimersLocked(s);
        if (headless::Request* request = s.firstRequest) {
            s.firstRequest = request->next;
            if (s.firstRequest == nullptr) s.lastRequest = nullptr;
            lock.unlock();
            headless::serve(*request);
            lock.lock();
            continue;
        }
        if (!s.posted.empty()) {
            Message message = s.posted.front();
            s.posted.pop_front();
            auto callback = s.dispatchCallback;
            bool exists = s.info.exists;
            lock.unlock();
            if (exists) {
                headless::dispatchHere(message);
                if (callback) (*callback)(message);
            }
            lock.lock();
            continue;
        }
        // Real mode with timers waits until the earliest one is due. Manual mode waits until
        // notified, as every manual clock change notifies.
        if (s.timeMode == headless::TimeMode::Real && !s.timers.empty()) {
            std::uint64_t next = s.timers.front().due;
            for (const auto& t : s.timers) next = std::min(next, t.due);
            std::uint64_t now = headless::ticksLocked(s);
            // Ticks to microseconds is times 10: a timer 1600 ticks away waits 16000 us; one
            // already due waits 0.
            auto wait = std::chrono::microseconds(next > now ? (next - now) * 10 : 0);
            s.wake.wait_for(lock, wait);
        } else {
            s.wake.wait(lock);
        }
    }
}

void postQuitMessage(int code) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.quitPosted = true;
    s.quitCode = code;
    s.wake.notify_all();
}

long defaultWindowProc(Message& message) {
    // Only Close has a default action, destroying the window; every message returns 0.
    if (message.type == MessageType::Close) headless::destroyWindow();
    return 0;
}

long sendMessage(const Message& message) {
    bool here;
    {
        std::lock_guard lock(state().mutex);
        if (!state().info.exists) return 0;
        here = headless::onWindowThreadLocked(state());
    }
    // On the window thread a queued send would wait on the loop that is making it, so it
    // dispatches directly.
    if (here) {  // a send to one's own window is a direct call
        Message copy = message;
        return headless::dispatchHere(copy);
    }
    headless::Request request;
    request.message = message;
    return headless::submit(request);
}

// The images keep what was drawn into them, like a window system's: a
// frame that relies on an earlier one's pixels shows it.
std::uint32_t* lendFrameImage(int width, int height) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.lendsImages || !s.info.exists || width <= 0 || height <= 0) return nullptr;
    std::vector<std::uint32_t>& image = s.images[s.nextImage];
    s.nextImage ^= 1;
    image.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return image.data();
}

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width,
                   int height, RowPreparation* preparation) {
    PresentRequest args{pixels, stride, bufferHeight, x, y, width, height, preparation};
    bool here;
    {
        std::lock_guard lock(state().mutex);
        if (!state().info.exists) return;
        here = headless::onWindowThreadLocked(state());
    }
    // On the window thread the present and its callback run before returning, as serve would run
    // them.
    if (here) {
        headless::presentHere(args);
        return;
    }
    headless::Request request;
    request.isPresent = true;
    request.present = args;
    headless::submit(request);
}

void setPresentRunner(PartRunner runner) { presentParts::runner.store(runner); }

// Only counts the request; the surface already shows the last present.
void repaintWindow() {
    std::lock_guard lock(state().mutex);
    ++state().repaints;
}

void fillBlack(int left, int top, int right, int bottom) {
    std::lock_guard lock(state().mutex);
    state().paints.push_back(headless::PaintCall{headless::PaintCall::Kind::FillBlack, "", left, top, right, bottom});
}

void drawIcon(const std::string& iconResource, int x, int y) {
    std::lock_guard lock(state().mutex);
    state().paints.push_back(headless::PaintCall{headless::PaintCall::Kind::DrawIcon, iconResource, x, y, 0, 0});
}

// Setting an existing id replaces that timer; the first message is due one period from now.
void setTimer(unsigned id, unsigned periodMs) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.timers, [&](const headless::Timer& t) { return t.id == id; });
    s.timers.push_back(headless::Timer{id, periodMs, headless::ticksLocked(s) + std::uint64_t{std::max(periodMs, 1u)} * 100});
    s.wake.notify_all();
}

void killTimer(unsigned id) {
    std::lock_guard lock(state().mutex);
    std::erase_if(state().timers, [&](const headless::Timer& t) { return t.id == id; });
}

// Printed, then recorded; it returns at once without waiting for dismissal.
void messageBox(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::lock_guard lock(state().mutex);
    state().boxes.push_back(headless::RecordedBox{owner, text, caption, icon});
}

std::uint64_t clockTicks() {
    std::lock_guard lock(state().mutex);
    return headless::ticksLocked(state());
}

// 100 ticks per millisecond; the 32-bit result wraps around.
std::uint32_t tickCountMs() { return static_cast<std::uint32_t>(clockTicks() / 100); }

std::uint64_t takePresentWaitTicks() {
    std::lock_guard lock(state().mutex);
    return std::exchange(state().presentWait, 0);
}

void endProcessNow(int exitCode) { std::_Exit(exitCode); }

bool onBatteryPower() {
    std::lock_guard lock(state().mutex);
    return state().onBattery;
}

// Manual mode does not wait: sleepMs(20) adds 2000 ticks, wakes the loop for due timers and yields
// so other threads can run.
void sleepMs(unsigned milliseconds) {
    auto& s = state();
    bool real;
    {
        std::lock_guard lock(s.mutex);
        real = s.timeMode == headless::TimeMode::Real;
        if (!real) {
            s.manualTicks += std::uint64_t{milliseconds} * 100;
            s.wake.notify_all();  // timers may be due
        }
    }
    if (real)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        std::this_thread::yield();
}

}  // namespace lumivortex::platform
