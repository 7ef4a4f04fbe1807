// How page files are stored in the bundle: one Brotli stream each, and the
// policy hash source of a script's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

// One complete, standard Brotli stream (RFC 7932) of `bytes`, at the highest
// quality and the largest standard window (24 bits).
Result<std::vector<std::uint8_t>> CompressBrotli(std::string_view bytes);

// "'sha256-<standard Base64 of the SHA-256 digest of bytes, with padding>'".
std::string Sha256HashSource(std::string_view bytes);

}  // namespace av
