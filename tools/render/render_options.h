// The command line of lumivortex-render.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumivortex::render_tool {

struct RenderOptions {
    int frames = 0;          // frames to render, 1 and up
    int width = 1920;
    int height = 1080;
    std::uint32_t seed = 1;  // replaces the tick count as the random seed
    int every = 1;           // keep frames every, 2 every, ...
    std::string outDir;
    std::string gallery;     // empty: the animation; else the gallery scene of that name
    int threads = 0;         // render threads, 0 = one per core (at most 8)
    bool checksums = false;  // print a checksum of every kept frame's pixels
    std::string fps = "30";          // frames drawn per second of animation (the program's --fps)
    std::string resolution = "auto";  // the program's --resolution
    bool helpOnly = false;   // --help: print the usage and end
    bool versionOnly = false;  // --version: print the version and end
};

inline constexpr const char* usageText =
    "Usage: lumivortex-render --frames N --out DIR [--size WxH] [--seed S] [--every K]\n"
    "                         [--gallery NAME] [--threads N] [--checksum]\n"
    "                         [--fps R] [--resolution auto|half|full]\n"
    "       lumivortex-render --help | --version\n"
    "Renders frames of the animation, or of a gallery scene, offscreen, repeatably,\n"
    "and writes them as PNG files. On a terminal, standard error shows the progress.\n"
    "  --frames N   render N frames (N >= 1)\n"
    "  --out DIR    write DIR/frame_NNNNNN.png (created if missing)\n"
    "  --size WxH   frame size, 16x16 up to 7680x4320 (default 1920x1080)\n"
    "  --seed S     random seed, 0..4294967295 (default 1)\n"
    "  --every K    keep every K-th frame: K, 2K, ... (default 1)\n"
    "  --gallery NAME  render a gallery scene instead of the animation: balls\n"
    "               (depth-tested balls), discs (image discs in the four blend\n"
    "               modes) or links (cloth, torus and chain held by links)\n"
    "  --threads N  draw each frame on N threads, 1..64 (default: one per core,\n"
    "               at most 8); every N gives the same pictures\n"
    "  --checksum   print 'FILE CHECKSUM' for every frame written: 16 hex digits,\n"
    "               64-bit FNV-1a of the picture's RGB bytes, top row first\n"
    "  --fps R      draw R of the animation's 30 steps a second: 30, 15, 10, 6, 5,\n"
    "               3, 2 or 1 (default 30); each file is named after its step, so\n"
    "               frame_000120.png is the same picture at every R that draws it\n"
    "  --resolution auto|half|full  draw through the half-resolution path always\n"
    "               (half) or never (auto and full: offscreen frames are never slow)\n"
    "  --help       print this text and end\n"
    "  --version    print the version and end\n";

// The options, or nothing with `error` saying what is wrong.
std::optional<RenderOptions> parseRenderOptions(int argc, const char* const* argv, std::string& error);

}  // namespace lumivortex::render_tool
