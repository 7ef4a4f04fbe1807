/*
 * Exercises process preparation in child processes, because closing standard streams or raising
 * SIGPIPE would damage the test runner itself. Each helper ends with _exit: 0 means success, and
 * another code tells which check failed, often with the descriptor added, so 31 from
 * CloseAndRepair means fd 1 was left close-on-exec.
 */
#include "core/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace av {
namespace {

bool IsDevNull(int fd) {
  struct stat opened, dev_null;
  // A descriptor carries no path, so the device numbers are compared; st_rdev has meaning only for
  // device nodes, hence the S_ISCHR check.
  return fstat(fd, &opened) == 0 && stat("/dev/null", &dev_null) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == dev_null.st_rdev;
}

bool IsReadWrite(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

// In a child: closes `closed`, repairs, and exits 0 only if every closed
// stream now is /dev/null opened for reading and writing, inherited by
// children, and the streams left open are untouched.
void CloseAndRepair(std::initializer_list<int> closed) {
  // A pipe stands in for the streams that stay open, so it is recognisable.
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    _exit(10);
  }
  // Replaces all three streams first, so the result does not depend on what the runner inherited,
  // even if that was /dev/null.
  for (int fd = 0; fd <= 2; ++fd) {
    dup2(pipe_fds[1], fd);
  }
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  for (const int fd : closed) {
    close(fd);
  }

  if (!ReopenClosedStandardStreams().ok()) {
    _exit(11);
  }
  for (int fd = 0; fd <= 2; ++fd) {
    const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
    if (was_closed && !(IsDevNull(fd) && IsReadWrite(fd))) {
      _exit(20 + fd);
    }
    if (was_closed && (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) {
      _exit(30 + fd);
    }
    // This stream was the pipe, so finding /dev/null means the repair overwrote an open stream.
    if (!was_closed && IsDevNull(fd)) {
      _exit(40 + fd);
    }
  }
  _exit(0);
}

TEST(ProcessTest, ReopensEachClosedStandardStreamOnDevNull) {
  // The empty case shows that open streams are left alone; {0, 2} leaves a gap around an open
  // stream.
  const std::initializer_list<int> cases[] = {{}, {0}, {1}, {2}, {1, 2}, {0, 2}, {0, 1, 2}};
  for (const auto& closed : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(closed)));
    EXPECT_EXIT(CloseAndRepair(closed), testing::ExitedWithCode(0), "");
  }
}

// Writes to a pipe whose reader is gone.
void WriteToBrokenPipe(bool ignore_sigpipe) {
  if (ignore_sigpipe && !IgnoreSigpipe().ok()) {
    _exit(11);
  }
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    _exit(10);
  }
  close(pipe_fds[0]);
  // With the default action the signal kills the child inside write, so the exit below is not
  // reached.
  const bool broken = write(pipe_fds[1], "x", 1) == -1 && errno == EPIPE;
  _exit(broken ? 0 : 12);
}

TEST(ProcessTest, IgnoringSigpipeTurnsABrokenPipeIntoAnError) {
  EXPECT_EXIT(WriteToBrokenPipe(false), testing::KilledBySignal(SIGPIPE), "");
  EXPECT_EXIT(WriteToBrokenPipe(true), testing::ExitedWithCode(0), "");
}

TEST(ProcessTest, ThreadNamesLongerThanTheKernelAllowsAreRefused) {
  // Exactly 16 bytes, one more than the limit of 15.
  const Status refused = NameCurrentThread("sixteen-bytes...");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("sixteen-bytes..."), std::string::npos);
}

void PrepareWithAllStreamsClosed() {
  for (int fd = 0; fd <= 2; ++fd) {
    close(fd);
  }
  PrepareProcess();
  // Room for 15 bytes and the terminating NUL.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  if (std::strcmp(name, "main") != 0) {
    _exit(20);
  }
  for (int fd = 0; fd <= 2; ++fd) {
    if (!IsDevNull(fd)) {
      _exit(21 + fd);
    }
  }
  struct sigaction current = {};
  // A null new action only queries the current one.
  sigaction(SIGPIPE, nullptr, &current);
  _exit(current.sa_handler == SIG_IGN ? 0 : 30);
}

TEST(ProcessTest, PreparationRepairsStreamsIgnoresSigpipeAndNamesTheThread) {
  EXPECT_EXIT(PrepareWithAllStreamsClosed(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace av
