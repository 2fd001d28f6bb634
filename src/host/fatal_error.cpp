// The single fatal path. On the worker: one box, the flags, a synchronous
// close of the window, then the worker parks (nothing of the application runs
// again). On any other thread (tests, tools), and in a screen-saver host's
// window, where no box is shown: the text on standard error, then the
// process ends with fatalExitCode.
#include "host/fatal_error.h"

#include "host/host_config.h"
#include "host/message_box.h"
#include "host/worker.h"
#include "platform/platform.h"

namespace lumivortex {

int fatalExitCode = 0;

void fatalError(const std::string& text) {
    // A close request already ended the run: no box for a window that is gone.
    workerCheckpoint();
    showMessageBox(platform::BoxOwner::HostWindow, text, "Process Runtime Error", platform::BoxIcon::Error);
    if (!onWorkerThread() || hostWindowMode) platform::endProcessNow(fatalExitCode);
    workerStopped = 1;
    workerFinished = 1;
    platform::sendMessage(platform::Message{platform::MessageType::Close});
    parkWorker();
}

}  // namespace lumivortex
