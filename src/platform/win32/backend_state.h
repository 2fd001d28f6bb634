// State the Win32 backend's modules share. The host window belongs to the
// window (main) thread; other threads reach it only through calls sent to
// its procedure (SendMessageW), which Windows runs on the window thread
// and which return 0 at once when the window is gone.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/present_parts.h"

namespace lumivortex::platform::win32 {

extern std::atomic<HWND> hostWindow;  // null before creation and after destruction
extern WindowProc windowProc;         // the host's procedure
extern HDC paintContext;              // inside a Paint: the context BeginPaint gave

// A call another thread makes on the window thread.
struct CrossThreadCall {
    enum class Kind { Dispatch, Present, SetTimer, KillTimer } kind;
    const Message* message = nullptr;          // Dispatch
    const PresentRequest* present = nullptr;   // Present
    unsigned timerId = 0, periodMs = 0;        // SetTimer, KillTimer
};
// Sends the call to the window thread and waits for it; 0 when no window exists.
long callOnWindowThread(const CrossThreadCall& call);
bool onWindowThread();

// Calls the host's procedure, if one is registered.
long dispatch(Message& message);

// Presentation (presentation.cpp): the window's copy of the last frame.
void createBackingStore(int width, int height);
void releaseBackingStore();
void present(const PresentRequest& request, bool releaseCaller);

// "Window handle as the command line writes it" -> HWND: handles are 32-bit
// values, sign-extended on 64-bit Windows.
HWND handleFromValue(std::uintptr_t value);

std::wstring widen(const std::string& utf8);
HINSTANCE programInstance();

}  // namespace lumivortex::platform::win32
