// libFuzzer target: /proc/<pid>/stat lines carry a name any process may
// choose for itself, so any bytes must give a status or none, never a crash,
// and a status always has a positive pid and a name taken from the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/child_processes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<av::ProcessStatus> status = av::ParseProcessStatus(line);
  if (status && (status->pid <= 0 || status->parent < 0 ||
                 line.find(status->name) == std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
