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

namespace lumivortex {

namespace {

struct DrawCommand {
    RasterInputs sprite;
    SpriteKernel unclippedKernel;
    SpriteKernel clippedKernel;
    std::int32_t firstRow;  // viewport rows the sprite may touch
    std::int32_t lastRow;
    bool inside;            // the square lies wholly inside the viewport
};

std::vector<DrawCommand> commands;
std::vector<std::uint32_t> bandStarts;    // band b's commands: bandEntries[bandStarts[b] .. bandStarts[b + 1])
std::vector<std::uint32_t> bandEntries;   // command numbers, band by band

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

}  // namespace

void beginDrawCommands() { commands.clear(); }

void recordDrawCommand(const RasterState& state, SpriteKernel unclippedKernel, SpriteKernel clippedKernel,
                       std::int32_t firstRow, std::int32_t lastRow, bool inside) {
    assert(firstRow <= lastRow);
    commands.push_back({state, unclippedKernel, clippedKernel, firstRow, lastRow, inside});
}

int drawCommandCount() { return static_cast<int>(commands.size()); }

void assignCommandsToBands(int bandHeight, int bandCount) {
    bandStarts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
    const auto bandOf = [&](std::int32_t row) { return static_cast<std::size_t>(row / bandHeight); };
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
        static_cast<RasterInputs&>(rs) = c.sprite;
        rs.clipTop = firstRow;
        rs.clipBottom = lastRow;
        const bool inside = c.inside && c.firstRow >= firstRow && c.lastRow <= lastRow;
        (inside ? c.unclippedKernel : c.clippedKernel)(rs);
    }
}

void releaseDrawCommands() {
    std::vector<DrawCommand>().swap(commands);
    std::vector<std::uint32_t>().swap(bandStarts);
    std::vector<std::uint32_t>().swap(bandEntries);
}

}  // namespace lumivortex
