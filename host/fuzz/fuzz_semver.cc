// SemVer parsing; what parses must format back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  av::Result<av::SemVer> parsed = av::ParseSemVer(text);
  if (parsed.ok() && av::FormatSemVer(parsed.value()) != text) {
    __builtin_trap();
  }
  return 0;
}
