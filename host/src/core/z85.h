// Z85 (ZeroMQ RFC 32): 4 bytes <-> 5 printable characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

// Encodes `bytes`, whose length must be a multiple of 4; each big-endian
// 32-bit group becomes 5 characters, most significant base-85 digit first.
// Errors (naming the length) when the length is not a multiple of 4.
Result<std::string> Z85Encode(std::span<const std::uint8_t> bytes);

// The inverse: `text` must be a multiple of 5 characters from the Z85
// alphabet, each group at most 0xFFFFFFFF. Errors name the first fault.
Result<std::vector<std::uint8_t>> Z85Decode(std::string_view text);

// True when every character of `text` is in the Z85 alphabet.
bool IsZ85Text(std::string_view text);

}  // namespace av
