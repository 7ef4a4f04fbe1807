// The machine's rendering devices as EGL enumerates them, and the web view
// compositing this backend applies from them (core/compositing_choice.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/compositing_choice.h"

namespace av::gtk {

// Each device's extension string; nullopt when EGL cannot enumerate devices
// (no EGL, or no EGL_EXT_device_enumeration). Opens no display and creates
// no context. Any thread.
std::optional<std::vector<std::string>> EnumerateRenderDevices();

// ChooseCompositing() of this machine's devices, surveyed once per process.
// Main thread.
Compositing CompositingOfThisMachine();

}  // namespace av::gtk
