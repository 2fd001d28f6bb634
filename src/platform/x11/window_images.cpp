// Window images: the present handler follows the frame's size (new images
// once none is in use), then takePresent (image_pool.h) picks the image:
// the lent one holding the frame, whose preparation parts are drawn in
// place, or a free one the whole frame is copied into (the frame buffer is
// bottom-up, the image top-down; frame_buffer.h), and puts the request's
// rectangle of it into every view's window. Views the server scales are
// drawn first, by RENDER from the image's pixmap (the image's own shared
// memory, or a pixmap the image is put into first); then the plain puts.
// Shared images are put with a completion event, which the window thread's
// loop reads on our connection and hands to takeImageEvent; where only
// scaled views were drawn a one-pixel put behind them brings it, as the
// server handles our requests in order. Rows are copied in parts on the
// host's part runner when it gave one (present_parts.h).
#include "platform/x11/window_images.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/image_pool.h"
#include "platform/x11/view_puts.h"
#include "platform/x11/visual_pixels.h"

namespace lumivortex::platform::x11 {
namespace {

struct FrameImage {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    // For scaled views, made at the first: the image as a picture.
    Pixmap pixmap = 0;
    Picture picture = 0;
    bool pixmapShared = false;  // the pixmap is the image's own memory
    bool pictureTried = false;
};

struct ShownView {
    ImageView view;
    Picture picture = 0;  // of the window, for scaled views
};

Display* display = nullptr;
Window target = 0;
GC gc = nullptr;
Visual* visual = nullptr;
int depth = 0;
bool sharedOnly = false;      // SDL's window: no plain images (SDL's surface does better)
int completionType = -1;      // the event type of a completion; -1: no shared memory
std::array<FrameImage, mostImages> images;
int imageWidth = 0, imageHeight = 0;
ImagePool pool;
bool lends = false;           // the worker may draw into the images
std::vector<ShownView> views;  // empty: the target alone, 1:1
bool sharedPixmaps = false;   // the server makes pixmaps on our shared memory
XRenderPictFormat* windowFormat = nullptr;  // null: no RENDER, nothing is scaled
Pixmap marker = 0;            // one pixel, the put that brings a completion

// Shared memory: attached by the server, then marked for removal at once,
// so no segment outlives the process however it ends. A server that cannot
// attach it (a remote display) answers with an error, trapped here.
bool createSharedImage(FrameImage& f, int w, int h) {
    if (completionType < 0) return false;
    f.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &f.shm,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!f.image) return false;
    const std::size_t bytes = static_cast<std::size_t>(f.image->bytes_per_line) * static_cast<std::size_t>(h);
    f.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    f.shm.shmaddr = f.shm.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(f.shm.shmid, nullptr, 0));
    bool attached = false;
    if (f.shm.shmaddr != reinterpret_cast<char*>(-1)) {
        f.image->data = f.shm.shmaddr;
        f.shm.readOnly = False;
        attached = trapErrors([&] { XShmAttach(display, &f.shm); });
    }
    if (f.shm.shmid >= 0) shmctl(f.shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (f.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(f.shm.shmaddr);
        f.image->data = nullptr;
        XDestroyImage(f.image);
        f = FrameImage{};
        return false;
    }
    f.shared = true;
    return true;
}

bool createPlainImage(FrameImage& f, int w, int h) {
    f.image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!f.image) return false;
    f.image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(f.image->bytes_per_line),
                                                   static_cast<std::size_t>(h)));
    if (!f.image->data) {
        XDestroyImage(f.image);
        f.image = nullptr;
        return false;
    }
    return true;
}

// A lent image's memory stays mapped: the worker may still be drawing into
// it (the window goes away only as the program ends).
void destroyImage(FrameImage& f, bool lent) {
    if (!f.image) return;
    if (f.picture) XRenderFreePicture(display, f.picture);
    if (f.pixmap) XFreePixmap(display, f.pixmap);
    if (f.shared) {
        XShmDetach(display, &f.shm);
        f.image->data = nullptr;
        XDestroyImage(f.image);
        if (!lent) shmdt(f.shm.shmaddr);
    } else {
        if (lent) f.image->data = nullptr;
        XDestroyImage(f.image);  // frees the calloc'd pixels too
    }
    f = FrameImage{};
}

