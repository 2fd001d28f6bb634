// Outputs as the compositor describes them: bound when their global appears,
// filled by their events (and by their xdg-output's, which name outputs
// whose wl_output is too old to), covered by the window once described,
// and dropped (with their surface) when their global goes. The animation's
// output is the one named by --output, else the first one; in mirror and
// span every output shows its part of the frame that outputLayout lays
// over them (output_places.h, monitor_views.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/output_places.h"
#include "platform/wayland/output_surface.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace lumivortex::platform::wayland {

std::vector<std::unique_ptr<Output>> outputs;

Output::~Output() {
    surface.reset();
    if (xdgOutput != nullptr) zxdg_output_v1_destroy(xdgOutput);
    if (handle == nullptr) return;
    if (wl_output_get_version(handle) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(handle);
    else wl_output_destroy(handle);
}

namespace {

Output& from(void* data) { return *static_cast<Output*>(data); }

// Complete once wl_output's "done" and, where there is an xdg-output, its
// first description have arrived: then it is covered, or, when covered,
// its surface follows a new scale.
void takeDescription(Output& output) {
    if (!output.outputDone || (output.xdgOutput != nullptr && !output.xdgDone)) return;
    output.described = true;
    if (output.surface && output.surface->configured) {
        surfaceConfigured(*output.surface);
    } else if (!output.surface) {
        coverOutputs();
    }
    arrangeViews();
}

// --- wl_output -------------------------------------------------------------

void onGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t transform) {
    Output& output = from(data);
    output.transform = transform;
    if (output.xdgOutput != nullptr) return;  // its place is xdg-output's
    output.x = x;
    output.y = y;
}

void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    from(data).modeWidth = width;
    from(data).modeHeight = height;
}

// From version 3 on, xdg-output's events end with wl_output's "done"
// instead of one of their own (its name is among them).
void onDone(void* data, wl_output*) {
    Output& output = from(data);
    output.outputDone = true;
    if (output.xdgNamed && zxdg_output_v1_get_version(output.xdgOutput) >= 3) output.xdgDone = true;
    takeDescription(output);
}

void onScale(void* data, wl_output*, std::int32_t factor) { from(data).scale = factor > 0 ? factor : 1; }
void onName(void* data, wl_output*, const char* name) { from(data).name = name; }
void onDescription(void* data, wl_output*, const char* description) { from(data).description = description; }

const wl_output_listener outputListener{onGeometry, onMode, onDone, onScale, onName, onDescription};

// --- xdg-output --------------------------------------------------------------

bool namedByOutput(const Output& output) {
    return wl_output_get_version(output.handle) >= WL_OUTPUT_NAME_SINCE_VERSION;
}

void onLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    from(data).x = x;
    from(data).y = y;
}
void onLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    from(data).logicalWidth = width;
    from(data).logicalHeight = height;
}

void onXdgDone(void* data, zxdg_output_v1*) {
    Output& output = from(data);
    output.xdgDone = true;
    takeDescription(output);
}

void onXdgName(void* data, zxdg_output_v1*, const char* name) {
    Output& output = from(data);
    output.xdgNamed = true;
    if (!namedByOutput(output)) output.name = name;
}

void onXdgDescription(void* data, zxdg_output_v1*, const char* description) {
    Output& output = from(data);
    if (!namedByOutput(output)) output.description = description;
}

const zxdg_output_v1_listener xdgOutputListener{onLogicalPosition, onLogicalSize, onXdgDone, onXdgName,
                                                onXdgDescription};

void bindXdgOutput(Output& output) {
    if (globals.xdgOutputManager == nullptr || output.xdgOutput != nullptr) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(globals.xdgOutputManager, output.handle);
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

// --- choice ----------------------------------------------------------------------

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

// "DP-1 (Dell U2415), HDMI-A-1": the outputs there are, for a user who
// named none of them.
std::string outputList() {
    std::string list;
    for (const auto& output : outputs) {
        if (!usable(*output)) continue;
        if (!list.empty()) list += ", ";
        list += output->name;
        // KWin describes its virtual outputs with a blank.
        if (output->description.find_first_not_of(' ') != std::string::npos) list += " (" + output->description + ")";
    }
    return list;
}

}  // namespace

void bindOutput(std::uint32_t globalName, std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->globalName = globalName;
    // Version 4 names the output (for --output); older ones are named by
    // their xdg-output, or numbered.
    const std::uint32_t bound = std::min<std::uint32_t>(version, 4);
    output->handle = static_cast<wl_output*>(wl_registry_bind(globals.registry, globalName, &wl_output_interface, bound));
    output->name = "output-" + std::to_string(globalName);
    wl_output_add_listener(output->handle, &outputListener, output.get());
    bindXdgOutput(*output);
    outputs.push_back(std::move(output));
}

void bindXdgOutputs() {
    for (auto& output : outputs) bindXdgOutput(*output);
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
            std::fprintf(stderr, "lumivortex: no output is named '%s' (there are %s); the animation goes to %s\n",
                         wanted.c_str(), outputList().c_str(), output->name.c_str());
        told = true;
        return output.get();
    }
    return nullptr;
}

int outputPixelWidth(const Output& output) { return turnedSideways(output) ? output.modeHeight : output.modeWidth; }
int outputPixelHeight(const Output& output) { return turnedSideways(output) ? output.modeWidth : output.modeHeight; }

FrameLayout outputLayout(MonitorMode mode, std::vector<Output*>& shown) {
    shown.clear();
    std::vector<OutputPlace> places;
    const Output* preferred = preferredOutput();
    std::size_t primary = 0;
    for (auto& output : outputs) {
        if (!usable(*output)) continue;
        if (output.get() == preferred) primary = shown.size();
        shown.push_back(output.get());
        const int scale = std::max(output->scale, 1);
        const bool measured = output->logicalWidth > 0 && output->logicalHeight > 0;
        places.push_back({output->x, output->y, measured ? output->logicalWidth : outputPixelWidth(*output) / scale,
                          measured ? output->logicalHeight : outputPixelHeight(*output) / scale,
                          outputPixelWidth(*output), outputPixelHeight(*output)});
    }
    return layoutFrame(mode, monitorRects(mode, places), primary);
}

// Without a viewport, a surface shows buffers of its own pixel size only:
// mirror and span then need outputs whose parts of the frame have their
// sizes. Decided once the outputs are known.
MonitorMode shownMode() {
    static MonitorMode decided = monitorMode;
    static bool known = monitorMode == MonitorMode::Primary || globals.viewporter != nullptr;
    if (known) return decided;
    std::vector<Output*> shown;
    const FrameLayout layout = outputLayout(monitorMode, shown);
    if (shown.empty()) return decided;
    known = true;
    std::vector<OutputPlace> places;
    for (const Output* output : shown) places.push_back({0, 0, 0, 0, outputPixelWidth(*output), outputPixelHeight(*output)});
    if (viewsFitOutputs(layout, places)) return decided;
    std::fprintf(stderr, "lumivortex: the compositor cannot scale surfaces (it offers no wp_viewporter): the "
                         "animation shows on one output only\n");
    decided = MonitorMode::Primary;
    return decided;
}

}  // namespace lumivortex::platform::wayland
