// Every value is checked whole (option_values.h).
#include "render_options.h"

#include <string_view>

#include "gallery/gallery.h"
#include "host/program_options.h"
#include "option_values.h"
#include "render/band_workers.h"

namespace lumivortex::render_tool {

// Reads argv from index 1, pairing each option other than --help, --version and --checksum with
// the next argument; a repeated option overwrites its earlier value.
std::optional<RenderOptions> parseRenderOptions(int argc, const char* const* argv, std::string& error) {
    RenderOptions options;
    bool haveFrames = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Returns at once, so later arguments, even invalid ones, go unchecked and the required
        // options are not demanded.
        if (name == "--help" || name == "-h") {
            options.helpOnly = true;
            return options;
        }
        if (name == "--version") {
            options.versionOnly = true;
            return options;
        }
        if (name == "--checksum") {
            options.checksums = true;
            continue;
        }
        // Any other name given as the last argument fails here, including an unknown one, so
        // "--frames" alone reports a missing value.
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(name);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        bool ok = true;
        if (name == "--frames") {
            ok = parseRange(value, 1, maxFrames, options.frames);
            // A bad value returns below anyway, so haveFrames only records that a valid --frames
            // was given.
            haveFrames = ok;
        } else if (name == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (name == "--seed") {
            ok = parseWhole(value, options.seed);
        } else if (name == "--threads") {
            ok = parseRange(value, 1, maxRenderThreads, options.threads);
        } else if (name == "--every") {
            ok = parseRange(value, 1, 1000000, options.every);
        } else if (name == "--gallery") {
            if (!gallery::knowsGallery(value)) {
                error = "unknown gallery '" + std::string(value) + "' (one of: " + gallery::galleryNames() + ")";
                return std::nullopt;
            }
            options.gallery = value;
        } else if (name == "--fps" || name == "--resolution") {
            // substr(2) drops the dashes, so the program's own check for "fps" or "resolution"
            // decides which values pass.
            if (const std::string problem = settingProblem(name.substr(2), value); !problem.empty()) {
                error = "bad value for " + std::string(name) + ": '" + std::string(value) + "' (" + problem + ")";
                return std::nullopt;
            }
            (name == "--fps" ? options.fps : options.resolution) = value;
        } else if (name == "--out") {
            options.outDir = value;
            // An empty value fails at once, so the required check below catches only a missing
            // --out.
            ok = !value.empty();
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + std::string(name) + ": '" + std::string(value) + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (!haveFrames || options.outDir.empty()) {
        error = "--frames and --out are required";
        return std::nullopt;
    }
    return options;
}

}  // namespace lumivortex::render_tool
