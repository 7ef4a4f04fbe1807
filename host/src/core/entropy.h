// The operating system's entropy source.
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"

namespace av {

// Fills `out` from getrandom(2) in exactly one request, blocking until the
// pool is initialised. A short read or a failed call is an Error carrying the
// system's error text; nothing is retried, so `out` is either fully random or
// must not be used. `out` may hold at most 256 bytes (one request's guarantee).
Status FillFromEntropy(std::span<std::uint8_t> out);

}  // namespace av
