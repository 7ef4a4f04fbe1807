// The default window icon compiled into the executable.
#pragma once

#include <cstdint>
#include <span>

namespace av {

struct WindowIcon {
  int width;
  int height;
  std::span<const std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

// 32 x 32, 4,096 bytes, from host/icons/32x32.png (generated code).
WindowIcon CompiledWindowIcon();

}  // namespace av
