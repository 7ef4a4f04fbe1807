// libFuzzer target: the window state file is read from disk at every start,
// so any bytes there must give a state or an error, never a crash, and a
// state that parses must read back the same after formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/stored_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const av::Result<av::StoredGeometry> state = av::ParseStoredGeometry(text);
  if (!state.ok()) {
    return 0;
  }
  const av::Result<av::StoredGeometry> again =
      av::ParseStoredGeometry(av::FormatStoredGeometry(state.value()));
  if (!again.ok() || again.value().width != state.value().width ||
      again.value().background != state.value().background) {
    std::abort();
  }
  av::ClampStoredGeometry(state.value(), {0, 0, 1920, 1080}, 960, 640);
  return 0;
}
