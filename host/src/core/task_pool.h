// The worker pool for commands that run as tasks (open_url,
// reveal_item_in_dir). Started on first use; lives until the process ends.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/command_reply.h"

namespace av {

// At most this many tasks wait or run at once.
inline constexpr std::size_t kMaxPendingTasks = 64;
inline constexpr std::string_view kBusyText =
    "The host is busy: 64 native calls are already waiting. Try again later.";

// Runs `work` on a worker thread, then `done` with its Reply on the thread
// that runs the default GLib main context (the host's main thread). Several
// tasks may run at once; further ones queue, up to kMaxPendingTasks: past
// that, `work` is not run and `done` gets a failure Reply with kBusyText.
// `work` must not touch GTK. Call from any thread; if the pool cannot start,
// `done` gets a failure Reply.
void RunTask(std::function<Reply()> work, std::function<void(Reply)> done);

}  // namespace av
