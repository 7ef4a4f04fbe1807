// Download file names: the last segment of an address and the cleaning of a
// suggested name. Whatever the input, the cleaned name must be one plain
// file name that the download folder can hold, with room for its counter,
// with no separator or look-alike and no invisible formatting character.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/download_name.h"

namespace {

bool IsPlainFileName(const std::string& name, std::size_t max_bytes) {
  if (name.empty() || name.size() > max_bytes || name.front() == '.' ||
      !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    return false;
  }
  for (const char* p = name.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (c == '/' || c == '\\' || c == 0x2215 || c == 0xff0f || c < 0x20 ||
        (c >= 0x7f && c <= 0x9f) || g_unichar_type(c) == G_UNICODE_FORMAT) {
      return false;
    }
  }
  return name.find('\0') == std::string::npos;
}

void CheckName(std::string_view raw) {
  std::string name = av::CleanDownloadName(raw);
  if (!IsPlainFileName(name, av::kMaxDownloadNameBytes)) {
    __builtin_trap();
  }
  // A counter keeps the name plain, and with ".part" it still fits the
  // file system's 255-byte limit.
  if (!IsPlainFileName(av::NumberedName(name, 99999) + ".part", 255)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckName(input);
  CheckName(av::LastUrlSegment(input));
  return 0;
}
