/*
 * Exercises the worker pool, directly and through the Shell, against a GLib main loop that the
 * test thread itself runs. Work runs on pool threads, but answers are delivered only while that
 * loop runs, so the lists of answers need no lock. The lambdas hold references to locals of the
 * test, so each test runs the loop until its last answer has come.
 */
#include "shell/gtk/task_pool.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/shell.h"

namespace av::gtk {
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
          // Several workers may count at once, hence the atomic increment; the total is read only
          // after the last answer.
          if (std::this_thread::get_id() != main_id) {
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
  // Workers finish in no fixed order, so the answers are compared sorted: even numbers fail, odd
  // ones succeed, and "fail" sorts before "ok".
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"fail no 0", "fail no 2", "fail no 4", "ok 1",
                                               "ok 3", "ok 5"}));
}

TEST(TaskPoolTest, CallsPastTheBoundFailAtOnceAndLaterOnesRunAgain) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::mutex gate;
  gate.lock();  // every accepted task waits here until the bound is tested
  std::vector<Reply> answers;
  auto record = [&answers, loop](const Reply& reply) {
    answers.push_back(reply);
    // Ends the current run of the loop, so the test has to run it again for further answers.
    g_main_loop_quit(loop);
  };
  for (std::size_t i = 0; i < kMaxPendingTasks; ++i) {
    RunTask(
        [&gate] {
          std::lock_guard<std::mutex> wait(gate);
          return Reply::Json("null");
        },
        record);
  }
  bool ran = false;
  RunTask(
      [&ran] {
        ran = true;
        return Reply::Json("null");
      },
      record);
  g_main_loop_run(loop);  // the refusal comes first: nothing else can finish yet
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(answers[0].text, std::string(kBusyText));
  EXPECT_FALSE(ran);

  gate.unlock();
  // One run may deliver several answers before it returns, so the condition counts answers, not
  // runs: the accepted tasks plus the one refusal.
  while (answers.size() < kMaxPendingTasks + 1) {
    g_main_loop_run(loop);
  }
  // Index 0 holds the refusal checked above.
  for (std::size_t i = 1; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].ok);
  }
  // Once the queue has drained, calls run again.
  RunTask([] { return Reply::Json("1"); }, record);
  // The pool lowers its count of pending tasks before it posts an answer, so with every earlier
  // answer in, the count was back to zero and the call above is accepted.
  g_main_loop_run(loop);
  EXPECT_EQ(answers.back().text, "1");
  g_main_loop_unref(loop);
}

// The backend's Shell operation is this pool: work off the main thread, the
// answer on it.
TEST(TaskPoolTest, TheShellRunsWorkOffTheMainThreadThroughThePool) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const std::thread::id main_id = std::this_thread::get_id();
  // Starts as the main thread's id, so that the check below fails if the work never sets it.
  std::thread::id work_id = main_id;
  std::thread::id answer_id;
  std::string answer;
  const std::unique_ptr<Shell> shell = CreateShell();
  shell->RunOffMainThread(
      [&work_id] {
        work_id = std::this_thread::get_id();
        return Reply::Json("7");
      },
      [&, loop](const Reply& reply) {
        answer_id = std::this_thread::get_id();
        answer = reply.text;
        g_main_loop_quit(loop);
      });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_NE(work_id, main_id);
  EXPECT_EQ(answer_id, main_id);
  EXPECT_EQ(answer, "7");
}

}  // namespace
}  // namespace av::gtk
