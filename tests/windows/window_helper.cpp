// window_helper: the Windows end-to-end tests' helper, run under Wine.
//   close                 sends WM_CLOSE to the running screen saver's window
//   minimise, restore     minimises or restores the screen saver's window and
//                         waits until Windows reports it so
//   monitors              prints the monitors Windows reports, one
//                         "left top right bottom" line each
//   preview PROGRAM       makes a 152 x 112 parent window, starts
//                         "PROGRAM /p HWND", waits for the preview child to
//                         appear, destroys the parent and expects the
//                         program to end with exit code 0
//   settings PROGRAM      makes a window, starts "PROGRAM /c:HWND" and expects
//                         the settings dialogue to be owned by that window;
//                         prints the choices it shows in one line, picks
//                         another value in every list, closes the dialogue
//                         (the close box) and expects the program to end
//                         with code 0
//   preview-in-process    the same preview, started through the host inside
//                         this process (Wine shows nothing a child of another
//                         process draws), and checks what it painted
//   end-while-allocating  ends the process through the platform (code 5)
//                         while two threads allocate without pause, as the
//                         host ends a worker that reached no checkpoint
// Exit code 0 when everything happened as expected; otherwise 1, with the
// reason on standard error.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host_main.h"
#include "platform/platform.h"
#include "scene/scene_program.h"

