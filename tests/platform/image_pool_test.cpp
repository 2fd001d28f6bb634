// The X11 window images' bookkeeping without a server: which image is free
// after lends, puts and completions; how many images a frame size gets;
// when SDL's window is shown from our images; and a present that waits for
// a completion the server never sends, which only the window's going away
// (a close request, Esc, a signal) ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/cross_thread_calls.h"
#include "platform/x11/image_pool.h"
#include "platform/x11/window_images.h"  // Xlib too, after platform.h
#include "queued_present.h"

namespace lumivortex::platform::x11 {
namespace {

std::uint32_t pixels[mostImages][4];

ImagePool poolOf(int count) {
    ImagePool pool;
    pool.reset(count, {pixels[0], pixels[1]});
    return pool;
}

// Steps: "L0" lends image 0, "P0" puts it (a completion follows), "W0"
// puts it into two windows (two completions follow), "D0" puts it plainly
// (no completion), "C0" is a completion of its puts.
void run(ImagePool& pool, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        const int image = step[1] - '0';
        switch (step[0]) {
            case 'L': pool.lend(image); break;
            case 'P': pool.put(image, 1); break;
            case 'W': pool.put(image, 2); break;
            case 'D': pool.put(image, 0); break;
            case 'C': pool.completed(image); break;
            default: FAIL() << "unknown step " << step;
        }
    }
}

struct PoolCase {
    int images;
    std::vector<std::string> steps;
    int free;  // freeImage() afterwards
};

TEST(ImagePool, FreeImageAfterLendsPutsAndCompletions) {
    const PoolCase cases[] = {
        {2, {}, 0},
        {2, {"L0"}, 1},
        {2, {"L0", "P0"}, 1},
        {2, {"L0", "P0", "L1"}, -1},
        {2, {"L0", "P0", "L1", "P1"}, -1},
        {2, {"L0", "P0", "L1", "P1", "C0"}, 0},
        // Of two free images, the one shown last stays for exposures.
        {2, {"L0", "P0", "C0"}, 1},
        {2, {"L0", "P0", "C0", "L1", "P1", "C1"}, 0},
        // One image: lent again only after its completion.
        {1, {"L0"}, -1},
        {1, {"L0", "P0"}, -1},
        {1, {"L0", "P0", "C0"}, 0},
        // An exposure put it again: free once both puts are answered.
        {1, {"L0", "P0", "P0", "C0"}, -1},
        {1, {"L0", "P0", "P0", "C0", "C0"}, 0},
        // A completion that comes late or twice frees nothing else.
        {1, {"C0", "L0"}, -1},
        // Plain images are read by the time the put returns.
        {1, {"L0", "D0"}, 0},
        // Put into two windows (mirror, span): free once both are answered.
        {1, {"L0", "W0", "C0"}, -1},
        {1, {"L0", "W0", "C0", "C0"}, 0},
        {2, {"L0", "W0", "L1", "W1", "C0", "C1"}, -1},
        {2, {"L0", "W0", "L1", "W1", "C0", "C1", "C0"}, 0},
    };
    for (const PoolCase& c : cases) {
        ImagePool pool = poolOf(c.images);
        run(pool, c.steps);
        std::string trace;
        for (const std::string& s : c.steps) trace += s + " ";
        EXPECT_EQ(pool.freeImage(), c.free) << c.images << " image(s): " << trace;
    }
}

TEST(ImagePool, LentImageIsFoundByItsPixelsUntilPut) {
    ImagePool pool = poolOf(2);
    pool.lend(1);
    EXPECT_EQ(pool.lentImage(pixels[1]), 1);
    EXPECT_EQ(pool.lentImage(pixels[0]), -1);
    pool.put(1, 1);
    EXPECT_EQ(pool.lentImage(pixels[1]), -1);
    EXPECT_EQ(pool.lastShown(), 1);
    EXPECT_FALSE(pool.idle());
    pool.completed(1);
    EXPECT_TRUE(pool.idle());
}

TEST(ImagePool, ImageCountFollowsTheBudget) {
    struct SizeCase {
        int width, height, images;
    };
    const SizeCase cases[] = {
        {640, 360, 2}, {1920, 1080, 2}, {2560, 1440, 2}, {3840, 2160, 1}, {7680, 4320, 1}, {0, 0, 2},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(imageCountFor(c.width, c.height), c.images) << c.width << " x " << c.height;
}

TEST(OwnImages, ShownOnlyWhenEveryConditionHolds) {
    OwnImageConditions good;
    good.x11Window = true;
    good.sharedMemory = true;
    good.depth = 24;
    good.visualClass = TrueColor;
    good.redMask = 0xff0000;
    good.greenMask = 0xff00;
    good.blueMask = 0xff;
    good.bitsPerPixel = 32;
    good.attached = true;
    struct ConditionCase {
        const char* name;
        void (*change)(OwnImageConditions&);
        bool shown;
    };
    const ConditionCase cases[] = {
        {"all hold", [](OwnImageConditions&) {}, true},
        {"SDL's identity DirectColor", [](OwnImageConditions& c) { c.visualClass = DirectColor; }, true},
        {"another video driver", [](OwnImageConditions& c) { c.x11Window = false; }, false},
        {"no MIT-SHM", [](OwnImageConditions& c) { c.sharedMemory = false; }, false},
        {"remote display: no attach", [](OwnImageConditions& c) { c.attached = false; }, false},
        {"32-bit visual with alpha", [](OwnImageConditions& c) { c.depth = 32; }, false},
        {"16-bit visual", [](OwnImageConditions& c) { c.depth = 16; }, false},
        {"palette visual", [](OwnImageConditions& c) { c.visualClass = PseudoColor; }, false},
        {"blue and red swapped",
         [](OwnImageConditions& c) {
             c.redMask = 0xff;
             c.blueMask = 0xff0000;
         },
         false},
        {"24 bits a pixel", [](OwnImageConditions& c) { c.bitsPerPixel = 24; }, false},
    };
    for (const ConditionCase& c : cases) {
        OwnImageConditions conditions = good;
        c.change(conditions);
        EXPECT_EQ(showsFromOwnImages(conditions), c.shown) << c.name;
    }
}

// takePresent behind the cross-thread queue, as the window thread runs it,
// with a server that answers no put unless the test says so.
ImagePool pool;
int fills = 0;
void fillNothing(int, const PresentRequest&, bool) { ++fills; }
int putAwaitingCompletion(int, const PresentRequest&) { return 1; }
const ImageWork silentServer{fillNothing, putAwaitingCompletion};

bool present(const PresentRequest& request) { return takePresent(pool, request, silentServer); }
const CallHandlers handlers = lumivortex::testing::handlersPresentingWith(present);

using lumivortex::testing::QueuedPresent;

class SilentServer : public ::testing::Test {
protected:
    void SetUp() override {
        fills = 0;
        openCrossThreadCalls(handlers);
    }
    void TearDown() override { closeCrossThreadCalls(); }
};

TEST_F(SilentServer, PresentWaitsForTheOnlyImageUntilTheWindowGoes) {
    pool = poolOf(1);
    pool.lend(0);
    QueuedPresent worker(pixels[0]);
    runPendingCalls();
    runPendingCalls();
    runPendingCalls();
    // Shown once, then held: the next frame has no image to go to.
    EXPECT_EQ(fills, 1);
    EXPECT_FALSE(worker.returned);
    closeCrossThreadCalls();  // what a close request, Esc's end or a signal does
    worker.thread.join();
    EXPECT_TRUE(worker.returned);
    EXPECT_EQ(pool.freeImage(), -1);  // the image never came back
}

TEST_F(SilentServer, HeldPresentGoesOnOnceTheCompletionComes) {
    pool = poolOf(1);
    pool.lend(0);
    QueuedPresent worker(pixels[0]);
    runPendingCalls();
    EXPECT_FALSE(worker.returned);
    pool.completed(0);
    runPendingCalls();
    worker.thread.join();
    EXPECT_EQ(fills, 1);  // not shown a second time
    EXPECT_EQ(pool.freeImage(), 0);
}

TEST_F(SilentServer, CopyWaitsWhileBothImagesAreRead) {
    pool = poolOf(2);
    pool.put(0, 1);
    pool.put(1, 1);
    std::uint32_t frameBuffer[4] = {};
    QueuedPresent worker(frameBuffer);
    runPendingCalls();
    EXPECT_EQ(fills, 0);
    EXPECT_FALSE(worker.returned);
    // Copied into the first image answered, and held until an image is
    // free for the next frame.
    pool.completed(0);
    runPendingCalls();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(pool.lastShown(), 0);
    EXPECT_FALSE(worker.returned);
    pool.completed(1);
    runPendingCalls();
    worker.thread.join();
    EXPECT_EQ(fills, 1);
}

TEST_F(SilentServer, WithTwoImagesTheWorkerGoesOnAtOnce) {
    pool = poolOf(2);
    pool.lend(0);
    QueuedPresent worker(pixels[0]);
    runPendingCalls();
    worker.thread.join();
    EXPECT_EQ(pool.freeImage(), 1);
}

}  // namespace
}  // namespace lumivortex::platform::x11
