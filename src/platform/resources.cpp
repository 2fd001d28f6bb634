// Lookup in the generated resource table (embedded_resources.cpp).
#include "platform/resources.h"

#include <algorithm>
#include <cctype>

namespace lumivortex {

extern const Resource resourceTable[];
extern const std::size_t resourceCount;

namespace {

// Both ranges go to std::equal, so differing lengths never match ("ico" vs "ICON"). Each char is
// cast to unsigned char first, because std::toupper is undefined for negative values other than
// EOF.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

// A linear scan returns the first entry whose name and type both match ignoring case. A later
// duplicate is never returned, and no match gives nullptr.
const Resource* findResource(std::string_view name, std::string_view type) {
    for (std::size_t i = 0; i < resourceCount; ++i) {
        const Resource& r = resourceTable[i];
        if (equalIgnoringCase(r.name, name) && equalIgnoringCase(r.type, type)) return &r;
    }
    return nullptr;
}

}  // namespace lumivortex
