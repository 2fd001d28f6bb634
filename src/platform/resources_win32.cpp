// Resource lookup in the Windows build: the pictures are resources of the
// executable itself (compiled in by windres from the generator's resource
// script), found with FindResourceW and read in place. A bitmap resource
// is a BMP file without its 14-byte file header, so the lookup puts one in
// front (once per bitmap) for the decoder, which reads BMP files. Icon
// groups are not returned here: the window system loads them itself.
#include "platform/resources.h"

#include <windows.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace lumivortex {
namespace {

struct Found {
    Resource resource;
    std::string name, type;
    std::vector<std::uint8_t> ownBytes;  // a bitmap with its file header; empty otherwise
};

std::mutex lookupMutex;
std::deque<Found> found;  // never shrinks: the Resource pointers handed out stay valid

std::wstring widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && _strnicmp(a.data(), b.data(), a.size()) == 0;
}

std::span<const std::uint8_t> resourceBytes(const wchar_t* name, const wchar_t* type) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return {};
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, info)};
}

// Colour-table entries of a packed bitmap (header and palette, then pixels).
std::uint32_t paletteEntries(std::span<const std::uint8_t> dib) {
    BITMAPINFOHEADER header{};
    std::memcpy(&header, dib.data(), sizeof header);
    if (header.biClrUsed != 0) return header.biClrUsed;
    return header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
}

// The BMP file of a packed bitmap; empty when the header is too short to
// be one (the decoder then refuses it).
std::vector<std::uint8_t> bitmapFile(std::span<const std::uint8_t> dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, dib.data(), 4);
    const std::uint64_t pixelOffset =
        sizeof(BITMAPFILEHEADER) + std::uint64_t{headerSize} + 4ull * paletteEntries(dib);
    const std::uint64_t fileSize = sizeof(BITMAPFILEHEADER) + dib.size();
    if (pixelOffset > fileSize) return {};
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(fileSize);
    file.bfOffBits = static_cast<DWORD>(pixelOffset);
    std::vector<std::uint8_t> bytes(sizeof file + dib.size());
    std::memcpy(bytes.data(), &file, sizeof file);
    std::memcpy(bytes.data() + sizeof file, dib.data(), dib.size());
    return bytes;
}

}  // namespace

const Resource* findResource(std::string_view name, std::string_view type) {
    std::lock_guard lock(lookupMutex);
    for (const Found& f : found) {
        if (equalIgnoringCase(f.name, name) && equalIgnoringCase(f.type, type)) return &f.resource;
    }
    const bool bitmap = equalIgnoringCase(type, resourceTypeBitmap);
    if (!bitmap && !equalIgnoringCase(type, resourceTypeBinaryData)) return nullptr;
    const std::wstring wideName = widen(name);
    const std::wstring wideType = widen(type);
    std::span<const std::uint8_t> bytes = resourceBytes(wideName.c_str(), bitmap ? MAKEINTRESOURCEW(2) : wideType.c_str());
    if (bytes.empty()) return nullptr;
    Found& f = found.emplace_back();
    f.name = name;
    f.type = type;
    if (bitmap) {
        f.ownBytes = bitmapFile(bytes);
        bytes = f.ownBytes;
    }
    f.resource = Resource{f.name, f.type, bytes};
    return &f.resource;
}

}  // namespace lumivortex
