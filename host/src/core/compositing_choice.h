// Whether the web view composites its layers on the GPU, decided from the
// rendering devices the machine offers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace av {

enum class Compositing {
  kEngineDefault,  // leave the engine's own choice alone
  kOff,            // paint without composited layers
};

// `device_extensions` holds one entry per rendering device EGL enumerates:
// that device's extension string (space-separated names); nullopt when the
// devices could not be enumerated.
//
// kOff only when there is at least one device and every one of them is a
// software rasteriser (it names EGL_MESA_device_software). Then all GL runs
// on the CPU: composited layers keep their textures in ordinary memory and
// the first composited frame waits for the rasteriser to compile its
// shaders, while painting without layers is cheaper. With any GPU device,
// or when nothing is known, the engine's default stays.
Compositing ChooseCompositing(const std::optional<std::vector<std::string>>& device_extensions);

}  // namespace av
