#include "shell/gtk/render_devices.h"

#include <epoxy/egl.h>

#include <array>

#include "core/host_environment.h"

namespace av::gtk {

std::optional<std::vector<std::string>> EnumerateRenderDevices() {
  // Client extensions: asked of no display.
  if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_query")) {
    return std::nullopt;
  }
  std::array<EGLDeviceEXT, 32> devices{};
  EGLint count = 0;
  if (eglQueryDevicesEXT(static_cast<EGLint>(devices.size()), devices.data(), &count) != EGL_TRUE ||
      count < 0) {
    return std::nullopt;
  }
  std::vector<std::string> extensions;
  for (EGLint i = 0; i < count; ++i) {
    const char* names =
        eglQueryDeviceStringEXT(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS);
    extensions.emplace_back(names != nullptr ? names : "");
  }
  return extensions;
}

namespace {
bool engine_compositing_kept = false;
}  // namespace

void KeepEngineCompositing() { engine_compositing_kept = true; }

Compositing CompositingOfThisMachine() {
  static const Compositing choice = engine_compositing_kept
                                        ? Compositing::kEngineDefault
                                        : ChooseCompositing(EnumerateRenderDevices());
  return choice;
}

void PrepareRenderingOfThisMachine() {
  if (CompositingOfThisMachine() != Compositing::kOff) {
    // By default the engine hands each tile to its GPU painting threads
    // first, and each of those makes a GL context with a GPU cache of its
    // own. This page's tiles are text, flat colours and a few gradients,
    // which the CPU painting threads paint as well; handed to those first,
    // a GPU painting thread starts its context only once every CPU thread is
    // busy or a tile is drawn at a scale.
    SetHostOnlyVariable("WEBKIT_SKIA_HYBRID_PAINTING_MODE_STRATEGY", "CPUAffineRendering");
    return;
  }
  SetHostOnlyVariable("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  SetHostOnlyVariable("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
  // GDK would otherwise set up GLX while it opens the display, which loads
  // the software rasteriser and its compiler into this process before the
  // first window exists, for nothing: no widget of ours draws with GL, and
  // the page's frames arrive as CPU-painted buffers.
  SetHostOnlyVariable("GDK_GL", "disable");
}

}  // namespace av::gtk
