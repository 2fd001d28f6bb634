// renderFrame. The frame-buffer steps run in a fixed order around the
// particle loop: a new frame size asked for by the window, resolution
// switch, clear (when needed), fade, depth reset, particles, expansion,
// draw hook, presentation. The particle loop walks the
// draw list far to near; each entry projects its sprite and the sprites
// chained to it into draw commands, and the first entry nearer than
// nearLimit ends the loop, since every later entry is nearer still. The
// clear, fade, depth reset and commands then run band by band: within a band
// in exactly that order, and no two bands share a pixel, so the picture is
// the same for every band layout.
//
// When nothing has to happen between the bands and the presentation (no
// half-resolution expansion, and a draw hook that draws only overlays), the
// bands are drawn inside the present instead: the hook runs first with its
// overlays recorded, each band draws its rows, then its share of the
// overlays, and is copied to the window while its rows are still in the
// cache: at 3840 x 2160 a frame that reads its rows back from memory for the
// copy took 10 to 25 % longer.
#include "render/render_pipeline.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "framebuffer/depth_buffer.h"
#include "framebuffer/frame_buffer.h"
#include "framebuffer/half_resolution.h"
#include "framebuffer/overlay_bitmap.h"
#include "framebuffer/render_target.h"
#include "framebuffer/trails.h"
#include "host/fatal_error.h"
#include "host/frame_size_request.h"
#include "particles/draw_list.h"
#include "particles/particle_system.h"
#include "platform/platform.h"
#include "render/band_workers.h"
#include "render/draw_commands.h"
#include "render/raster_state.h"
#include "render/sprite.h"
#include "render/sprite_projection.h"

