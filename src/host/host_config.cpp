// The registered configuration and its defaults.
#include "host/host_config.h"

#include "host/frame_size_request.h"
#include "host/message_box.h"

namespace lumivortex {

namespace {

// Goes through showMessageBox, so in host-window mode the text only reaches standard error and no
// box is shown; the host window owns the box otherwise.
void noFunctionBox(const char* text) {
    showMessageBox(platform::BoxOwner::HostWindow, text, "Process running",
                         platform::BoxIcon::Error);
}

// Eleven lines: the English and the Russian note on how to leave.
constexpr const char* defaultHelpText =
    "\n"
    "Exit - key Esc\n"
    "\n"
    "Other controls look at the left-down corner after Run.\n"
    "\n"
    "\n"
    "Выход - клавиша Esc\n"
    "\n"
    "Прочие управления смотрите в левом-нижнем углу   \n"
    "после Запуска.\n"
    " ";
constexpr const char* defaultHelpCaption = "    Lumivortex";

// Printed as-is on standard output by the --help path in parseScreenSaverArgs (LaunchKind::Usage),
// followed by a flush.
constexpr const char* defaultUsageText =
    "Usage: lumivortex [/s | /p ID | -root | -window-id ID] [-fps] [--threads N]\n"
    "                  [--monitors primary|mirror|span] [--fps R]\n"
    "                  [--resolution auto|half|full] [--on-battery run|save|pause]\n"
    "                  [--backend wayland|x11] [--layer background|overlay]\n"
    "                  [--output NAME]\n"
    "       lumivortex --help | --version\n"
    "\n"
    "A particle animation and screen saver, rendered in software.\n"
    "\n"
    "Modes:\n"
    "  (no argument), /s   the animation full screen on the primary monitor (on\n"
    "                      Wayland the first output); every other monitor is\n"
    "                      blacked out (see --monitors)\n"
    "  /p ID               the preview picture inside the window ID (decimal)\n"
    "  -root, --root       the animation in the root window, or in the window\n"
    "                      named by XSCREENSAVER_WINDOW\n"
    "  -window-id ID, --window-id ID\n"
    "                      the animation in the window ID (decimal or 0x hex)\n"
    "  -fps                accepted and ignored\n"
    "  --threads N         draw on N threads, 1..64, in any mode (default: one per\n"
    "                      core, at most 8); every N draws the same picture\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and the licence and exit\n"
    "Any other argument shows a help box.\n"
    "\n"
    "Settings (the same on every platform; a bad value is reported on standard\n"
    "error and the default kept):\n"
    "  --monitors primary  the animation on the primary monitor, black on the\n"
    "                      others (the default, but for --layer background)\n"
    "  --monitors mirror   the same picture on every monitor, drawn once at the\n"
    "                      largest one's size, each cut to its monitor's shape\n"
    "                      (the default of --layer background)\n"
    "  --monitors span     one picture across all monitors, each showing its part\n"
    "  --fps R             draw R frames a second: 30, 15, 10, 6, 5, 3, 2 or 1\n"
    "                      (default 30); the animation moves at the same speed\n"
    "  --resolution auto|half|full\n"
    "                      half: draw at half width and height and enlarge; full:\n"
    "                      never; auto (default): half when the first frames are\n"
    "                      too slow\n"
    "  --on-battery run|save|pause\n"
    "                      on battery power: as plugged in (default); 10 frames a\n"
    "                      second at half resolution; draw nothing. Plugging in\n"
    "                      or out takes effect within a few seconds\n"
    "\n"
    "Display:\n"
    "  --backend wayland|x11\n"
    "                      the window system (default: Wayland when a compositor\n"
    "                      answers at WAYLAND_DISPLAY, else X11); /p, -root and\n"
    "                      -window-id name X windows and always use X11\n"
    "  --layer background  on Wayland, a live wallpaper behind every window on\n"
    "                      every output; it takes no input\n"
    "  --layer overlay     on Wayland, a screen saver (not a lock) above every\n"
    "                      window on every output; any key, mouse button or\n"
    "                      pointer motion ends it\n"
    "  --output NAME       the output that shows the animation, e.g. DP-1; the\n"
    "                      others are black (default: the first output)\n"
    "Both layers need a compositor with wlr-layer-shell, such as sway.\n"
    "\n"
    "Keys (full screen only; in another program's window the keys belong to it):\n"
    "  Esc                 exit (when released)\n"
    "  Enter               pin the next of twelve colours, then glide again\n"
    "\n"
    "Environment:\n"
    "  XSCREENSAVER_WINDOW the window to draw into (decimal or 0x hex), set by\n"
    "                      screen-saver hosts; wins over -root and -window-id\n"
    "  WAYLAND_DISPLAY     the Wayland compositor to use\n"
    "  DISPLAY             the X display to use\n"
    "  LUMIVORTEX_POWER_SUPPLY\n"
    "                      the folder read for battery or mains (default\n"
    "                      /sys/class/power_supply)\n"
    "\n"
    "The program ends on SIGTERM, SIGINT, SIGHUP or SIGUSR1, and when its window\n"
    "or its display (X server or compositor) goes away; without a display it\n"
    "says so on standard error. The exit status is 0 on every path.\n";
// Alpha byte full, colour channels zero. Because this is not 0, the default background makes
// fadeRows take the lerpColour path rather than the single-shift halving. That path is reserved
// for a background of exactly 0.
constexpr std::uint32_t black = 0xff000000u;

}  // namespace

// Placeholders left in the record until the application registers its own functions. Each only
// reports, through noFunctionBox, that nothing was registered.
void defaultProcess() { noFunctionBox("No process defined"); }
void defaultRedraw() { noFunctionBox("No Redraw function defined"); }

namespace {
// constexpr, so hostConfig below is constant-initialised and an application's static initialiser
// may overwrite it safely. resetHostConfig copies this same record back.
constexpr HostConfig defaultHostConfig{1, "Pixcore", defaultProcess, defaultRedraw};
}

// Every initialiser from here to usageText is repeated in resetHostConfig. A new setting or a
// changed default must be written in both places, or a reset leaves different values from a fresh
// start.
HostConfig hostConfig = defaultHostConfig;

int screenSaverMode = 1;
// Default frame and normal-window size. openNormalWindow centres it, so on a 1920x1080 screen the
// window lands at x = 960 - 120 = 840 and y = 540 - 90 = 450.
int frameWidth = 240;
int frameHeight = 180;
// 0 selects the Overlapped window style in openNormalWindow, nonzero the Popup style.
int fullScreen = 0;
const char* helpText = defaultHelpText;
const char* helpCaption = defaultHelpCaption;
// 0 leaves the worker's priority as it is.
int threadPriority = 0;
// Both start as the same opaque black. backgroundColour fills the viewport every frame, and
// clearColour fills the whole buffer after a viewport change.
std::uint32_t backgroundColour = black;
std::uint32_t clearColour = black;
// previewMode, previewParent, hostWindowMode and hostWindow are rewritten by parseScreenSaverArgs
// from the command line. hostWindow stays 0 for -root, meaning the root window.
int previewMode = 0;
std::uintptr_t previewParent = 0;
int hostWindowMode = 0;
// Nonzero suppresses the key legend, for layers where keys never reach this window.
int keysElsewhere = 0;
std::uintptr_t hostWindow = 0;
const char* usageText = defaultUsageText;

// Restores the state a fresh process starts with, for tests run one after another in one process.
void resetHostConfig() {
    hostConfig = defaultHostConfig;
    screenSaverMode = 1;
    frameWidth = 240;
    frameHeight = 180;
    fullScreen = 0;
    helpText = defaultHelpText;
    helpCaption = defaultHelpCaption;
    threadPriority = 0;
    backgroundColour = black;
    clearColour = black;
    previewMode = 0;
    previewParent = 0;
    hostWindowMode = 0;
    keysElsewhere = 0;
    hostWindow = 0;
    usageText = defaultUsageText;
    // openHostWindow leaves a size request for the worker. Without this, a request from an earlier
    // run would be taken up at the next test's first frame and resize its frame buffer.
    clearFrameSizeRequest();
}

}  // namespace lumivortex
