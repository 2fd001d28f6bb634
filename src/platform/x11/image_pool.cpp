// Image bookkeeping: a lend or a copy takes a free image, a put makes it read
// by the server until as many completions came as shared puts went out, and the
// last image put stays intact while another is free, for exposures.
#include "platform/x11/image_pool.h"

namespace lumivortex::platform::x11 {

int imageCountFor(int width, int height) {
    const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(width > 0 ? width : 0) *
                              static_cast<std::size_t>(height > 0 ? height : 0);
    return 2 * bytes <= imagePairBudgetBytes ? 2 : 1;
}

void ImagePool::reset(int count, const std::array<const void*, mostImages>& pixels) {
    count_ = count;
    for (int i = 0; i < mostImages; ++i) images_[i] = Image{i < count ? pixels[i] : nullptr};
    lastShown_ = -1;
    held_ = nullptr;
}

int ImagePool::freeImage() const {
    int found = -1;
    for (int i = 0; i < count_; ++i) {
        if (images_[i].lent || images_[i].reads > 0) continue;
        if (i != lastShown_) return i;
        found = i;  // the one shown last, when there is no other
    }
    return found;
}

int ImagePool::lentImage(const void* pixels) const {
    for (int i = 0; i < count_; ++i)
        if (images_[i].lent && images_[i].pixels == pixels) return i;
    return -1;
}

bool ImagePool::idle() const {
    for (int i = 0; i < count_; ++i)
        if (images_[i].lent || images_[i].reads > 0) return false;
    return true;
}

void ImagePool::put(int image, int completions) {
    images_[image].lent = false;
    images_[image].reads += completions;
    lastShown_ = image;
}

void ImagePool::completed(int image) {
    if (images_[image].reads > 0) --images_[image].reads;
}

bool takePresent(ImagePool& pool, const PresentRequest& request, const ImageWork& work) {
    if (pool.heldPresent() == &request) {
        if (pool.freeImage() < 0) return false;
        pool.letGo();
        return true;
    }
    int image = pool.lentImage(request.pixels);
    const bool lent = image >= 0;
    if (!lent) image = pool.freeImage();
    if (image < 0) return false;
    work.fill(image, request, lent);
    pool.put(image, work.put(image, request));
    if (pool.freeImage() >= 0) return true;
    pool.hold(&request);
    return false;
}

}  // namespace lumivortex::platform::x11
