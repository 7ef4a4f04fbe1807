// The URL opener's address checks: hygiene, then the shipped scope.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/address_hygiene.h"
#include "core/url_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view address(reinterpret_cast<const char*>(data), size);
  av::AddressFault fault = av::FindAddressFault(address);
  if (fault == av::AddressFault::kNone) {
    // A plain address has no byte the launcher could read as a separator.
    for (char c : address) {
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
        __builtin_trap();
      }
    }
    if (address.size() > av::kMaxAddressBytes) {
      __builtin_trap();
    }
  }
  (void)av::CheckUrlScope(av::DefaultUrlScope(), address, std::nullopt);
  return 0;
}
