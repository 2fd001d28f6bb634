// The program's icons: the window emblem "ICON_MAIN" and the eight preview
// tiles "ICON_SSPRVW01".."ICON_SSPRVW08", drawn here and stored as icon files
// (an ICO container of 32-bit PNG images with alpha), resource type "ICON".
// The window emblem also goes to the desktop's icon theme, as PNG files.
#pragma once

#include <cstdint>
#include <vector>

#include "asset.h"

namespace lumivortex::generator {

struct IconImage {
    int size;
    std::vector<std::uint8_t> png;
};

std::vector<Asset> iconAssets();

// The window emblem for the menu entry, one PNG per size of the icon theme.
std::vector<IconImage> desktopIconImages();

}  // namespace lumivortex::generator
