// Who holds each of a window's images (one or two): free, lent to the
// worker, or read by the X server (put, into one window or several, its
// completions not yet all arrived).
// The present handler of window_images.cpp runs takePresent on every call
// for the same present; the X work is handed in (ImageWork), so the
// bookkeeping runs without a server too.
//
// Window thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/present_parts.h"

namespace lumivortex::platform::x11 {

// Two images of a frame's size together may take this much; larger frames
// get one image, whose next frame is drawn only after the server's copy (a
// few ms of the 33 ms period). 1920 x 1080 (2 x 8 MB) and 2560 x 1440
// (2 x 14 MB) keep two; at 3840 x 2160 two images (2 x 33 MB) would not
// leave the program under 60 MB.
inline constexpr std::size_t imagePairBudgetBytes = std::size_t{32} << 20;
inline constexpr int mostImages = 2;

// How many images of that size the window gets: 1 or 2.
int imageCountFor(int width, int height);

class ImagePool {
public:
    // `count` images (1 .. mostImages), all free, with these pixels.
    void reset(int count, const std::array<const void*, mostImages>& pixels);
    void clear() { reset(0, {}); }
    int count() const { return count_; }

    // An image to draw or copy a frame into: neither lent nor read by the
    // server, and, of two, not the one shown last (an expose puts that one
    // again). -1: none.
    int freeImage() const;
    // The lent image whose pixels these are; -1: none.
    int lentImage(const void* pixels) const;
    int lastShown() const { return lastShown_; }
    bool lent(int image) const { return images_[image].lent; }
    bool idle() const;  // nothing lent, nothing read by the server

    void lend(int image) { images_[image].lent = true; }
    // Handed to the server, read until `completions` completion events have
    // come (one per shared put); the worker's loan ends.
    void put(int image, int completions);
    void completed(int image);

    // A present whose frame is shown but whose caller waits until an image
    // is free for the next frame.
    const void* heldPresent() const { return held_; }
    void hold(const void* present) { held_ = present; }
    void letGo() { held_ = nullptr; }

private:
    struct Image {
        const void* pixels = nullptr;
        bool lent = false;
        int reads = 0;  // puts whose completion has not come
    };
    std::array<Image, mostImages> images_{};
    int count_ = 0;
    int lastShown_ = -1;
    const void* held_ = nullptr;
};

// The X work of a present: fill copies the request's frame into the image
// (or, for the lent image holding it, draws only the preparation's parts);
// put shows the request's rectangle of it in every window and says how
// many completions will follow.
struct ImageWork {
    void (*fill)(int image, const PresentRequest& request, bool lent);
    int (*put)(int image, const PresentRequest& request);
};

// Window thread, at every call of the present handler for `request`. True:
// the present is done and its caller may go on. False: the caller waits
// (first in the queue) for the server: there is no image to copy into yet,
// or its frame is shown and no image is free yet for the next frame, which
// the worker will want to draw into.
bool takePresent(ImagePool& pool, const PresentRequest& request, const ImageWork& work);

}  // namespace lumivortex::platform::x11
