/*
 * Queues six tasks before the main loop runs, then runs the loop until the last answer quits it.
 * Only the done callbacks, on the main thread, touch the list of answers, so it needs no lock. The
 * answers are sorted before the comparison because tasks may finish in any order.
 */
#include "core/task_pool.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace av {
namespace {

TEST(TaskPoolTest, RunsWorkOffTheMainThreadAndAnswersOnIt) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const std::thread::id main_id = std::this_thread::get_id();
  constexpr int kTasks = 6;
  std::vector<std::string> answers;
  int off_main = 0;
  for (int i = 0; i < kTasks; ++i) {
    RunTask(
        [i, main_id, &off_main] {
          if (std::this_thread::get_id() != main_id) {
            // Atomic, because several workers may count at once; the total is read only after all
            // six answers have arrived.
            g_atomic_int_inc(&off_main);
          }
          return i % 2 ? Reply::Json(std::to_string(i)) : Reply::Failure("no " + std::to_string(i));
        },
        [&answers, main_id, loop](const Reply& reply) {
          EXPECT_EQ(std::this_thread::get_id(), main_id);
          answers.push_back((reply.ok ? "ok " : "fail ") + reply.text);
          if (answers.size() == kTasks) {
            g_main_loop_quit(loop);
          }
        });
  }
  EXPECT_TRUE(answers.empty());  // nothing is answered before the loop runs
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_EQ(off_main, kTasks);
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"fail no 0", "fail no 2", "fail no 4", "ok 1",
                                               "ok 3", "ok 5"}));
}

}  // namespace
}  // namespace av
