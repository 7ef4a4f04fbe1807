// Z85 decoding of any text; what decodes must encode back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/z85.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  av::Result<std::vector<std::uint8_t>> decoded = av::Z85Decode(text);
  (void)av::IsZ85Text(text);
  if (decoded.ok()) {
    av::Result<std::string> encoded = av::Z85Encode(decoded.value());
    if (!encoded.ok() || encoded.value() != text) {
      __builtin_trap();
    }
  }
  return 0;
}