void destroyImages() {
    for (int i = 0; i < pool.count(); ++i) destroyImage(images[i], pool.lent(i));
    pool.clear();
    imageWidth = imageHeight = 0;
}

// Frames are drawn straight into shared images whose rows are our pixels
// as they are, without gaps and without alpha bits to set.
bool imagesTakeFrames() {
    for (int i = 0; i < pool.count(); ++i) {
        const XImage* image = images[i].image;
        if (!images[i].shared || !takesRowsAsIs(image, visual) || image->depth != 24 ||
            image->bytes_per_line != image->width * 4)
            return false;
    }
    return pool.count() > 0;
}

// New images (black) of the given size; none when any cannot be made.
bool makeImages(int w, int h) {
    destroyImages();
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int count = imageCountFor(w, h);
    std::array<const void*, mostImages> pixels{};
    for (int i = 0; i < count; ++i) {
        if (!createSharedImage(images[i], w, h) && (sharedOnly || !createPlainImage(images[i], w, h))) {
            for (int made = 0; made < i; ++made) destroyImage(images[made], false);
            return false;
        }
        pixels[i] = images[i].image->data;
    }
    pool.reset(count, pixels);
    imageWidth = w;
    imageHeight = h;
    lends = imagesTakeFrames();
    return true;
}

// The images follow the frame's size once none is in use; until then
// frames are clipped to the old ones.
void followFrameSize(int w, int h) {
    if ((w == imageWidth && h == imageHeight) || !pool.idle()) return;
    if (!makeImages(w, h) && !sharedOnly) endQuietly();  // a host's window we cannot draw into
}

bool start(Window window, Visual* windowVisual, int windowDepth, int width, int height, bool sharedImagesOnly) {
    stopImages();
    display = connection();
    if (!display) return false;
    target = window;
    visual = windowVisual;
    depth = windowDepth;
    sharedOnly = sharedImagesOnly;
    completionType = XShmQueryExtension(display) ? XShmGetEventBase(display) + ShmCompletion : -1;
    if (!makeImages(width, height)) return false;
    gc = XCreateGC(display, target, 0, nullptr);
    marker = XCreatePixmap(display, target, 1, 1, static_cast<unsigned>(depth));
    int major = 0, minor = 0, eventBase = 0, errorBase = 0;
    Bool pixmaps = False;
    sharedPixmaps = completionType >= 0 && XShmQueryVersion(display, &major, &minor, &pixmaps) && pixmaps &&
                    XShmPixmapFormat(display) == ZPixmap;
    windowFormat = XRenderQueryExtension(display, &eventBase, &errorBase) ? XRenderFindVisualFormat(display, visual)
                                                                          : nullptr;
    return true;
}

// The server paints the window black until a frame shows (the pixel value
// 0 is black in the true-colour visuals the images need).
void paintBlackUntilShown(Window window) {
    trapErrors([&] {
        XSetWindowBackground(display, window, 0);
        XClearWindow(display, window);
    });
}

void freeViewPictures() {
    for (const ShownView& shown : views)
        if (shown.picture) trapErrors([&] { XRenderFreePicture(display, shown.picture); });
    views.clear();
}

// A window's picture for scaling into; 0 when it cannot be made (no RENDER,
// or the window went meanwhile).
Picture windowPicture(Window window) {
    static bool told = false;
    if (!windowFormat) {
        if (!std::exchange(told, true))
            std::fprintf(stderr, "lumivortex: the X server cannot scale pictures (no RENDER for the windows' "
                                 "visual): monitors that show the frame scaled stay black\n");
        return 0;
    }
    Picture picture = 0;
    if (!trapErrors([&] { picture = XRenderCreatePicture(display, window, windowFormat, 0, nullptr); })) return 0;
    return picture;
}

// The present being copied (one at a time), for copyRows: putRow only
// writes the image's memory, so parts may run on any thread.
struct ImageCopy {
    const PresentRequest* request;
    XImage* image;
    int width;
};
ImageCopy current{};

void copyRows(int first, int end) {
    const PresentRequest& request = *current.request;
    forRowsBottomUp(first, end, [&](int row) {
        putRow(display, current.image, visual, row, 0, pictureRow(request, row), current.width);
    });
}

// The whole frame is copied, not only the request's rectangle: an exposure
// puts the whole image again.
void fillImage(int image, const PresentRequest& request, bool lent) {
    current = {&request, images[image].image, std::min(request.stride, imageWidth)};
    copyRowsInParts(0, std::min(request.bufferHeight, imageHeight), lent ? copyNoRows : copyRows, request.preparation);
}

