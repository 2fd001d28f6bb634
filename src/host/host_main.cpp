// hostMain: arguments -> (preview child | host's window + worker | normal
// window + worker) -> message loop -> wait for the worker to return or park
// -> exit code 0.
#include "host/host_main.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/command_line.h"
#include "host/frame_size_request.h"
#include "host/host_config.h"
#include "host/message_box.h"
#include "host/version.h"
#include "host/window_proc.h"
#include "host/worker.h"
#include "platform/platform.h"

namespace lumivortex {

namespace {

// Set by the X11 screen-saver hosts for the program they start. Windows'
// hosts name their windows on the command line only ("/p HWND").
const char* saverWindowVariable() {
#ifdef _WIN32
    return nullptr;
#else
    return std::getenv("XSCREENSAVER_WINDOW");
#endif
}

// A host that starts us never sees a box (it may have locked the screen):
// there the help goes to standard error.
void showHelp(bool startedByHost) {
    if (startedByHost) {
        std::fprintf(stderr, "%s\n%s\n", helpCaption, helpText);
        return;
    }
    showMessageBox(platform::BoxOwner::None, helpText, helpCaption, platform::BoxIcon::None);
}

// The child window fills the screen-saver host's preview window; no worker.
bool openPreviewWindow() {
    int width = 0, height = 0;
    if (!platform::clientSize(previewParent, width, height)) return false;
    return platform::createWindow(hostConfig.title, 0, 0, width, height,
                                  platform::WindowStyle::PreviewChild, "", previewParent,
                                  hostWindowProc);
}

// The host's window, whatever its size: the frame follows it (the worker
// takes the size up at its first frame). The host owns the cursor.
bool openHostWindow() {
    int width = 0, height = 0;
    if (!platform::clientSize(hostWindow, width, height)) return false;  // gone already
    requestFrameSize(width, height);
    if (!platform::createWindow(hostConfig.title, 0, 0, width, height, platform::WindowStyle::HostWindow,
                                "", hostWindow, hostWindowProc))
        return false;
    startWorker();
    return true;
}

// Centred at the frame size, or covering the screen when fullScreen is set.
bool openNormalWindow() {
    int x = platform::screenWidth() / 2 - frameWidth / 2;
    int y = platform::screenHeight() / 2 - frameHeight / 2;
    setWindowMaxSize(frameWidth, frameHeight);
    auto style = fullScreen ? platform::WindowStyle::Popup : platform::WindowStyle::Overlapped;
    if (!platform::createWindow(hostConfig.title, x, y, frameWidth, frameHeight, style, "ICON_MAIN",
                                0, hostWindowProc))
        return false;
    platform::showWindow();
    startWorker();
    platform::showCursor(hostConfig.showCursor);
    return true;
}

bool openWindow() {
    if (previewMode) return openPreviewWindow();
    if (hostWindowMode) return openHostWindow();
    return openNormalWindow();
}

}  // namespace

int parseScreenSaverArgs(int argc, const char* const* argv) {
    previewMode = 0;
    hostWindowMode = 0;
    const char* saverWindow = saverWindowVariable();
    const Launch launch = readCommandLine(argc, argv, saverWindow);
    switch (launch.kind) {
    case LaunchKind::Run:
        return 0;
    case LaunchKind::Preview:
        previewParent = launch.window;
        previewMode = 1;
        return 0;
    case LaunchKind::HostWindow:
        hostWindow = launch.window;
        hostWindowMode = 1;
        return 0;
    case LaunchKind::EndSilently:
        previewParent = 0;  // not a window: end without a word
        return 1;
    case LaunchKind::BadWindowId:
        std::fprintf(stderr, "lumivortex: not an X window id: \"%.*s\"\n",
                     static_cast<int>(launch.badWindowId.size()), launch.badWindowId.data());
        return 1;
    case LaunchKind::Usage:
        std::fputs(usageText, stdout);
        std::fflush(stdout);
        return 1;
    case LaunchKind::Version:
        std::printf("lumivortex %s\nMIT licence\n", programVersion);
        std::fflush(stdout);
        return 1;
    case LaunchKind::HelpBox:
        break;
    }
    showHelp(saverWindow != nullptr && *saverWindow != '\0');
    return 1;
}

int hostMain(int argc, char** argv) {
    becomeWindowThread();
    if (screenSaverMode && parseScreenSaverArgs(argc, argv)) return 0;
    const auto use = previewMode || hostWindowMode ? platform::DisplayUse::ForeignWindow
                                                   : platform::DisplayUse::OwnWindows;
    if (!platform::initialise(use)) return 0;  // the platform has said why
    if (!openWindow()) return 0;
    int code = platform::runMessageLoop();
    if (!previewMode) awaitWorkerEnd();
    platform::sleepMs(1);
    return code;
}

}  // namespace lumivortex
