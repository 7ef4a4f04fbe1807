// Reading the window icon's pixels from its PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/result.h"

namespace av {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit RGBA, straight alpha, rows top to bottom
};

// Decodes any PNG (grey, palette, RGB, with or without alpha, 8 or 16 bits)
// into 8-bit straight-alpha RGBA.
Result<RgbaImage> ReadPngAsRgba(const std::filesystem::path& file);

}  // namespace av
