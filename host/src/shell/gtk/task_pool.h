// The worker pool behind Shell::RunOffMainThread in this backend, also used
// by the backend's own downloads for their file checks. Started on first use;
// lives until the process ends.
#pragma once

#include <functional>

#include "core/command_reply.h"
#include "core/off_main_thread.h"

namespace av::gtk {

// Runs `work` on a worker thread, then `done` with its Reply on the thread
// that runs the default GLib main context (the host's main thread). Several
// tasks may run at once; further ones queue, up to kMaxPendingTasks: past
// that, `work` is not run and `done` gets a failure Reply with kBusyText.
// `work` must not touch GTK. Call from any thread; if the pool cannot start,
// `done` gets a failure Reply.
void RunTask(std::function<Reply()> work, std::function<void(Reply)> done);

}  // namespace av::gtk
