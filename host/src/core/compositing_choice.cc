/*
 * Looks for the software rasteriser's name in each device's extension string and stops at the
 * first device without it, as one such device settles the answer.
 */
#include "core/compositing_choice.h"

#include <string_view>

namespace av {
namespace {

constexpr std::string_view kSoftwareDevice = "EGL_MESA_device_software";

// Whether the space-separated `names` holds `name` as a whole name.
bool NamesExtension(std::string_view names, std::string_view name) {
  while (!names.empty()) {
    const std::size_t space = names.find(' ');
    // Compares whole words, since a longer name may contain this one.
    if (names.substr(0, space) == name) {
      return true;
    }
    if (space == std::string_view::npos) {
      break;
    }
    names.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

Compositing ChooseCompositing(const std::optional<std::vector<std::string>>& device_extensions) {
  // An empty list must leave here: the loop below would pass over it and turn compositing off.
  if (!device_extensions || device_extensions->empty()) {
    return Compositing::kEngineDefault;
  }
  for (const std::string& extensions : *device_extensions) {
    if (!NamesExtension(extensions, kSoftwareDevice)) {
      return Compositing::kEngineDefault;
    }
  }
  return Compositing::kOff;
}

}  // namespace av
