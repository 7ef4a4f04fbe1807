#include "core/fatal.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace av {
namespace {

std::string CurrentThreadName() {
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') {
    return "<unnamed>";
  }
  return name;
}

// Build paths are absolute; the part from "host/" on is what a developer
// searches for.
std::string_view ShortSourcePath(std::string_view path) {
  const auto at = path.rfind("/host/");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// One write(2) so that the line cannot interleave with another thread's output.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void Fatal(std::string_view message, const char* file, int line) {
  std::string text = "fatal: thread '" + CurrentThreadName() + "' at ";
  text += ShortSourcePath(file != nullptr ? file : "?");
  text += ':' + std::to_string(line) + ": ";
  for (const char c : message) {
    text += (c == '\n' || c == '\r') ? ' ' : c;
  }
  text += '\n';
  WriteAll(STDERR_FILENO, text);
  std::abort();
}

}  // namespace av
