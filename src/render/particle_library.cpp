// Library start-up releases whatever an earlier start left before building
// anything, so it may run more than once.
#include "render/particle_library.h"

#include <cstdint>

#include "framebuffer/render_target.h"
#include "particles/draw_list.h"
#include "particles/particle_system.h"
#include "platform/platform.h"
#include "render/band_workers.h"
#include "render/thread_governor.h"
#include "render/draw_commands.h"
#include "render/kernels/depth_ball_kernels.h"
#include "render/sprite.h"
#include "render/sprite_tables.h"

namespace lumivortex {

namespace {
constexpr std::uint32_t defaultSpriteColour = 0xFF7FC8FFu;

// Sprites outlive a release; one defined before it may need what the
// release freed: a disc without images the coverage tables, a depth-tested
// ball the depth buffer.
template <class Predicate>
bool anySprite(Predicate needs) {
    for (const Sprite* sprite : spriteSlots) {
        if (sprite != nullptr && needs(*sprite)) return true;
    }
    return false;
}

bool isDepthBall(const Sprite& sprite) { return sprite.unclippedKernel == drawDepthBall; }
}  // namespace

void initialiseParticleLibrary() {
    deleteSystems(deleteAllSystems);
    selectSystem(0);
    releaseParticleLibrary();
    buildSphereTable();
    buildOffsetScaleTable();
    selectSprite(0);
    defineSprite(makeSpriteKind(SinglePixel, BlendDefault), defaultSpriteColour, "");
    if (anySprite([](const Sprite& sprite) { return drawsCoverageDisc(&sprite); })) prepareCoverageTables();
    initRenderTarget();
    if (anySprite(isDepthBall)) requireDepthBuffer();
    // The window thread draws and copies presented frames on the render
    // threads: it calls runBands only while the worker waits in
    // presentPixels, so the pool has one caller at a time. With one thread
    // (forced, or chosen for now) runBands runs the parts on the caller.
    resetThreadGovernor();
    platform::setPresentRunner(renderThreads.load() == 1 ? nullptr : runBands);
}

void releaseParticleLibrary() {
    // No present reaches the pool once it is stopped.
    platform::setPresentRunner(nullptr);
    stopBandWorkers();
    releaseDrawCommands();
    shutdownRenderTarget();
    releaseOffsetScaleTable();
    releaseSphereTable();
    releaseCoverageTables();
    deleteSystems(deleteAllSystems);
    releaseDrawList();
}

}  // namespace lumivortex
