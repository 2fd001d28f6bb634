// x11probe: small X11 helper for the end-to-end tests.
//   x11probe window W H X Y [PERCENT]
//                                creates a plain W x H window at (X, Y) on a
//                                white background (PERCENT opaque to a
//                                compositing manager: _NET_WM_WINDOW_OPACITY),
//                                prints its id once it is mapped and keeps it
//                                until the process is killed
//   x11probe expect MS [-t N] X,Y=RRGGBB ...
//                                waits up to MS milliseconds until every screen
//                                pixel matches (each channel within N); prints
//                                the pixels and fails otherwise
//   x11probe resize ID W H       resizes the window (as a host does with the
//                                window it lends to a screen saver)
//   x11probe bright MS X Y W H LEVEL
//                                waits up to MS milliseconds until some screen
//                                pixel of the rectangle has a channel of at
//                                least LEVEL; fails otherwise
//   x11probe close ID            asks the window's client to close it
//                                (WM_DELETE_WINDOW, as a window manager does)
//   x11probe cursor              prints "hidden" or "visible": the pointer's
//                                current cursor image
//   x11probe saver               prints the server's own screen saver state:
//                                "on", "off" or "disabled"
//   x11probe compositor MS       waits up to MS milliseconds until a compositing
//                                manager owns the screen (its _NET_WM_CM_Sn
//                                selection); fails otherwise
//   x11probe alike X Y W H X2 Y2 W2 H2 SHIFT
//                                from one reading of the screen: the first
//                                region averaged to the second's size and
//                                compared with it; prints "SAME SHIFTED", the
//                                mean channel difference, and that with the
//                                first moved SHIFT pixels right (how much the
//                                picture differs from itself a little aside)
//   x11probe shot FILE.png [X Y W H SCALE]
//                                saves a screenshot, or a magnified part of it
//                                (to look at a failure)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Check {
    int x, y;
    unsigned long rgb;
};

[[noreturn]] void fail(const char* text) {
    std::fprintf(stderr, "x11probe: %s\n", text);
    std::exit(2);
}

Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the display");
    return display;
}

// Percent of full opacity as the _NET_WM_WINDOW_OPACITY cardinal.
void setOpacity(Display* display, Window window, int percent) {
    const unsigned long full = 0xffffffffUL;
    const long value = static_cast<long>(full / 100 * static_cast<unsigned long>(std::clamp(percent, 0, 100)));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
}

int createWindow(Display* display, int width, int height, int x, int y, int opacityPercent) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, StructureNotifyMask);
    XStoreName(display, window, "x11probe preview host");
    if (opacityPercent < 100) setOpacity(display, window, opacityPercent);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    std::printf("%lu\n", window);
    std::fflush(stdout);
    // The window lives as long as this process, which ends with its server
    // (reading events notices the lost connection).
    for (XEvent event;;) XNextEvent(display, &event);
}

unsigned long pixelAt(XImage* image, int x, int y) { return XGetPixel(image, x, y) & 0xffffff; }

bool matches(unsigned long actual, unsigned long expected, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xff), e = static_cast<int>((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

int expectPixels(Display* display, int timeoutMs, int tolerance, const std::vector<Check>& checks) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    XGetWindowAttributes(display, root, &rootAttributes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(rootAttributes.width),
                                  static_cast<unsigned>(rootAttributes.height), AllPlanes, ZPixmap);
        if (!image) fail("cannot read the screen");
        bool all = true;
        for (const Check& check : checks) all = all && matches(pixelAt(image, check.x, check.y), check.rgb, tolerance);
        const bool timedOut = std::chrono::steady_clock::now() >= deadline;
        if (all || timedOut) {
            for (const Check& check : checks) {
                const unsigned long actual = pixelAt(image, check.x, check.y);
                std::printf("%d,%d=%06lx", check.x, check.y, actual);
                if (!matches(actual, check.rgb, tolerance)) std::printf("  expected %06lx", check.rgb);
                std::printf("\n");
            }
            XDestroyImage(image);
            return all ? 0 : 1;
        }
        XDestroyImage(image);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int resizeWindow(Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    return 0;
}

bool anyBright(XImage* image, int width, int height, int level) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long rgb = pixelAt(image, x, y);
            for (int shift = 0; shift < 24; shift += 8)
                if (static_cast<int>((rgb >> shift) & 0xff) >= level) return true;
        }
    return false;
}

int waitForBright(Display* display, int timeoutMs, int x, int y, int width, int height, int level) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) fail("cannot read the screen");
        const bool bright = anyBright(image, width, height, level);
        XDestroyImage(image);
        if (bright) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int reportCursor(Display* display) {
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) fail("no XFixes extension");
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) fail("cannot read the cursor");
    bool visible = false;
    for (int i = 0; i < cursor->width * cursor->height; ++i) visible = visible || (cursor->pixels[i] >> 24) != 0;
    std::printf("%s\n", visible ? "visible" : "hidden");
    XFree(cursor);
    return 0;
}

int reportServerSaver(Display* display) {
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) fail("no MIT-SCREEN-SAVER extension");
    XScreenSaverInfo info{};
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info)) fail("cannot read the screen saver state");
    std::printf("%s\n", info.state == ScreenSaverOn ? "on" : info.state == ScreenSaverOff ? "off" : "disabled");
    return 0;
}

