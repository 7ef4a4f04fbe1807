// This machine's rendering devices, read through the real EGL, the
// compositing a real web view gets from them, and what a machine that only
// renders in software starts to show a page.
#include "shell/gtk/render_devices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/gtk/web_view.h"
#include "web_process_probe.h"

namespace av {
namespace {

TEST(RenderDevicesTest, EnumeratesThisMachinesDevices) {
  const std::optional<std::vector<std::string>> devices = gtk::EnumerateRenderDevices();
  // Mesa, which the engine itself depends on, always offers at least its
  // software rasteriser.
  ASSERT_TRUE(devices.has_value());
  ASSERT_FALSE(devices->empty());
  for (const std::string& extensions : *devices) {
    EXPECT_NE(extensions.find("EGL_"), std::string::npos) << extensions;
  }
}

TEST(RenderDevicesTest, AWebViewPaintsWithoutLayersExactlyWhenOnlySoftwareRenders) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = g_object_ref_sink(gtk::CreateWebView(context, {}));
  const WebKitHardwareAccelerationPolicy policy = webkit_settings_get_hardware_acceleration_policy(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));

  // What the engine chooses by itself, from untouched settings.
  WebKitSettings* untouched = webkit_settings_new();
  const WebKitHardwareAccelerationPolicy engine_default =
      webkit_settings_get_hardware_acceleration_policy(untouched);
  g_object_unref(untouched);

  if (ChooseCompositing(gtk::EnumerateRenderDevices()) == Compositing::kOff) {
    EXPECT_EQ(policy, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else {
    EXPECT_EQ(policy, engine_default);
  }
  g_object_unref(view);
  g_object_unref(context);
}

// Red, green and blue of the snapshot's pixel at (x, y).
std::array<int, 3> PixelAt(cairo_surface_t* image, std::ptrdiff_t x, std::ptrdiff_t y) {
  cairo_surface_flush(image);
  const unsigned char* row =
      cairo_image_surface_get_data(image) + (y * cairo_image_surface_get_stride(image));
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, row + (x * 4), sizeof pixel);
  return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
          static_cast<int>(pixel & 0xff)};
}

// What the host sets where only software renders, and where a GPU may.
const char* const kRenderingVariables[] = {"WEBKIT_DISABLE_DMABUF_RENDERER",
                                           "WEBKIT_SKIA_ENABLE_CPU_RENDERING", "GDK_GL"};
constexpr char kGpuPaintingVariable[] = "WEBKIT_SKIA_GPU_PAINTING_THREADS";
constexpr char kNoGpuPaintingEntry[] = "\nWEBKIT_SKIA_GPU_PAINTING_THREADS=0\n";

// A page red at its top and blue at its bottom, and whether three channels
// read at its top and bottom show it.
constexpr char kGradientPage[] =
    "<body style='margin:0;height:100vh;background:"
    "linear-gradient(rgb(255,0,0),rgb(0,0,255))'></body>";
bool RedAboveBlue(const std::array<int, 3>& top, const std::array<int, 3>& bottom) {
  return top[0] > 200 && top[2] < 60 && bottom[0] < 60 && bottom[2] > 200;
}

// A window of 400 x 300 holding a web view of its own context.
struct ShownView {
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk::CreateWebView(context, {});

  ShownView() {
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_widget_show_all(window);
  }
  ~ShownView() {
    gtk_widget_destroy(window);
    g_object_unref(context);
  }
  ShownView(const ShownView&) = delete;
  ShownView& operator=(const ShownView&) = delete;
};

