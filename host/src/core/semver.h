// Semantic versions (major.minor.patch[-pre][+build]).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;        // dot-separated identifiers
};

// Parses the strict SemVer 2.0.0 grammar; anything else is an Error naming it.
Result<SemVer> ParseSemVer(std::string_view text);

// "1.2.0", "1.2.0-beta.1+7".
std::string FormatSemVer(const SemVer& version);

}  // namespace av
