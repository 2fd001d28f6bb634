// The measured part of a frame is everything from the controllers to the
// presentation; the pacing sleep and the key handling follow outside it.
#include "scene/scene_step.h"

#include "controllers/controller_registry.h"
#include "host/clock.h"
#include "host/frame_rate.h"
#include "host/input_state.h"
#include "math/frame.h"
#include "particles/emitter.h"
#include "particles/particle_system.h"
#include "particles/simulation.h"
#include "render/render_pipeline.h"
#include "render/thread_governor.h"
#include "scene/emitter_heads.h"
#include "scene/frame_schedule.h"
#include "scene/palette.h"
#include "scene/scene_objects.h"
#include "scene/trail_emission.h"

namespace lumivortex {

FramePacer framePacer = paceFrame;

namespace {

// One step of the animation: everything but drawing.
void advanceAnimation() {
    updateControllers();
    updateFrames();
    for (Emitter& emitter : emitters) rearmEmitter(&emitter);
    emitTrails();
    placeEmitterHeads();
    stepParticleSystems();
}

// Returns 1 to go on, 0 when Esc was released.
int answerKeys() {
    if (inputState.keysReleased[keySlotEnter] != 0) stepPaletteIndex();
    if (inputState.keysReleased[keySlotEscape] != 0) return 0;
    clearInput();
    return 1;
}

}  // namespace

void stepParticleSystems() {
    for (int index = firstSystemIndex; index <= lastSystemIndex; ++index) {
        if (systemSlots[index] == nullptr) continue;
        selectSystem(index);
        updateLinks();
        updateParticles();
    }
    selectSystem(firstSystemIndex);
}

int sceneStep() {
    const FramePlan plan = planFrame();
    if (plan.steps == 0) {  // paused: nothing moves, nothing is drawn
        hostSleep(pausedSleepMs);
        return answerKeys();
    }
    frameRateBegin();
    for (int step = 0; step < plan.steps; ++step) advanceAnimation();
    renderFrame();
    frameRateEnd();
    noteFrameRate(plan);
    noteFrameWork(clockSlots[meterClockSlot], plan.rate);
    framePacer(plan.rate);
    return answerKeys();
}

}  // namespace lumivortex