// The image as a picture to scale from, made at its first scaled view:
// a pixmap on the image's own shared memory where the server makes such
// pixmaps, else one of its own that each present puts the image into.
// Tried once: a server that refuses leaves the scaled views unshown.
bool makePicture(FrameImage& f) {
    if (std::exchange(f.pictureTried, true)) return f.picture != 0;
    const auto w = static_cast<unsigned>(imageWidth), h = static_cast<unsigned>(imageHeight);
    const auto d = static_cast<unsigned>(depth);
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardRGB24);
    f.pixmapShared = f.shared && sharedPixmaps;
    const bool made = format && trapErrors([&] {
        f.pixmap = f.pixmapShared ? XShmCreatePixmap(display, target, f.shm.shmaddr, &f.shm, w, h, d)
                                  : XCreatePixmap(display, target, w, h, d);
        f.picture = XRenderCreatePicture(display, f.pixmap, format, 0, nullptr);
        XRenderSetPictureFilter(display, f.picture, FilterBilinear, nullptr, 0);
    });
    if (!made) {
        trapErrors([&] {
            if (f.picture) XRenderFreePicture(display, f.picture);
            if (f.pixmap) XFreePixmap(display, f.pixmap);
        });
        f.picture = 0;
        f.pixmap = 0;
    }
    return made;
}

// Puts `from` of the image at (x, y) of `drawable`; true when a completion follows.
bool putImage(const FrameImage& f, Drawable drawable, const MonitorRect& from, int x, int y) {
    const auto width = static_cast<unsigned>(from.width), height = static_cast<unsigned>(from.height);
    if (f.shared) {
        XShmPutImage(display, drawable, gc, f.image, from.x, from.y, x, y, width, height, True);
    } else {
        XPutImage(display, drawable, gc, f.image, from.x, from.y, x, y, width, height);
    }
    return f.shared;
}

