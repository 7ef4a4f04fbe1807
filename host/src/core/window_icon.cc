/*
 * Checks an icon's size before its pixel count, so that the byte count is computed from sound
 * numbers only.
 */
#include "core/window_icon.h"

#include <string>

namespace av {

Status CheckWindowIcon(const WindowIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 || icon.width > 4096 || icon.height > 4096) {
    return Error{"window icon has an unusable size " + std::to_string(icon.width) + "x" +
                 std::to_string(icon.height)};
  }
  // The bounds above keep this at 4096 * 4096 * 4 = 67,108,864 at most.
  std::size_t expected = static_cast<std::size_t>(icon.width) * icon.height * 4;
  if (icon.rgba.size() != expected) {
    return Error{"window icon holds " + std::to_string(icon.rgba.size()) + " bytes, expected " +
                 std::to_string(expected)};
  }
  return Status::Ok();
}

}  // namespace av
