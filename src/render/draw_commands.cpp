// The command list and its band index. Commands live in one vector that is
// cleared, not freed, every frame. The band index is built by counting:
// each command adds one to every band its rows cross, the counts become
// start positions, and a second pass writes the command numbers in
// draw-list order.
#include "render/draw_commands.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "framebuffer/frame_buffer.h"
#include "render/sprite_tables.h"

namespace lumivortex {

namespace {

// One sprite's inputs as its dispatcher left them, in one cache line: what
// follows from the sprite (images, colour, kernels) or from the span (the
// square, the scale row) is taken up again when the command is drawn. The
// window thread reads these on another core than the worker wrote them on,
// so each line saved is a cache miss saved; and copying the whole raster
// state, written field by field just before, stalled the worker on every
// wide load of it.
struct DrawCommand {
    const Sprite* sprite;
    const SpotSquare* spotSquare;
    std::uint32_t tintColour;
    std::int32_t alpha;
    std::int32_t intensity;
    std::int32_t outerQuarterRadius;
    std::int32_t innerQuarterRadius;
    std::int32_t coreQuarterRadius;
    std::int32_t centreX;  // a single pixel's centre is the pixel
    std::int32_t centreY;
    std::int32_t centreDepth;
    std::int32_t firstRow;  // viewport rows the sprite may touch
    std::int32_t lastRow;
    std::uint8_t pixelRadius;  // 1..255
    bool inside;               // the square lies wholly inside the viewport
};
static_assert(sizeof(DrawCommand) <= 64);

std::vector<DrawCommand> commands;
std::vector<std::uint32_t> bandStarts;    // band b's commands: bandEntries[bandStarts[b] .. bandStarts[b + 1])
std::vector<std::uint32_t> bandEntries;   // command numbers, band by band
std::vector<std::uint32_t> rowBands;      // the band of each viewport row

// A band's commands lie scattered through the list (draw order is depth
// order, not screen order), and on another thread's core they were written
// by the worker: each is a cache miss that the prefetcher cannot foresee,
// so the walk requests its commands this many ahead.
constexpr std::uint32_t commandsAhead = 4;

// Requests every cache line the command lies on.
void requestCommand(const DrawCommand& c) {
    constexpr std::uintptr_t lineBytes = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(&c);
    for (std::uintptr_t line = start & ~(lineBytes - 1); line < start + sizeof c; line += lineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The raster inputs the dispatcher had set, rebuilt from command c: the
// square from the centre and span as placeSquare laid it out, the pixel
// kernel's pixel from the centre.
void takeUpCommand(const DrawCommand& c, RasterInputs& rs) {
    const Sprite& sprite = *c.sprite;
    rs.tintColour = c.tintColour;
    rs.alpha = c.alpha;
    rs.intensity = c.intensity;
    rs.outerQuarterRadius = c.outerQuarterRadius;
    rs.pixelRadius = c.pixelRadius;
    rs.innerQuarterRadius = c.innerQuarterRadius;
    rs.coreQuarterRadius = c.coreQuarterRadius;
    rs.spriteColour = sprite.colour;
    rs.centreX = rs.pixelX = c.centreX;
    rs.centreY = rs.pixelY = c.centreY;
    rs.spanRadius = c.pixelRadius - 1;
    rs.left = c.centreX - rs.spanRadius;
    rs.right = c.centreX + rs.spanRadius;
    rs.top = c.centreY - rs.spanRadius;
    rs.bottom = c.centreY + rs.spanRadius;
    rs.centreDepth = c.centreDepth;
    rs.tinyBall = c.pixelRadius == 2;
    rs.scaleRow = offsetScaleRow(rs.spanRadius);
    rs.quadUL = sprite.quadrants[QuadUpLeft];
    rs.quadUR = sprite.quadrants[QuadUpRight];
    rs.quadDL = sprite.quadrants[QuadDownLeft];
    rs.quadDR = sprite.quadrants[QuadDownRight];
    rs.spotSquare = c.spotSquare;
    rs.indexedQuadrants = sprite.indexedQuadrants;
}

}  // namespace

void beginDrawCommands() { commands.clear(); }

void recordDrawCommand(const RasterState& state, const Sprite* sprite, std::int32_t firstRow, std::int32_t lastRow,
                       bool inside) {
    assert(0 <= firstRow && firstRow <= lastRow && lastRow <= viewportMaxY);
    assert(state.pixelRadius >= 1 && state.pixelRadius <= 255);
    commands.push_back({sprite, state.spotSquare, state.tintColour, state.alpha, state.intensity,
                        state.outerQuarterRadius, state.innerQuarterRadius, state.coreQuarterRadius, state.centreX,
                        state.centreY, state.centreDepth, firstRow, lastRow,
                        static_cast<std::uint8_t>(state.pixelRadius), inside});
}

int drawCommandCount() { return static_cast<int>(commands.size()); }

void assignCommandsToBands(int bandHeight, int bandCount) {
    bandStarts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
    // Each command's bands are looked up twice: a table of the rows' bands
    // saves the two divisions of every lookup.
    rowBands.resize(static_cast<std::size_t>(std::max(viewportHeight, 1)));
    for (std::size_t row = 0; row < rowBands.size(); ++row) rowBands[row] = static_cast<std::uint32_t>(row) / bandHeight;
    const auto bandOf = [](std::int32_t row) { return std::size_t{rowBands[static_cast<std::size_t>(row)]}; };
    for (const DrawCommand& c : commands)
        for (std::size_t b = bandOf(c.firstRow); b <= bandOf(c.lastRow); ++b) ++bandStarts[b + 1];
    for (std::size_t b = 1; b < bandStarts.size(); ++b) bandStarts[b] += bandStarts[b - 1];
    bandEntries.resize(bandStarts.back());
    std::vector<std::uint32_t>& next = bandStarts;  // filled up to each band's end, then shifted back
    for (std::uint32_t i = 0; i < commands.size(); ++i)
        for (std::size_t b = bandOf(commands[i].firstRow); b <= bandOf(commands[i].lastRow); ++b)
            bandEntries[next[b]++] = i;
    // next[b] now holds band b's end, which is band b + 1's start.
    for (std::size_t b = bandStarts.size() - 1; b > 0; --b) bandStarts[b] = bandStarts[b - 1];
    bandStarts[0] = 0;
}

void drawBandCommands(int band, int firstRow, int lastRow) {
    RasterState rs{};
    rs.clipRight = viewportMaxX;
    const std::uint32_t end = bandStarts[static_cast<std::size_t>(band) + 1];
    for (std::uint32_t k = bandStarts[static_cast<std::size_t>(band)]; k < end; ++k) {
        if (k + commandsAhead < end) requestCommand(commands[bandEntries[k + commandsAhead]]);
        const DrawCommand& c = commands[bandEntries[k]];
        takeUpCommand(c, rs);
        rs.clipTop = firstRow;
        rs.clipBottom = lastRow;
        const bool inside = c.inside && c.firstRow >= firstRow && c.lastRow <= lastRow;
        (inside ? c.sprite->unclippedKernel : c.sprite->clippedKernel)(rs);
    }
}

void releaseDrawCommands() {
    std::vector<DrawCommand>().swap(commands);
    std::vector<std::uint32_t>().swap(bandStarts);
    std::vector<std::uint32_t>().swap(bandEntries);
    std::vector<std::uint32_t>().swap(rowBands);
}

}  // namespace lumivortex
