// The off-main-thread runner of core tests: every task runs on the test's own
// thread, so a test sees exactly when the core asked for it and when its
// answer arrives.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/off_main_thread.h"

namespace av {

class SameThreadRunner : public OffMainThreadRunner {
 public:
  enum class Mode {
    kAtOnce,  // runs `work`, then `done`, before RunOffMainThread returns
    kHeld,    // keeps each task until RunHeld()
    kBusy,    // answers as a full queue does: `work` never runs, `done` gets kBusyText
  };

  explicit SameThreadRunner(Mode mode = Mode::kAtOnce) : mode_(mode) {}

  void RunOffMainThread(std::function<Reply()> work, std::function<void(Reply)> done) override;

  // Runs the held tasks in the order they were asked for, each `work` and
  // then its `done`; returns how many ran.
  std::size_t RunHeld();

  // How many tasks the runner was asked for, whatever became of them.
  std::size_t asked() const { return asked_; }

 private:
  struct Task {
    std::function<Reply()> work;
    std::function<void(Reply)> done;
  };

  Mode mode_;
  std::size_t asked_ = 0;
  std::vector<Task> held_;
};

}  // namespace av
