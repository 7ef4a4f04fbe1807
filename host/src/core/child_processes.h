// The processes this one started, as the kernel lists them in /proc: how the
// host learns that an engine helper is still running.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace av {

// What a /proc/<pid>/stat line says of its process.
struct ProcessStatus {
  pid_t pid = 0;
  std::string name;  // the kernel's short name (comm), at most 15 bytes
  char state = 0;    // 'R', 'S', 'Z' (ended, not yet reaped), ...
  pid_t parent = 0;
};

// Reads a /proc/<pid>/stat line; no value if it is not one. The name is any
// bytes, spaces and parentheses included (any process may choose its own), so
// it ends at the line's last ')'.
std::optional<ProcessStatus> ParseProcessStatus(std::string_view line);

// A child of `parent` named `name` that has not ended, if there is one.
// Blocks on /proc only.
std::optional<pid_t> FindLiveChild(pid_t parent, std::string_view name);

}  // namespace av
