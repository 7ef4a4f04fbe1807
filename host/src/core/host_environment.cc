/*
 * Remembers which variables the host has set and copies the process environment without them.
 * SetHostOnlyVariable() extends the list and EnvironmentForUserPrograms() reads it, both without a
 * lock, so the list must be complete before other threads start.
 */
#include "core/host_environment.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

// The process environment, as POSIX declares it.
extern char** environ;

namespace av {
namespace {

std::vector<std::string>& HostOnlyNames() {
  static std::vector<std::string> names;
  return names;
}

// "AB=c" gives "AB"; an entry without '=' is its own name.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

bool SetHostOnlyVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos || std::getenv(name.c_str()) != nullptr) {
    return false;
  }
  if (setenv(name.c_str(), value.c_str(), 0) != 0) {
    return false;
  }
  // Recorded only after setenv() succeeded, so a variable the user set is not hidden.
  HostOnlyNames().push_back(name);
  return true;
}

std::vector<std::string> EnvironmentForUserPrograms() {
  const std::vector<std::string>& hidden = HostOnlyNames();
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (std::find(hidden.begin(), hidden.end(), NameOf(text)) == hidden.end()) {
      entries.emplace_back(text);
    }
  }
  return entries;
}

}  // namespace av