int waitForCompositor(Display* display, int timeoutMs) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (XGetSelectionOwner(display, selection) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

struct Region {
    int x, y, width, height, scale;
};

using Rgb = std::array<int, 3>;

// The mean colour of the first region's pixels that fall on pixel (i, j)
// of a `width` x `height` grid laid over it.
Rgb averageOver(XImage* image, const Region& from, int i, int j, int width, int height) {
    const int x0 = from.x + i * from.width / width, y0 = from.y + j * from.height / height;
    const int x1 = std::max(x0 + 1, from.x + (i + 1) * from.width / width);
    const int y1 = std::max(y0 + 1, from.y + (j + 1) * from.height / height);
    Rgb sum{};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned long rgb = pixelAt(image, x, y);
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<int>((rgb >> (16 - 8 * c)) & 0xff);
        }
    const int count = (x1 - x0) * (y1 - y0);
    for (int& channel : sum) channel /= count;
    return sum;
}

// The mean channel difference between `scaled` moved `shift` columns right
// and the second region's pixels.
double meanDifference(XImage* image, const std::vector<Rgb>& scaled, const Region& to, int shift) {
    long long total = 0, count = 0;
    for (int j = 0; j < to.height; ++j)
        for (int i = shift; i < to.width; ++i) {
            const unsigned long rgb = pixelAt(image, to.x + i, to.y + j);
            const Rgb& a = scaled[static_cast<std::size_t>(j) * static_cast<std::size_t>(to.width) +
                                  static_cast<std::size_t>(i - shift)];
            for (int c = 0; c < 3; ++c) total += std::abs(a[c] - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff));
            count += 3;
        }
    return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
}

int compareRegions(Display* display, const Region& from, const Region& to, int shift) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    for (const Region& r : {from, to})
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > attributes.width ||
            r.y + r.height > attributes.height)
            fail("region outside the screen");
    if (shift < 0 || shift >= to.width) fail("bad shift");
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) fail("cannot read the screen");
    std::vector<Rgb> scaled;
    for (int j = 0; j < to.height; ++j)
        for (int i = 0; i < to.width; ++i) scaled.push_back(averageOver(image, from, i, j, to.width, to.height));
    std::printf("%.2f %.2f\n", meanDifference(image, scaled, to, 0), meanDifference(image, scaled, to, shift));
    XDestroyImage(image);
    return 0;
}

int saveScreenshot(Display* display, const char* path, Region region) {
    const Window root = DefaultRootWindow(display);
    if (region.width <= 0) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, root, &attributes);
        region = {0, 0, attributes.width, attributes.height, 1};
    }
    XImage* image = XGetImage(display, root, region.x, region.y, static_cast<unsigned>(region.width),
                              static_cast<unsigned>(region.height), AllPlanes, ZPixmap);
    if (!image) fail("cannot read the screen");
    FILE* file = std::fopen(path, "wb");
    if (!file) fail("cannot write the file");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) fail("cannot encode the screenshot");
    png_init_io(png, file);
    const int width = region.width * region.scale, height = region.height * region.scale;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long rgb = pixelAt(image, x / region.scale, y / region.scale);
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    XDestroyImage(image);
    return 0;
}

Check parseCheck(const std::string& text) {
    Check check{};
    char hex[7] = {};
    if (std::sscanf(text.c_str(), "%d,%d=%6[0-9a-fA-F]", &check.x, &check.y, hex) != 3) fail("bad pixel check");
    check.rgb = std::strtoul(hex, nullptr, 16);
    return check;
}

[[noreturn]] void usage() {
    fail("usage: x11probe window W H X Y [PERCENT] | expect MS [-t N] X,Y=RRGGBB... | resize ID W H | "
         "bright MS X Y W H LEVEL | close ID | cursor | saver | compositor MS | alike X Y W H X2 Y2 W2 H2 SHIFT | shot FILE [X Y W H SCALE]");
}

int run(Display* display, int argc, char** argv) {
    const std::string command = argv[1];
    if (command == "window" && (argc == 6 || argc == 7)) {
        return createWindow(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                            argc == 7 ? std::atoi(argv[6]) : 100);
    }
    if (command == "expect" && argc >= 4) {
        int tolerance = 0;
        int first = 3;
        if (std::string(argv[3]) == "-t" && argc >= 6) {
            tolerance = std::atoi(argv[4]);
            first = 5;
        }
        std::vector<Check> checks;
        for (int i = first; i < argc; ++i) checks.push_back(parseCheck(argv[i]));
        return expectPixels(display, std::atoi(argv[2]), tolerance, checks);
    }
    if (command == "resize" && argc == 5)
        return resizeWindow(display, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "bright" && argc == 8) {
        return waitForBright(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                             std::atoi(argv[6]), std::atoi(argv[7]));
    }
    if (command == "close" && argc == 3) return closeWindow(display, std::strtoul(argv[2], nullptr, 0));
    if (command == "cursor" && argc == 2) return reportCursor(display);
    if (command == "saver" && argc == 2) return reportServerSaver(display);
    if (command == "compositor" && argc == 3) return waitForCompositor(display, std::atoi(argv[2]));
    if (command == "alike" && argc == 11) {
        const auto region = [&](int first) {
            return Region{std::atoi(argv[first]), std::atoi(argv[first + 1]), std::atoi(argv[first + 2]),
                          std::atoi(argv[first + 3]), 1};
        };
        return compareRegions(display, region(2), region(6), std::atoi(argv[10]));
    }
    if (command == "shot" && argc == 3) return saveScreenshot(display, argv[2], {});
    if (command == "shot" && argc == 8) {
        return saveScreenshot(display, argv[2],
                              {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                               std::max(1, std::atoi(argv[7]))});
    }
    usage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) usage();
    Display* display = openDisplay();
    const int code = run(display, argc, argv);
    XCloseDisplay(display);
    return code;
}
