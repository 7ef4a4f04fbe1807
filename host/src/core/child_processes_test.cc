/*
 * Tests the parser on a table of literal stat lines, and the search on a real forked child that is
 * first alive and then a zombie. A pipe and waitid() order the steps between the two processes, so
 * no sleep is needed.
 */
#include "core/child_processes.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace av {
namespace {

TEST(ChildProcessesTest, ReadsStatLinesWhateverTheNameHolds) {
  struct Case {
    const char* line;
    std::optional<ProcessStatus> status;
  };
  const Case kCases[] = {
      {"42 (WebKitNetworkPr) S 7 42 42 0 -1", ProcessStatus{42, "WebKitNetworkPr", 'S', 7}},
      // A process may name itself with spaces and parentheses.
      {"9 (a) Z 1 (b) R 3 9) R 5 0", ProcessStatus{9, "a) Z 1 (b) R 3 9", 'R', 5}},
      {"9 () R 5 0", ProcessStatus{9, "", 'R', 5}},
      {"9 (x) Z 1", ProcessStatus{9, "x", 'Z', 1}},
      {"", std::nullopt},
      {"x (a) S 1 0", std::nullopt},
      {"-3 (a) S 1 0", std::nullopt},
      {"9 (a S 1 0", std::nullopt},
      {"9 (a) S", std::nullopt},
      {"9 (a) S x 0", std::nullopt},
      {"9 (a) SS 1 0", std::nullopt},
      {"9 (a) S -1 0", std::nullopt},
  };
  for (const Case& c : kCases) {
    const std::optional<ProcessStatus> got = ParseProcessStatus(c.line);
    // Stops at a mismatch, so that `c.status` is never read while empty below.
    ASSERT_EQ(got.has_value(), c.status.has_value()) << c.line;
    if (got) {
      EXPECT_EQ(got->pid, c.status->pid) << c.line;
      EXPECT_EQ(got->name, c.status->name) << c.line;
      EXPECT_EQ(got->state, c.status->state) << c.line;
      EXPECT_EQ(got->parent, c.status->parent) << c.line;
    }
  }
}

TEST(ChildProcessesTest, FindsALiveChildByNameAndNotOnceItHasEnded) {
  // The child writes to this pipe after renaming itself. Without that wait the search could still
  // see the name inherited from the test.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prctl(PR_SET_NAME, "av helper (x)");
    (void)!write(ready[1], "1", 1);
    pause();
    // Keeps the child from ever returning into the test runner's code.
    _exit(0);
  }
  // The child ends with the test, whatever the test finds.
  struct Reaper {
    pid_t pid;
    // Runs on a failed assertion too. Killing a zombie does no harm, and waitpid() then reaps it.
    ~Reaper() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(FindLiveChild(getpid(), "av helper (x)"), child);
  // The beginning of a name is not enough, and below, neither is the right name under another
  // parent.
  EXPECT_EQ(FindLiveChild(getpid(), "av helper"), std::nullopt);
  EXPECT_EQ(FindLiveChild(getppid(), "av helper (x)"), std::nullopt);
  // Ended but not yet reaped: a zombie is not alive.
  kill(child, SIGKILL);
  siginfo_t info{};
  // WNOWAIT waits for the end but leaves the child unreaped, so /proc still lists it in state Z
  // and its pid can't be reused before the Reaper runs.
  ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(FindLiveChild(getpid(), "av helper (x)"), std::nullopt);
}

}  // namespace
}  // namespace av
