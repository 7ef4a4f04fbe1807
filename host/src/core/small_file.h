// Reading the small files the host keeps for itself (the window state, the
// record of downloads), which anything else may have put in their place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/result.h"

namespace av {

// The contents of the regular file at `path`: opened without following a
// final symlink and without waiting (a FIFO is refused, not read), checked
// after opening (fstat), and refused when larger than `max_bytes`. No value
// when there is no file; an error, saying why, for anything else that is
// not such a file. Blocks on the file system only.
Result<std::optional<std::string>> ReadSmallRegularFile(const std::string& path,
                                                        std::size_t max_bytes);

}  // namespace av
