// A new frame size asked for by the window thread (a screen-saver host's
// window was created or resized), taken up by the worker at its next frame
// boundary, where nothing is drawing into the frame buffer. Only the latest
// request counts.
#pragma once

namespace lumivortex {

// Any thread.
void requestFrameSize(int width, int height);
// Worker: true, with the size, when a request is waiting; it is then consumed.
bool takeFrameSizeRequest(int& width, int& height);
// Forgets a waiting request (tests).
void clearFrameSizeRequest();

}  // namespace lumivortex