namespace {

constexpr wchar_t hostClass[] = L"Lumivortex";  // class name and title of the host window
constexpr int previewWidth = 152, previewHeight = 112;
constexpr DWORD patienceMs = 30000;  // generous: the machine may be loaded
constexpr int endedWhileAllocatingCode = 5;

int failure(const char* reason) {
    std::fprintf(stderr, "window_helper: %s\n", reason);
    return 1;
}

// Handles this thread's messages until `done` holds or the patience runs out.
template <class Condition>
bool pumpUntil(Condition done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > patienceMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

HWND makeParent() {
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = DefWindowProcW;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    parentClass.lpszClassName = L"PreviewParent";
    RegisterClassW(&parentClass);
    RECT outer{0, 0, previewWidth, previewHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND parent = CreateWindowW(L"PreviewParent", L"Preview parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    return parent;
}

HWND previewChild(HWND parent) { return FindWindowExW(parent, nullptr, hostClass, nullptr); }

HWND screenSaverWindow() {
    HWND window = nullptr;
    pumpUntil([&] { return (window = FindWindowW(hostClass, hostClass)) != nullptr; });
    return window;
}

int closeScreenSaver() {
    HWND window = screenSaverWindow();
    if (!window) return failure("no screen-saver window to close");
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
}

// Asynchronous: the screen saver's window thread carries it out.
int showScreenSaver(int command, bool minimised) {
    HWND window = screenSaverWindow();
    if (!window) return failure("no screen-saver window");
    ShowWindowAsync(window, command);
    if (!pumpUntil([&] { return (IsIconic(window) != FALSE) == minimised; }))
        return failure(minimised ? "the window was not minimised" : "the window was not restored");
    return 0;
}

BOOL CALLBACK printMonitor(HMONITOR, HDC, LPRECT rect, LPARAM) {
    std::printf("%ld %ld %ld %ld\n", rect->left, rect->top, rect->right, rect->bottom);
    return TRUE;
}

// The allocations are written through a volatile pointer, so none of them
// is optimised away.
int endWhileThreadsAllocate() {
    for (int i = 0; i < 2; ++i) {
        std::thread([] {
            for (unsigned n = 1;; ++n) {
                volatile int* block = new int[1000 + n % 1000];
                block[0] = 1;
                delete[] block;
            }
        }).detach();
    }
    Sleep(100);
    lumivortex::platform::endProcessNow(endedWhileAllocatingCode);
}

int printMonitors() {
    if (!EnumDisplayMonitors(nullptr, nullptr, printMonitor, 0)) return failure("cannot list the monitors");
    std::fflush(stdout);
    return 0;
}

// Starts "PROGRAM SWITCH HWND" (SWITCH ends in ":" for the joined form).
bool startWithWindow(const wchar_t* program, const std::wstring& option, HWND window, PROCESS_INFORMATION& process) {
    const std::wstring handle = std::to_wstring(static_cast<long long>(reinterpret_cast<std::intptr_t>(window)));
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + option + handle;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

// 0 when the process ends with exit code 0 within the patience.
int expectCleanExit(const PROCESS_INFORMATION& process) {
    const bool ended = pumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        return failure("the screen saver did not end");
    }
    return code == 0 ? 0 : failure("the screen saver ended with a nonzero exit code");
}

int previewInAnotherProcess(const wchar_t* program) {
    HWND parent = makeParent();
    if (!parent) return failure("cannot create the parent window");
    PROCESS_INFORMATION process{};
    if (!startWithWindow(program, L"/p ", parent, process)) return failure("cannot start the screen saver");
    const bool started = pumpUntil([&] { return previewChild(parent) != nullptr; });
    DestroyWindow(parent);
    if (!started) {
        TerminateProcess(process.hProcess, 1);
        return failure("the preview window never appeared");
    }
    return expectCleanExit(process);
}

BOOL CALLBACK addComboBox(HWND child, LPARAM lists) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (std::wstring(className) == L"ComboBox") reinterpret_cast<std::vector<HWND>*>(lists)->push_back(child);
    return TRUE;
}

// The choices of the dialogue's drop-down lists, in order, in one line;
// then every list moves on to its next value.
void printAndChangeChoices(HWND dialog) {
    std::vector<HWND> lists;
    EnumChildWindows(dialog, addComboBox, reinterpret_cast<LPARAM>(&lists));
    for (HWND list : lists) {
        wchar_t text[64] = {};  // sent: GetWindowText reads no control of another process
        SendMessageW(list, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
        std::printf("%s%ls", list == lists.front() ? "" : " ", text);
        const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        const LRESULT chosen = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (count > 0) SendMessageW(list, CB_SETCURSEL, (chosen + 1) % count, 0);
    }
    std::printf("\n");
    std::fflush(stdout);
}

int settingsOwnedByTheirWindow(const wchar_t* program) {
    HWND owner = makeParent();
    if (!owner) return failure("cannot create the settings window");
    PROCESS_INFORMATION process{};
    if (!startWithWindow(program, L"/c:", owner, process)) return failure("cannot start the screen saver");
    // Shown once its lists are filled.
    HWND dialog = nullptr;
    const bool shown = pumpUntil([&] {
        dialog = FindWindowW(L"#32770", L"Lumivortex settings");
        return dialog && IsWindowVisible(dialog);
    });
    const bool owned = shown && GetWindow(dialog, GW_OWNER) == owner;
    if (shown) {
        printAndChangeChoices(dialog);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    const int exit = expectCleanExit(process);
    if (!shown) return failure("no settings dialogue");
    if (!owned) return failure("the settings dialogue is not owned by the settings window");
    return exit;
}

// Share of non-black pixels in a rectangle of the parent's client area.
struct Capture {
    std::vector<std::uint32_t> pixels;  // top-down, previewWidth per row
    double litShare(int left, int top, int right, int bottom) const {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) lit += (pixels[y * previewWidth + x] & 0xFFFFFF) != 0;
        return static_cast<double>(lit) / ((right - left) * (bottom - top));
    }
};

Capture capture(HWND window) {
    Capture result;
    result.pixels.resize(previewWidth * previewHeight);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), previewWidth, -previewHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, previewWidth, previewHeight, source, 0, 0, SRCCOPY);
    std::memcpy(result.pixels.data(), bits, result.pixels.size() * 4);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return result;
}

int previewInThisProcess() {
    HWND parent = makeParent();
    if (!parent) return failure("cannot create the parent window");
    const std::string handle = std::to_string(static_cast<long long>(reinterpret_cast<std::intptr_t>(parent)));
    std::atomic<int> hostResult{-1};
    std::thread host([&] {
        std::vector<std::string> args = {"lumivortex.scr", "/p", handle};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        hostResult = lumivortex::hostMain(static_cast<int>(argv.size()), argv.data());
    });
    int result = 0;
    HWND child = nullptr;
    if (!pumpUntil([&] { return (child = previewChild(parent)) != nullptr; })) {
        result = failure("the preview window never appeared");
    } else {
        // The parent is white: whatever is black was painted by the preview.
        // A capture may fall between the black fill and the icons of one
        // paint, so the whole picture is waited for.
        Capture shot;
        const auto cornersBlack = [&] {
            return shot.litShare(0, 0, 12, 7) == 0.0 && shot.litShare(140, 103, 152, 112) == 0.0;
        };
        // Emblem (64 x 64 at 44, 7) and name strip (128 x 32 at 12, 71).
        const auto hasEmblem = [&] { return shot.litShare(44, 7, 108, 71) >= 0.2; };
        const auto hasNameStrip = [&] { return shot.litShare(12, 71, 140, 103) >= 0.02; };
        const bool painted = pumpUntil([&] {
            RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            shot = capture(parent);
            return cornersBlack() && hasEmblem() && hasNameStrip();
        });
        if (!painted)
            result = failure(!cornersBlack() ? "the preview's corners are not black"
                             : !hasEmblem()  ? "no emblem in the preview"
                                             : "no name strip in the preview");
    }
    DestroyWindow(parent);
    if (!pumpUntil([&] { return hostResult.load() != -1; })) return failure("the preview did not end with its parent");
    host.join();
    if (hostResult.load() != 0) return failure("the preview ended with a nonzero code");
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    lumivortex::initialiseProgram();
    if (command == L"close") return closeScreenSaver();
    if (command == L"minimise") return showScreenSaver(SW_MINIMIZE, true);
    if (command == L"restore") return showScreenSaver(SW_RESTORE, false);
    if (command == L"monitors") return printMonitors();
    if (command == L"preview" && argc == 3) return previewInAnotherProcess(argv[2]);
    if (command == L"settings" && argc == 3) return settingsOwnedByTheirWindow(argv[2]);
    if (command == L"preview-in-process") return previewInThisProcess();
    if (command == L"end-while-allocating") return endWhileThreadsAllocate();
    return failure(
        "usage: window_helper close | minimise | restore | monitors | preview PROGRAM | settings PROGRAM | "
        "preview-in-process | end-while-allocating");
}
