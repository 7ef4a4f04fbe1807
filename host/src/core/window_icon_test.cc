/*
 * Tests the icon built into the executable and the check that guards its pixels. The compiled icon
 * is examined by size, by the alpha of chosen pixels and by its colour encoding; CheckWindowIcon()
 * is then given small hand-made icons that do and do not fit their size.
 */
#include "core/window_icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

TEST(CompiledWindowIconTest, IsA32PixelSquareWithClearCornersAndASolidCentre) {
  WindowIcon icon = CompiledWindowIcon();
  ASSERT_TRUE(CheckWindowIcon(icon).ok()) << CheckWindowIcon(icon).error().message;
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  ASSERT_EQ(icon.rgba.size(), 4096u);

  // Byte 3 of each 4-byte pixel is its alpha. Pixel (31, 31) gives (31 * 32 + 31) * 4 + 3 = 4095,
  // the last byte, which is why the size is asserted first.
  auto alpha = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}, {30, 30}}) {
    EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
  }
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 24; ++x) {
      EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    }
  }
}

TEST(CompiledWindowIconTest, AlphaIsStraightNotPremultiplied) {
  // Premultiplied pixels never have a colour channel above their alpha; the
  // white initials on the half-transparent anti-aliased rim would show it.
  WindowIcon icon = CompiledWindowIcon();
  bool some_channel_above_alpha = false;
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    std::uint8_t a = icon.rgba[i + 3];
    // Only partly transparent pixels can tell: at alpha 255 no channel can be higher, and at 0 the
    // colour is invisible.
    if (a > 0 && a < 255 && (icon.rgba[i] > a || icon.rgba[i + 1] > a || icon.rgba[i + 2] > a)) {
      some_channel_above_alpha = true;
    }
  }
  EXPECT_TRUE(some_channel_above_alpha);
}

// A 2x2 icon needs 16 bytes. The size -2x-2 would give the same product, and 0x0 would match an
// empty span, so both show that the sides are checked on their own.
TEST(CheckWindowIconTest, RejectsPixelsThatDoNotFitTheSize) {
  std::vector<std::uint8_t> pixels(16, 0);
  EXPECT_TRUE(CheckWindowIcon({2, 2, pixels}).ok());
  EXPECT_FALSE(CheckWindowIcon({2, 3, pixels}).ok());
  EXPECT_FALSE(CheckWindowIcon({0, 0, {}}).ok());
  EXPECT_FALSE(CheckWindowIcon({-2, -2, pixels}).ok());
  EXPECT_FALSE(CheckWindowIcon({4, 1, std::span(pixels).first(15)}).ok());
}

}  // namespace
}  // namespace av
