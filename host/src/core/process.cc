#include "core/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fatal.h"

namespace av {
namespace {

Error OsError(std::string what, int error_number) {
  return Error{std::move(what) + ": " + std::strerror(error_number)};
}

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

Status ReopenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (IsOpen(fd)) {
      continue;
    }
    // The lowest free descriptor is `fd` itself when the lower ones are open,
    // which the loop order ensures; dup2 covers the case anyway.
    const int opened = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (opened < 0) {
      return OsError("cannot open /dev/null", errno);
    }
    if (opened != fd) {
      const bool moved = dup2(opened, fd) == fd;
      const int saved_errno = errno;
      close(opened);
      if (!moved) {
        return OsError("cannot move /dev/null onto fd " + std::to_string(fd), saved_errno);
      }
    } else {
      // Standard streams are inherited by children; only the temporary fd
      // above should be close-on-exec.
      fcntl(fd, F_SETFD, 0);
    }
  }
  return Status::Ok();
}

Status IgnoreSigpipe() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGPIPE, &action, nullptr) != 0) {
    return OsError("cannot ignore SIGPIPE", errno);
  }
  return Status::Ok();
}

Status NameCurrentThread(const char* name) {
  const int error_number = pthread_setname_np(pthread_self(), name);
  if (error_number != 0) {
    return OsError(std::string("cannot name thread ") + name, error_number);
  }
  return Status::Ok();
}

void PrepareProcess() {
  if (!ReopenClosedStandardStreams().ok()) {
    std::abort();
  }
  // Named before anything can fail, so that a diagnostic names this thread.
  if (const Status status = NameCurrentThread("main"); !status.ok()) {
    Fatal(status.error().message);
  }
  if (const Status status = IgnoreSigpipe(); !status.ok()) {
    Fatal(status.error().message);
  }
}

}  // namespace av
