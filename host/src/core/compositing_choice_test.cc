/*
 * Runs one table of device lists through the choice, from no information at all to mixed hardware.
 */
#include "core/compositing_choice.h"

#include <gtest/gtest.h>

namespace av {
namespace {

using Devices = std::optional<std::vector<std::string>>;

// `what` is printed when a case fails, and so says what the device list stands for.
struct Case {
  const char* what;
  Devices devices;
  Compositing expected;
};

TEST(ChooseCompositingTest, TurnsCompositingOffOnlyWhenEveryDeviceIsSoftware) {
  // Both strings name the render node extension, so a choice made on that name would fail the
  // table.
  const std::string software = "EGL_MESA_device_software EGL_EXT_device_drm_render_node";
  const std::string gpu = "EGL_EXT_device_drm EGL_EXT_device_drm_render_node";
  // The last two cases hold the software name inside a longer word, once at its start and once at
  // its end. A plain substring search would wrongly turn compositing off for both.
  const Case cases[] = {
      {"the devices could not be enumerated", std::nullopt, Compositing::kEngineDefault},
      {"no device at all", Devices{std::vector<std::string>{}}, Compositing::kEngineDefault},
      {"the software rasteriser alone", Devices{{software}}, Compositing::kOff},
      {"the software rasteriser named last",
       Devices{{"EGL_EXT_device_drm_render_node EGL_MESA_device_software"}}, Compositing::kOff},
      {"two software devices", Devices{{software, "EGL_MESA_device_software"}}, Compositing::kOff},
      {"a GPU alone", Devices{{gpu}}, Compositing::kEngineDefault},
      {"a GPU beside the software rasteriser", Devices{{software, gpu}},
       Compositing::kEngineDefault},
      {"a device with no extensions", Devices{{""}}, Compositing::kEngineDefault},
      {"a longer name that only begins like the software one",
       Devices{{"EGL_MESA_device_software_like EGL_EXT_device_drm"}}, Compositing::kEngineDefault},
      {"the name inside a longer one", Devices{{"XEGL_MESA_device_software"}},
       Compositing::kEngineDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseCompositing(c.devices), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace av
