// The worker pool for commands that run as tasks (open_url,
// reveal_item_in_dir). Started on first use; lives until the process ends.
#pragma once

#include <functional>

#include "core/command_reply.h"

namespace av {

// Runs `work` on a worker thread, then `done` with its Reply on the thread
// that runs the default GLib main context (the host's main thread). Several
// tasks may run at once; further ones queue. `work` must not touch GTK.
// Call from any thread; if the pool cannot start, `done` gets a failure Reply.
void RunTask(std::function<Reply()> work, std::function<void(Reply)> done);

}  // namespace av
