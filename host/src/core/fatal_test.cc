/*
 * Checks Fatal() from outside, since it ends the process that calls it. RunInChild() forks, lets
 * the child die and hands back its wait status and standard error, which the tests compare with
 * SIGABRT and the exact diagnostic line.
 */
#include "core/fatal.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace av {
namespace {

struct ChildEnd {
  int wait_status = 0;
  std::string error_output;
};

// Runs `body` in a forked child whose standard error is a pipe, and collects
// what it wrote and how it ended.
ChildEnd RunInChild(const std::function<void()>& body) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    dup2(pipe_fds[1], STDERR_FILENO);
    body();
    // Reached only when `body` returns; the child then exits normally and the WIFSIGNALED checks
    // fail. _exit() keeps the child from running the parent's atexit handlers or going on with the
    // tests.
    _exit(0);
  }
  // The parent must drop its own write end, or read() would never report end of file after the
  // child has died.
  close(pipe_fds[1]);
  ChildEnd end;
  char buffer[512];
  ssize_t got;
  // Reading to the end before waitpid() matters: a child blocked on a full pipe would never exit.
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    end.error_output.append(buffer, got);
  }
  close(pipe_fds[0]);
  waitpid(pid, &end.wait_status, 0);
  return end;
}

// The diagnostic names the line of the Fatal() call.
constexpr int kFatalLine = __LINE__ + 1;
[[noreturn]] void FatalFromKnownLine(const char* message) { Fatal(message); }

TEST(FatalTest, WritesOneDiagnosticLineThenAborts) {
  struct Case {
    const char* thread_name;
    const char* message;
    const char* shown_thread;
    const char* shown_message;
  };
  const Case cases[] = {
      {"main", "unable to create thread with 8MiB stack: Resource temporarily unavailable", "main",
       "unable to create thread with 8MiB stack: Resource temporarily unavailable"},
      {"startup", "version \"1.x\" does not parse", "startup", "version \"1.x\" does not parse"},
      {"main", "Failed to setup app: line one\nline two\r\n", "main",
       "Failed to setup app: line one line two  "},
      {"", "no name", "<unnamed>", "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ChildEnd end = RunInChild([&] {
      // Runs in the child, so the test process keeps its own thread name. An empty name is what
      // brings out "<unnamed>".
      pthread_setname_np(pthread_self(), c.thread_name);
      FatalFromKnownLine(c.message);
    });
    ASSERT_TRUE(WIFSIGNALED(end.wait_status));
    EXPECT_EQ(WTERMSIG(end.wait_status), SIGABRT);
    EXPECT_EQ(end.error_output, std::string("fatal: thread '") + c.shown_thread +
                                    "' at host/src/core/fatal_test.cc:" +
                                    std::to_string(kFatalLine) + ": " + c.shown_message + "\n");
  }
}

TEST(FatalTest, AbortsEvenWithStandardErrorClosed) {
  const ChildEnd end = RunInChild([] {
    // Writing to the closed descriptor fails, and Fatal() must still reach abort(). The pipe then
    // carries nothing, hence the empty output expected below.
    close(STDERR_FILENO);
    Fatal("nowhere to write");
  });
  ASSERT_TRUE(WIFSIGNALED(end.wait_status));
  EXPECT_EQ(WTERMSIG(end.wait_status), SIGABRT);
  EXPECT_EQ(end.error_output, "");
}

}  // namespace
}  // namespace av