// The source rectangle stretched over the whole window, by the server.
void stretchInto(const ShownView& shown, Picture from) {
    const ImageView& v = shown.view;
    const MonitorRect& s = v.source;
    XTransform scale{{{XDoubleToFixed(static_cast<double>(s.width) / v.width), 0, XDoubleToFixed(s.x)},
                      {0, XDoubleToFixed(static_cast<double>(s.height) / v.height), XDoubleToFixed(s.y)},
                      {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(display, from, &scale);
    XRenderComposite(display, PictOpSrc, from, 0, shown.picture, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(v.width),
                     static_cast<unsigned>(v.height));
}

// The scaled views, from the image's picture; the completions that follow.
int stretchViews(FrameImage& f) {
    bool any = false;
    for (const ShownView& shown : views) any = any || shown.picture != 0;
    if (!any || !makePicture(f)) return 0;
    const int copied = f.pixmapShared ? 0 : putImage(f, f.pixmap, {0, 0, imageWidth, imageHeight}, 0, 0);
    for (const ShownView& shown : views)
        if (shown.picture) stretchInto(shown, f.picture);
    // A shared pixmap is the image itself, read by the composites: a put
    // behind them tells when they are done.
    return f.pixmapShared ? putImage(f, marker, {0, 0, 1, 1}, 0, 0) : copied;
}

// Every view's part of `presented` (of the image), the target's whole
// image where no views were set; the completions that follow.
int putViews(int image, const MonitorRect& presented) {
    FrameImage& f = images[image];
    int completions = stretchViews(f);
    const auto putPlain = [&](const ImageView& v) {
        const ViewPut put = planViewPut(v.source, v.width, v.height, imageWidth, imageHeight, presented);
        if (!put.stretched && put.from.width > 0) completions += putImage(f, v.window, put.from, put.toX, put.toY);
    };
    if (views.empty()) putPlain({target, {0, 0, imageWidth, imageHeight}, imageWidth, imageHeight});
    for (const ShownView& shown : views) putPlain(shown.view);
    XFlush(display);
    return completions;
}

int putRequest(int image, const PresentRequest& request) {
    return putViews(image, {request.x, request.y, request.width, request.height});
}

const ImageWork imageWork{fillImage, putRequest};

}  // namespace

bool showsFromOwnImages(const OwnImageConditions& c) {
    // Frames are drawn into the images as they are: 24-bit TrueColor pixels
    // of 32 bits, whose top byte the server ignores (a 32-bit visual would
    // take it as alpha). SDL gives its window a DirectColor visual where the
    // server has one (for gamma ramps), with a colormap of identity ramps:
    // its pixels mean what TrueColor's do.
    const bool trueColours = c.visualClass == TrueColor || c.visualClass == DirectColor;
    return c.x11Window && c.sharedMemory && c.depth == 24 && trueColours && c.redMask == 0xff0000 &&
           c.greenMask == 0xff00 && c.blueMask == 0xff && c.bitsPerPixel == 32 && c.attached;
}

namespace {

int bitsPerPixelOf(Display* ours, int imageDepth) {
    int count = 0, bits = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(ours, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == imageDepth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

}  // namespace

bool startWindowImages(Window window, int width, int height) {
    OwnImageConditions conditions;
    XWindowAttributes attributes;
    conditions.x11Window = window != 0 && queryWindow(window, attributes);
    if (!conditions.x11Window) return false;
    Display* ours = connection();
    conditions.sharedMemory = XShmQueryExtension(ours);
    conditions.depth = attributes.depth;
    conditions.visualClass = attributes.visual->c_class;
    conditions.redMask = attributes.visual->red_mask;
    conditions.greenMask = attributes.visual->green_mask;
    conditions.blueMask = attributes.visual->blue_mask;
    conditions.bitsPerPixel = bitsPerPixelOf(ours, attributes.depth);
    // Making the images is the attach test, tried only when the rest holds.
    OwnImageConditions rest = conditions;
    rest.attached = true;
    conditions.attached =
        showsFromOwnImages(rest) && start(window, attributes.visual, attributes.depth, width, height, true);
    if (showsFromOwnImages(conditions) && lends) return true;
    stopImages();
    return false;
}

bool startHostImages(Window window, Visual* windowVisual, int windowDepth, int width, int height) {
    return start(window, windowVisual, windowDepth, width, height, false);
}

void stopImages() {
    if (!display) return;
    freeViewPictures();
    destroyImages();
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
    if (marker) XFreePixmap(display, marker);
    marker = 0;
    target = 0;
    XFlush(display);
    display = nullptr;
}

bool imagesActive() { return display != nullptr && target != 0; }

void setImageViews(std::span<const ImageView> shownViews) {
    if (!imagesActive()) return;
    freeViewPictures();
    for (const ImageView& v : shownViews) {
        if (v.window == 0 || v.width <= 0 || v.height <= 0) continue;
        paintBlackUntilShown(v.window);
        const bool stretched = v.source.width != v.width || v.source.height != v.height;
        const Picture picture = stretched ? windowPicture(v.window) : 0;
        if (!stretched || picture) views.push_back({v, picture});
    }
}

bool presentIntoImages(const PresentRequest& request, int frameWidth, int frameHeight) {
    if (!imagesActive() || request.pixels == nullptr) return true;
    if (pool.heldPresent() != &request) followFrameSize(frameWidth, frameHeight);
    if (pool.count() == 0) return true;  // no image could be made: the frame is dropped
    return takePresent(pool, request, imageWork);
}

void presentIntoImagesNow(const PresentRequest& request, int frameWidth, int frameHeight) {
    presentIntoImages(request, frameWidth, frameHeight);
    pool.letGo();
}

std::uint32_t* lendImage(int width, int height, int frameWidth, int frameHeight) {
    if (!imagesActive()) return nullptr;
    followFrameSize(frameWidth, frameHeight);
    if (!lends || width != imageWidth || height != imageHeight) return nullptr;
    const int image = pool.freeImage();
    if (image < 0) return nullptr;
    pool.lend(image);
    return reinterpret_cast<std::uint32_t*>(images[image].image->data);
}

void repaintFromImages() {
    const int image = pool.lastShown();
    if (!imagesActive() || image < 0 || pool.lent(image)) return;
    pool.put(image, putViews(image, {0, 0, imageWidth, imageHeight}));
}

bool takeImageEvent(const XEvent& event) {
    if (completionType < 0 || event.type != completionType) return false;
    const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(event);
    for (int i = 0; i < pool.count(); ++i)
        if (images[i].shared && images[i].shm.shmseg == completion.shmseg) pool.completed(i);
    return true;
}

}  // namespace lumivortex::platform::x11
