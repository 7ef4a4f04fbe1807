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
    // The GPU composites the page's layers, and the engine's CPU painting
    // threads paint their tiles. By default it paints them on GPU painting
    // threads (two from four cores up), each with a GL context and a GPU
    // cache of its own; the page's tiles are text, flat colours and a few
    // gradients, which the CPU threads paint well, and the web process then
    // holds only the compositor's context.
    SetHostOnlyVariable("WEBKIT_SKIA_GPU_PAINTING_THREADS", "0");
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
