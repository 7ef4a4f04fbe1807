// This machine's rendering devices, read through the real EGL, and the
// compositing a real web view gets from them.
#include "shell/gtk/render_devices.h"

#include <gtest/gtest.h>

#include "shell/gtk/web_view.h"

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

}  // namespace
}  // namespace av
