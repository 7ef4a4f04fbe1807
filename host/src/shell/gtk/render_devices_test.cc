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

const char* const kRenderingVariables[] = {"WEBKIT_DISABLE_DMABUF_RENDERER",
                                           "WEBKIT_SKIA_ENABLE_CPU_RENDERING", "GDK_GL"};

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
  gtk::PrepareRenderingOfThisMachine();
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk::CreateWebView(context, {});
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_widget_show_all(window);
  ASSERT_TRUE(LoadHtml(WEBKIT_WEB_VIEW(view),
                       "<body style='margin:0;height:100vh;background:"
                       "linear-gradient(rgb(255,0,0),rgb(0,0,255))'></body>"));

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
  const std::array<int, 3> top = PixelAt(snapshot.image, 10, 2);
  const std::array<int, 3> bottom = PixelAt(snapshot.image, 10, height - 3);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
  EXPECT_LT(bottom[0], 60);
  EXPECT_GT(bottom[2], 200);
  cairo_surface_destroy(snapshot.image);

  const std::string web_environment = WebProcessFile("environ");
  ASSERT_FALSE(web_environment.empty()) << "no web process of this test was found";
  if (gtk::CompositingOfThisMachine() == Compositing::kOff) {
    // The web process paints with the CPU and shares no GL buffers.
    EXPECT_NE(web_environment.find("\nWEBKIT_SKIA_ENABLE_CPU_RENDERING=1\n"), std::string::npos);
    EXPECT_NE(web_environment.find("\nWEBKIT_DISABLE_DMABUF_RENDERER=1\n"), std::string::npos);
    // GDK set up no GLX for the display: its vendor library was never loaded.
    EXPECT_FALSE(MapsLibrary("libGLX_mesa"));
  } else {
    for (const char* name : kRenderingVariables) {
      EXPECT_EQ(g_getenv(name), nullptr) << name;
      EXPECT_EQ(web_environment.find(std::string("\n") + name + "="), std::string::npos) << name;
    }
  }
  gtk_widget_destroy(window);
  g_object_unref(context);
}

// A host built to keep the engine's painting changes nothing, on any machine:
// no software-only variable, and the engine's own acceleration policy. In a
// child process, where the survey has not run yet.
TEST(RenderingOfThisMachineTest, KeptEnginePaintingLeavesTheEnginesChoice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The child inherits what the test before it set.
        for (const char* name : kRenderingVariables) {
          g_unsetenv(name);
        }
        gtk::KeepEngineCompositing();
        gtk::PrepareRenderingOfThisMachine();
        bool untouched = gtk::CompositingOfThisMachine() == Compositing::kEngineDefault;
        for (const char* name : kRenderingVariables) {
          untouched = untouched && g_getenv(name) == nullptr;
        }
        if (!gtk_init_check(nullptr, nullptr)) {
          std::exit(2);
        }
        WebKitSettings* fresh = webkit_settings_new();
        WebKitWebContext* context = webkit_web_context_new_ephemeral();
        GtkWidget* view = g_object_ref_sink(gtk::CreateWebView(context, {}));
        untouched = untouched && webkit_settings_get_hardware_acceleration_policy(
                                     webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view))) ==
                                     webkit_settings_get_hardware_acceleration_policy(fresh);
        std::exit(untouched ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace av
