// "Run off the main thread, answer on it": the one threading service the core
// asks of the desktop backend. The core never starts a thread or touches a
// main loop for work that may block (a launcher, a D-Bus call); it hands the
// work to a runner, which the backend implements (Shell is one).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/command_reply.h"

namespace av {

// At most this many tasks of RunOffMainThread wait or run at once.
inline constexpr std::size_t kMaxPendingTasks = 64;
inline constexpr std::string_view kBusyText =
    "The host is busy: 64 native calls are already waiting. Try again later.";

class OffMainThreadRunner {
 public:
  virtual ~OffMainThreadRunner() = default;

  // Runs `work` on a worker thread, then `done` with its Reply on the main
  // thread, from the loop the backend runs. Several tasks may run at once;
  // further ones queue, up to kMaxPendingTasks: past that, `work` is not run
  // and `done` gets a failure Reply with kBusyText. `work` must not touch
  // the toolkit and owns copies of everything it reads. Any thread; if no
  // worker can be started, `done` gets a failure Reply. `done` is called
  // exactly once either way.
  virtual void RunOffMainThread(std::function<Reply()> work, std::function<void(Reply)> done) = 0;
};

}  // namespace av
