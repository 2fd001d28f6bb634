// Outputs as the compositor describes them: bound when their global appears,
// filled by their events, covered by the window once their first "done"
// arrives, and dropped (with their surface) when their global goes. The
// animation's output is the one named by --output, else the first one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/output_surface.h"

namespace lumivortex::platform::wayland {

std::vector<std::unique_ptr<Output>> outputs;

Output::~Output() {
    surface.reset();
    if (handle == nullptr) return;
    if (wl_output_get_version(handle) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(handle);
    else wl_output_destroy(handle);
}

namespace {

Output& from(void* data) { return *static_cast<Output*>(data); }

void onGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t transform) {
    from(data).transform = transform;
}

void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    from(data).modeWidth = width;
    from(data).modeHeight = height;
}

// An output's description is complete at "done": then it is covered, or,
// when covered, its surface follows a new scale.
void onDone(void* data, wl_output*) {
    Output& output = from(data);
    output.described = true;
    if (output.surface && output.surface->configured) {
        surfaceConfigured(*output.surface);
    } else if (!output.surface) {
        coverOutputs();
    }
}

void onScale(void* data, wl_output*, std::int32_t factor) { from(data).scale = factor > 0 ? factor : 1; }
void onName(void* data, wl_output*, const char* name) { from(data).name = name; }
void onDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{onGeometry, onMode, onDone, onScale, onName, onDescription};

bool turnedSideways(const Output& output) {
    switch (output.transform) {
        case WL_OUTPUT_TRANSFORM_90:
        case WL_OUTPUT_TRANSFORM_270:
        case WL_OUTPUT_TRANSFORM_FLIPPED_90:
        case WL_OUTPUT_TRANSFORM_FLIPPED_270:
            return true;
        default:
            return false;
    }
}

bool usable(const Output& output) { return output.described && !output.refused; }

Output* outputNamed(const std::string& name) {
    for (auto& output : outputs) {
        if (usable(*output) && output->name == name) return output.get();
    }
    return nullptr;
}

}  // namespace

void bindOutput(std::uint32_t globalName, std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->globalName = globalName;
    // Version 4 names the output (for --output); older ones are numbered.
    const std::uint32_t bound = std::min<std::uint32_t>(version, 4);
    output->handle = static_cast<wl_output*>(wl_registry_bind(globals.registry, globalName, &wl_output_interface, bound));
    output->name = "output-" + std::to_string(globalName);
    wl_output_add_listener(output->handle, &outputListener, output.get());
    outputs.push_back(std::move(output));
}

void removeOutput(std::uint32_t globalName) {
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
        if ((*it)->globalName != globalName) continue;
        outputs.erase(it);  // its surface goes with it
        coverOutputs();     // the animation moves on if it was there
        return;
    }
}

Output* preferredOutput() {
    const std::string& wanted = displayOptions.output;
    if (!wanted.empty()) {
        if (Output* named = outputNamed(wanted)) return named;
    }
    for (auto& output : outputs) {
        if (!usable(*output)) continue;
        static bool told = false;  // once: the first answer decides the frame size
        if (!wanted.empty() && !told)
            std::fprintf(stderr, "lumivortex: no output is named '%s'; the animation goes to %s\n", wanted.c_str(),
                         output->name.c_str());
        told = true;
        return output.get();
    }
    return nullptr;
}

int outputPixelWidth(const Output& output) { return turnedSideways(output) ? output.modeHeight : output.modeWidth; }
int outputPixelHeight(const Output& output) { return turnedSideways(output) ? output.modeWidth : output.modeHeight; }

}  // namespace lumivortex::platform::wayland
