// Test application of the end-to-end tests: registers with the host like
// the real program, fills its full-screen frame with a known colour and
// presents it at 30 frames per second until Esc is released or the window
// is closed. Started with "/s" (or nothing) it runs; other arguments take
// the host's usual screen-saver paths. "/s timer" also starts a window timer
// whose first firing turns the colour to timerColour; "/s fatal" ends in a
// fatal error on the worker once its first frame is shown. A last argument
// "rows" (taken off before the host reads the line, so "/s rows" and
// "-root rows" both work) draws stripes of 64 rows, fillColour first and
// stripeColour second, and copies them into the window on three render
// threads. Last arguments "lent FILE" (taken off likewise) first play a
// frame that the window lets go of while it is drawn: the worker borrows
// the window's image, waits until FILE exists (the test has taken the
// image's output away by then), presents the frame in parts as the
// renderer does and prints how many parts the present drew. The display's
// options (--output and the like) are taken off first, as the program does.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "framebuffer/frame_buffer.h"
#include "host/fatal_error.h"
#include "host/frame_rate.h"
#include "host/frame_size_request.h"
#include "host/host_config.h"
#include "host/host_main.h"
#include "host/input_state.h"
#include "host/timers.h"
#include "host/worker.h"
#include "platform/linux/display_options.h"
#include "platform/platform.h"
#include "render/band_workers.h"

namespace {

// Not grey: the 32-bit fill path. Its fourth byte is 0, as the renderer
// leaves it in frames: no window system may take it for transparency.
constexpr std::uint32_t fillColour = 0x003c8c5a;
constexpr std::uint32_t timerColour = 0xff5a3c8c;
constexpr std::uint32_t stripeColour = 0xff8c5a3c;
constexpr int stripeRows = 64;
constexpr int rowsModeThreads = 3;
constexpr int escapeSlot = 1;
constexpr int timerSlot = 0;
constexpr unsigned timerPeriodMs = 200;

bool timerMode = false;
bool fatalMode = false;
bool rowsMode = false;
const char* presentLentAfter = nullptr;  // "lent FILE"

// Picture row y (top down) in the stripe colour when y / stripeRows is odd.
void drawStripes() {
    using namespace lumivortex;
    for (int y = 0; y < viewportHeight; ++y) {
        if (y / stripeRows % 2 == 1)
            fillPixels(framePixels + rowOffsets[y], static_cast<std::size_t>(viewportWidth), stripeColour);
    }
}

// The lent frame's parts: a quarter of its rows each, in the fill colour.
constexpr int lentParts = 4;
std::uint32_t* lentImage = nullptr;
std::atomic<int> lentPartsDrawn{0};

void drawLentPart(int part) {
    using namespace lumivortex;
    const int rows = frameHeight / lentParts;
    fillPixels(lentImage + static_cast<std::size_t>(part) * rows * frameWidth,
               static_cast<std::size_t>(rows) * frameWidth, fillColour);
    ++lentPartsDrawn;
}

// The window lends an image of its own size only: the frame follows it.
std::uint32_t* borrowImage() {
    using namespace lumivortex;
    int width = 0, height = 0;
    if (takeFrameSizeRequest(width, height)) {
        setFrameSize(width, height);
        recreateFrameBuffer();
        buildRowTable(1);
    }
    return platform::lendFrameImage(frameWidth, frameHeight);
}

void presentLentFrameAfterFile() {
    using namespace lumivortex;
    while ((lentImage = borrowImage()) == nullptr) {
        workerCheckpoint();
        platform::sleepMs(10);
    }
    std::printf("lent\n");
    std::fflush(stdout);
    while (access(presentLentAfter, F_OK) != 0) {
        workerCheckpoint();
        platform::sleepMs(10);
    }
    platform::RowPreparation preparation{0, frameHeight / lentParts, lentParts, drawLentPart};
    platform::presentPixels(lentImage, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, &preparation);
    std::printf("the present drew %d of %d parts\n", lentPartsDrawn.load(), lentParts);
    std::fflush(stdout);
}

void fillProcess() {
    using namespace lumivortex;
    recreateFrameBuffer();
    buildRowTable(1);
    if (presentLentAfter != nullptr) presentLentFrameAfterFile();
    clearInput();
    if (timerMode) setTimerSlot(timerSlot, timerPeriodMs);
    if (rowsMode) platform::setPresentRunner(runBands);
    for (;;) {
        if (timerMode && timerFired[timerSlot]) {
            killTimerSlot(timerSlot);
            backgroundColour = timerColour;
        }
        frameRateBegin();
        if (needsClear()) prepareFrame();
        if (rowsMode) drawStripes();
        presentFrame();
        if (fatalMode) fatalError("e2e fatal error");
        frameRateEnd();
        paceFrame(30);
        // Keys seen during the frame and its pause count; then they are cleared.
        if (inputState.keysReleased[escapeSlot]) break;
        clearInput();
    }
    platform::setPresentRunner(nullptr);
    stopBandWorkers();
    releaseFrameBuffer();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumivortex;
    argc = platform::takeDisplayOptions(argc, argv);
    hostConfig.showCursor = 0;
    hostConfig.title = "Lumivortex fill test";
    hostConfig.process = fillProcess;
    backgroundColour = fillColour;
    clearColour = fillColour;
    setFrameSize(fullScreenSize, 0);
    timerMode = argc == 3 && std::string_view(argv[2]) == "timer";
    fatalMode = argc == 3 && std::string_view(argv[2]) == "fatal";
    rowsMode = argc >= 2 && std::string_view(argv[argc - 1]) == "rows";
    if (rowsMode) {
        renderThreads = rowsModeThreads;
        argv[--argc] = nullptr;
    }
    if (argc >= 3 && std::string_view(argv[argc - 2]) == "lent") {
        presentLentAfter = argv[argc - 1];
        argc -= 2;
        argv[argc] = nullptr;
    }
    return hostMain(argc, argv);
}
