// Arguments are compacted in place: a read index walks argv, a write index
// keeps what the host should see. Each option names its value table, so
// parsing one is a lookup.
#include "platform/linux/display_options.h"

#include <cstdio>
#include <string_view>

namespace lumivortex::platform {

DisplayOptions displayOptions;

namespace {

struct WindowSystemName {
    std::string_view name;
    WindowSystem value;
};
constexpr WindowSystemName windowSystemNames[] = {{"wayland", WindowSystem::Wayland}, {"x11", WindowSystem::X11}};

struct LayerName {
    std::string_view name;
    Layer value;
};
constexpr LayerName layerNames[] = {{"background", Layer::Background}, {"overlay", Layer::Overlay}};

// Sets `target` from the table entry named `text`; false when none is.
template <class Table, class Value>
bool pickByName(const Table& table, std::string_view text, Value& target) {
    for (const auto& entry : table) {
        if (entry.name == text) {
            target = entry.value;
            return true;
        }
    }
    return false;
}

// Applies one option's value, or says why it is ignored.
void applyOption(std::string_view option, const char* value) {
    if (option == "--backend") {
        if (!pickByName(windowSystemNames, value, displayOptions.windowSystem))
            std::fprintf(stderr, "lumivortex: ignoring --backend '%s' (expected wayland or x11)\n", value);
    } else if (option == "--layer") {
        if (!pickByName(layerNames, value, displayOptions.layer))
            std::fprintf(stderr, "lumivortex: ignoring --layer '%s' (expected background or overlay)\n", value);
    } else if (*value != '\0') {
        displayOptions.output = value;
    } else {
        std::fprintf(stderr, "lumivortex: ignoring an empty --output name\n");
    }
}

bool isDisplayOption(std::string_view argument) {
    return argument == "--backend" || argument == "--layer" || argument == "--output";
}

}  // namespace

int takeDisplayOptions(int argc, char** argv) {
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (!isDisplayOption(argv[i])) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lumivortex: %s needs a value; using the default\n", argv[i]);
            break;
        }
        applyOption(argv[i], argv[i + 1]);
        ++i;
    }
    if (displayOptions.layer != Layer::None && displayOptions.windowSystem == WindowSystem::X11) {
        std::fprintf(stderr, "lumivortex: --layer needs Wayland; ignoring it with --backend x11\n");
        displayOptions.layer = Layer::None;
    }
    if (argc > 0) argv[kept] = nullptr;
    return kept;
}

}  // namespace lumivortex::platform
