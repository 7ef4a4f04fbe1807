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

// ChooseCompositing() of this machine's devices, surveyed once per process;
// kEngineDefault after KeepEngineCompositing(). Main thread.
Compositing CompositingOfThisMachine();

// Makes CompositingOfThisMachine() answer kEngineDefault, whatever the
// devices: for a host built to measure the painting that a machine with a
// GPU gets, wherever it runs. Before the
// first CompositingOfThisMachine() or PrepareRenderingOfThisMachine(); a
// later call changes nothing.
void KeepEngineCompositing();

// Where CompositingOfThisMachine() is kOff the page is painted without GL
// layers, and every other use of GL runs on the CPU through a software
// rasteriser (Mesa's llvmpipe) at a cost in start-up time and memory. There
// the engine hands no GL buffers (DMA-BUF) from its web process to its UI
// process, the web process paints with the CPU, and GDK sets up no GL for
// the display (which would load the rasteriser at start). These are the host's
// own variables (core/host_environment.h); one the user set stands.
// Elsewhere the GPU composites the page's layers as the engine chooses, and
// the engine's CPU painting threads paint their tiles, with no GPU painting
// thread (another host-only variable). Before gtk_init and before any other
// thread runs.
void PrepareRenderingOfThisMachine();

}  // namespace av::gtk
