// Restoring the remembered window on a real GTK window and web view.
#include "shell/gtk/geometry_binding.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

#include "core/stored_geometry.h"

namespace av {
namespace {

// An identifier of its own gives the test a state folder apart from the application's.
constexpr const char* kIdentifier = "dev.arinvesk.portfolio.memory-test";

// Must build the same path as GeometryBinding's constructor, or the saved case would not be found.
std::string StatePath() {
  gchar* path = g_build_filename(g_get_user_state_dir(), kIdentifier, "window-state.json", nullptr);
  std::string text = path;
  g_free(path);
  return text;
}

// This setting is shared by the whole process, so the second case also shows that it switches from
// light to dark.
bool PrefersDark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark != FALSE;
}

TEST(GeometryBindingTest, RestoresClampedSizeZoomAndThePageBackground) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WindowConfig config;
  config.min_width = 960;
  config.min_height = 640;
  struct Case {
    StoredGeometry saved;
    int width, height;
    double zoom;
    const char* background;
    bool dark;
  };
  // In the first case width 5000 is cut to 1920, height 300 is raised to 640, and #f1ece4 reads
  // back as 241, 236, 228. In the second the size already fits and only zoom 7 is limited, to 2.0.
  const Case kCases[] = {
      // Wider than the 1920x1080 screen and lower than the minimum; a light page.
      {{.width = 5000, .height = 300, .zoom = 1.5, .background = "#f1ece4"},
       1920,
       640,
       1.5,
       "rgb(241,236,228)",
       false},
      // No page colour yet: the page's dark default, so no light flash.
      {{.width = 1100, .height = 700, .zoom = 7}, 1100, 700, 2.0, "rgb(11,11,12)", true},
  };
  for (const Case& c : kCases) {
    // The file has to exist before the binding is built, since the constructor is what reads it.
    ASSERT_TRUE(SaveStoredGeometry(StatePath(), c.saved).ok());
    gtk::GeometryBinding binding(kIdentifier);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    binding.Restore(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view), config);

    int width = 0;
    int height = 0;
    // The window is never shown, so the default size is where the restored size can be read.
    gtk_window_get_default_size(GTK_WINDOW(window), &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view)), c.zoom);
    GdkRGBA background;
    webkit_web_view_get_background_color(WEBKIT_WEB_VIEW(view), &background);
    gchar* shown = gdk_rgba_to_string(&background);
    EXPECT_STREQ(shown, c.background);
    g_free(shown);
    EXPECT_EQ(PrefersDark(), c.dark);
    gtk_widget_destroy(window);
  }
  g_remove(StatePath().c_str());
}

}  // namespace
}  // namespace av