namespace lumivortex {

namespace {

void drawNothing() {}

// Bands per render thread when the height is chosen: more bands than
// threads let a thread that drew a light band take another.
constexpr int bandsPerThread = 4;

// Most bytes of frame rows a chosen band holds. A band's rows are cleared
// and then drawn on, so they should still be in the cache when its sprites
// arrive: a 3840 x 2160 frame drawn in one band took a quarter longer than
// in bands of 128 to 192 rows; at 1920 x 1080 the height made no difference.
constexpr std::size_t bandBytes = std::size_t{2} << 20;

// What the bands of the current frame do, set by the worker before they run.
struct BandPlan {
    int height;
    int count;
    bool clear;
    bool overlays;  // the recorded overlays, after the sprites
};
BandPlan plan{};

// Rows per band when renderBandHeight leaves the choice: enough bands to
// share out among the threads, each small enough to stay in the cache.
int chosenBandHeight(int rows) {
    const int threads = renderThreadCount();
    const int shared = threads == 1 ? rows : (rows + threads * bandsPerThread - 1) / (threads * bandsPerThread);
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(viewportWidth, 1)) * sizeof(std::uint32_t);
    const auto cached = static_cast<int>(bandBytes / rowBytes);  // at most 2 MB / 4 rows: fits an int
    return std::min(shared, cached);
}

// Lays out the bands and hands each its commands.
void planBands(bool clear, bool overlays) {
    const int rows = std::max(viewportHeight, 1);
    int height = renderBandHeight.load();
    if (height <= 0) height = chosenBandHeight(rows);
    height = std::clamp(height, 1, rows);
    plan = {height, (rows + height - 1) / height, clear, overlays};
    assignCommandsToBands(plan.height, plan.count);
}

// One band: its rows' clear (or fade), depth reset, sprites and overlays.
void drawBand(int band) {
    const int first = band * plan.height;
    const int last = std::min(first + plan.height, viewportHeight) - 1;
    if (plan.clear) clearViewportRows(first, last);
    fadeRows(first, last);
    clearDepthRows(first, last);
    drawBandCommands(band, first, last);
    if (plan.overlays) drawRecordedOverlays(first, last);
}

// Copies the age-curve settings of the system whose entries follow.
void useAgeCurveOf(int systemIndex) {
    const ParticleSystem* system = systemSlots[systemIndex];
    assert(system != nullptr && "a draw-list entry names a deleted particle system");
    activeAgeCurveMode = system->ageCurveMode;
    activeAgeCurveHook = system->ageCurveHook;
}

// Draws currentSprite and the sprites chained to it for one entry; returns
// the projection's result for the last sprite (non-zero: stop the frame).
// A chain cannot be longer than the sprite table without visiting a sprite
// twice; such a loop is cut there instead of hanging the frame.
int drawSpriteChain(const DrawEntry& entry) {
    const std::uint32_t particleOpacity = entry.colour >> 24;
    int result = 0;
    for (int link = 0; link < spriteSlotCount; ++link) {
        const Sprite* sprite = currentSprite;
        rasterState.tintColour = sprite->useParticleColour ? entry.colour : noTint;
        rasterState.alpha = static_cast<std::int32_t>((sprite->colour >> 24) * particleOpacity / 255);
        result = projectSprite(sprite, entry.position.x, entry.position.y, entry.position.z);
        if (sprite->nextSprite == endOfSpriteChain) break;
        selectSprite(sprite->nextSprite);
    }
    return result;
}

void projectParticles() {
    int system = -1;
    for (unsigned k = 0; k < static_cast<unsigned>(drawCount); ++k) {
        selectDrawEntry(static_cast<int>(k));
        const DrawEntry& entry = *currentEntry;
        if (entry.system != system) {
            system = entry.system;
            useAgeCurveOf(system);
        }
        selectSprite(entry.sprite);
        if (currentSprite == nullptr) fatalError("PFX: PBall not defined");
        if (drawSpriteChain(entry) != 0) break;
    }
}

// A frame-size request of the window thread (a host's window was resized)
// is taken up before anything is drawn.
void followFrameSizeRequest() {
    int width = 0, height = 0;
    if (takeFrameSizeRequest(width, height)) resizeRenderTarget(width, height);
}

// True when the bands can be drawn inside the present: nothing runs between
// them and the presentation but overlays, and viewport row y is picture row
// viewportTop + y, so that band k is the present's part k.
bool drawsWhilePresenting() {
    return !halfResActive && rowsTopDown && (drawHook == drawNothing || drawHook == overlayDrawHook);
}

// A frame that clears the whole buffer (no margins, no trails fading the last
// frame, full resolution) sets every pixel, so it may be drawn into an image
// whose pixels are those of an older frame.
bool setsEveryPixel() { return fadeAmount == 0 && hasMargins == 0 && !halfResActive; }

// The hook's overlays, then the bands, each copied to the window as soon as
// it is drawn. With no window to present to, the bands are drawn here.
void drawBandsWhilePresenting(bool clear) {
    startRecordingOverlays();
    drawHook();
    stopRecordingOverlays();
    planBands(clear, true);
    platform::RowPreparation preparation{viewportTop, plan.height, plan.count, drawBand};
    presentFrameDrawing(preparation);
    if (!preparation.drawn) runBands(plan.count, drawBand);
}

}  // namespace

DrawHook drawHook = drawNothing;
DrawHook overlayDrawHook = nullptr;
std::atomic<int> renderBandHeight{0};

void drawFrameBands(bool clear) {
    planBands(clear, false);
    runBands(plan.count, drawBand);
}

void renderFrame() {
    followFrameSizeRequest();
    buildDrawList(depthSort);
    updateHalfResolution();
    const bool clear = needsClear() != 0;
    if (clear) {
        showViewportChange();
        clearMarginRows();
    }
    rasterState.screenCentreX = viewportWidth / 2;
    rasterState.screenCentreY = viewportHeight / 2;
    clipToViewport(rasterState);
    beginDrawCommands();
    projectParticles();
    if (setsEveryPixel()) beginFrameImage();
    if (drawsWhilePresenting()) {
        drawBandsWhilePresenting(clear);
    } else {
        drawFrameBands(clear);
        upscaleHalfResolution();
        drawHook();
        presentFrame();
    }
    endFrameImage();
}

}  // namespace lumivortex
