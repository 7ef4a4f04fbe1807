/*
 * Runs tasks on the calling thread, with the mode deciding whether a task is answered at once,
 * queued until RunHeld(), or refused without running.
 */
#include "same_thread_runner.h"

#include <string>
#include <utility>

namespace av {

void SameThreadRunner::RunOffMainThread(std::function<Reply()> work,
                                        std::function<void(Reply)> done) {
  ++asked_;
  switch (mode_) {
    case Mode::kAtOnce:
      done(work());
      return;
    case Mode::kHeld:
      held_.push_back(Task{std::move(work), std::move(done)});
      return;
    case Mode::kBusy:
      done(Reply::Failure(std::string(kBusyText)));
      return;
  }
}

std::size_t SameThreadRunner::RunHeld() {
  // Emptied first, so a task queued by a callback waits for the next call.
  std::vector<Task> tasks = std::exchange(held_, {});
  for (Task& task : tasks) {
    task.done(task.work());
  }
  return tasks.size();
}

}  // namespace av
