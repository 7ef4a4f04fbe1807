// The default window icon compiled into the executable.
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"

namespace av {

struct WindowIcon {
  int width;
  int height;
  std::span<const std::uint8_t> rgba;  // 8-bit RGBA, straight alpha, rows top to bottom
};

// 32 x 32, 4,096 bytes, from host/icons/32x32.png. Defined by generated code
// (see av_add_page_bundle in host/tools/bundle-gen/page_bundle.cmake).
WindowIcon CompiledWindowIcon();

// Ok when the icon has a positive size and exactly width * height * 4 bytes,
// so that a backend may hand the pixels to the toolkit without further checks.
Status CheckWindowIcon(const WindowIcon& icon);

}  // namespace av