// Whether the pixels the X server holds for the view show kGradientPage.
bool ScreenShowsGradient(GtkWidget* view) {
  GdkWindow* window = gtk_widget_get_window(view);
  const int width = gtk_widget_get_allocated_width(view);
  const int height = gtk_widget_get_allocated_height(view);
  if (window == nullptr || width < 20 || height < 20) {
    return false;
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
  if (shot == nullptr) {
    return false;
  }
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const auto at = [&](int x, int y) {
    const guchar* pixel = pixels + (static_cast<std::ptrdiff_t>(y) * stride) +
                          (static_cast<std::ptrdiff_t>(x) * channels);
    return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
  };
  const bool shown = RedAboveBlue(at(10, 2), at(10, height - 3));
  g_object_unref(shot);
  return shown;
}

// Runs the main loop until the screen shows kGradientPage in `view`, within
// RunUntil()'s limit; returns whether it did.
bool WaitUntilScreenShowsGradient(GtkWidget* view) {
  struct Watch {
    GtkWidget* view;
    bool shown = false;
  } watch{view};
  const guint poll = g_timeout_add(
      20,
      +[](gpointer data) -> gboolean {
        auto* watched = static_cast<Watch*>(data);
        watched->shown = ScreenShowsGradient(watched->view);
        return watched->shown ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &watch);
  RunUntil(watch.shown);
  if (!watch.shown) {
    g_source_remove(poll);
  }
  return watch.shown;
}

// Whether this process has mapped a shared object whose path holds `name`.
bool MapsLibrary(const char* name) {
  gchar* maps = nullptr;
  if (!g_file_get_contents("/proc/self/maps", &maps, nullptr, nullptr)) {
    ADD_FAILURE() << "cannot read /proc/self/maps";
    return false;
  }
  const bool mapped = std::strstr(maps, name) != nullptr;
  g_free(maps);
  return mapped;
}

// Runs in a process of its own (see CMakeLists.txt): GTK must not have been
// initialised before.
TEST(RenderingOfThisMachineTest, SoftwareOnlyMachinesPaintOnTheCpuAndStillShowThePage) {
  for (const char* name : kRenderingVariables) {
    ASSERT_EQ(g_getenv(name), nullptr) << name << " is set by the test's caller";
  }
  ASSERT_EQ(g_getenv(kGpuPaintingVariable), nullptr) << "set by the test's caller";
  gtk::PrepareRenderingOfThisMachine();
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  ShownView shown;
  GtkWidget* view = shown.view;
  ASSERT_TRUE(LoadHtml(WEBKIT_WEB_VIEW(view), kGradientPage));

  struct Snapshot {
    bool done = false;
    cairo_surface_t* image = nullptr;
  } snapshot;
  webkit_web_view_get_snapshot(
      WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* taken = static_cast<Snapshot*>(data);
        taken->image =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        taken->done = true;
      },
      &snapshot);
  RunUntil(snapshot.done);
  ASSERT_NE(snapshot.image, nullptr);
  // The page is painted, top red and bottom blue, whichever way it was drawn.
  const int height = cairo_image_surface_get_height(snapshot.image);
  EXPECT_TRUE(
      RedAboveBlue(PixelAt(snapshot.image, 10, 2), PixelAt(snapshot.image, 10, height - 3)));
  cairo_surface_destroy(snapshot.image);
  // And so do the pixels on the screen.
  EXPECT_TRUE(WaitUntilScreenShowsGradient(view));

  const std::string web_environment = WebProcessFile("environ");
  ASSERT_FALSE(web_environment.empty()) << "no web process of this test was found";
  if (gtk::CompositingOfThisMachine() == Compositing::kOff) {
    // The web process paints with the CPU and shares no GL buffers.
    EXPECT_NE(web_environment.find("\nWEBKIT_SKIA_ENABLE_CPU_RENDERING=1\n"), std::string::npos);
    EXPECT_NE(web_environment.find("\nWEBKIT_DISABLE_DMABUF_RENDERER=1\n"), std::string::npos);
    // GDK set up no GLX for the display: its vendor library was never loaded.
    EXPECT_FALSE(MapsLibrary("libGLX_mesa"));
    // Without layers there are no tiles, and no painting threads.
    EXPECT_EQ(web_environment.find(kNoGpuPaintingEntry), std::string::npos);
  } else {
    for (const char* name : kRenderingVariables) {
      EXPECT_EQ(g_getenv(name), nullptr) << name;
      EXPECT_EQ(web_environment.find(std::string("\n") + name + "="), std::string::npos) << name;
    }
    EXPECT_NE(web_environment.find(kNoGpuPaintingEntry), std::string::npos);
  }
}

// What is wrong with a host built to keep the engine's compositing, as the
// process that calls it shows it; "" when nothing is. It keeps the engine's
// acceleration policy and none of the software-only variables, paints the
// page's tiles with no GPU painting thread, and the screen shows the page
// through the engine's layers.
std::string KeptEngineCompositingFaults() {
  std::string faults;
  const auto fault = [&faults](const std::string& what) { faults += what + "\n"; };
  if (gtk::CompositingOfThisMachine() != Compositing::kEngineDefault) {
    fault("the engine's compositing was not kept");
  }
  for (const char* name : kRenderingVariables) {
    if (g_getenv(name) != nullptr) {
      fault(std::string(name) + " is set");
    }
  }
  if (g_strcmp0(g_getenv(kGpuPaintingVariable), "0") != 0) {
    fault("GPU painting threads may paint the tiles");
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    return faults + "no display\n";
  }
  WebKitSettings* fresh = webkit_settings_new();
  ShownView shown;
  if (webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(
          shown.view))) != webkit_settings_get_hardware_acceleration_policy(fresh)) {
    fault("the view's acceleration policy is not the engine's");
  }
  g_object_unref(fresh);
  if (!LoadHtml(WEBKIT_WEB_VIEW(shown.view), kGradientPage)) {
    return faults + "the page did not load\n";
  }
  if (!WaitUntilScreenShowsGradient(shown.view)) {
    fault("the screen never showed the page");
  }
  const std::string web_environment = WebProcessFile("environ");
  if (web_environment.find(kNoGpuPaintingEntry) == std::string::npos) {
    fault("the web process was not told to start no GPU painting thread");
  }
  for (const std::string& thread : WebProcessThreadNames()) {
    if (thread.rfind("SkiaGPU", 0) == 0) {
      fault("the web process runs a GPU painting thread: " + thread);
    }
  }
  for (const char* name : kRenderingVariables) {
    if (web_environment.find(std::string("\n") + name + "=") != std::string::npos) {
      fault(std::string("the web process got ") + name);
    }
  }
  return faults;
}

// In a child process, where the survey has not run yet: on this machine,
// whatever its devices, the page is then composited as on a machine with a GPU.
TEST(RenderingOfThisMachineTest, KeptEngineCompositingPaintsTilesOnTheCpuAndShowsThePage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The child inherits what the test before it set.
        for (const char* name : kRenderingVariables) {
          g_unsetenv(name);
        }
        g_unsetenv(kGpuPaintingVariable);
        gtk::KeepEngineCompositing();
        gtk::PrepareRenderingOfThisMachine();
        const std::string faults = KeptEngineCompositingFaults();
        g_printerr("%s", faults.c_str());
        std::exit(faults.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace av
