/*
 * Finds a running child by walking /proc once and taking each process's stat line apart, with no
 * signal sent and no wait. The first process that fits on parent, name and state is the answer. It
 * is a snapshot: the child may end right after it was seen.
 */
#include "core/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>

namespace av {
namespace {

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  // std::from_chars stops at the first character it can't use, so only a stop at the very end
  // counts: "12x" fails, as do empty text and a number too large for the type.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

}  // namespace

std::optional<ProcessStatus> ParseProcessStatus(std::string_view line) {
  const std::size_t open = line.find(" (");
  const std::size_t close = line.rfind(')');
  // In "9 () R 5" the bracket opens at 1 and closes at 3, which gives an empty name. A smaller
  // `close` would make the length below wrap round.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
    return std::nullopt;
  }
  ProcessStatus status;
  if (!ReadNumber(line.substr(0, open), status.pid) || status.pid <= 0) {
    return std::nullopt;
  }
  status.name = std::string(line.substr(open + 2, close - open - 2));
  // After the name: " <state> <parent> ..."
  std::string_view rest = line.substr(close + 1);
  // The shortest rest that passes is " R 5": one state letter between spaces, then a parent.
  if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') {
    return std::nullopt;
  }
  status.state = rest[1];
  rest.remove_prefix(3);
  const std::size_t parent_end = rest.find(' ');
  // Without a further space the rest of the line is the parent. Zero is allowed, since the first
  // process has no parent.
  if (!ReadNumber(rest.substr(0, parent_end), status.parent) || status.parent < 0) {
    return std::nullopt;
  }
  return status;
}

namespace {

// The stat line of the process whose /proc folder is `folder`; empty if it
// has gone or `folder` is not a process's.
std::string StatLine(int proc, const char* folder) {
  std::array<char, 64> path{};
  // snprintf returns the length it needed, so 64 or more means the path was cut.
  if (std::snprintf(path.data(), path.size(), "%s/stat", folder) >= static_cast<int>(path.size())) {
    return {};
  }
  const int file = openat(proc, path.data(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (file < 0) {
    return {};
  }
  // The fields up to the parent fit well inside this, whatever the name.
  std::array<char, 512> line{};
  // A process can end between listing and reading; the empty line is then refused by the parser
  // and the walk goes on.
  const ssize_t got = read(file, line.data(), line.size());
  close(file);
  return got > 0 ? std::string(line.data(), static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

std::optional<pid_t> FindLiveChild(pid_t parent, std::string_view name) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return std::nullopt;
  }
  std::optional<pid_t> found;
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
      continue;  // not a process's folder
    }
    const std::optional<ProcessStatus> status =
        ParseProcessStatus(StatLine(dirfd(proc), entry->d_name));
    // The kernel's name is compared whole, so ask for "WebKitNetworkPr", not the full program
    // name.
    if (status && status->parent == parent && status->name == name && status->state != 'Z' &&
        status->state != 'X') {
      found = status->pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace av
