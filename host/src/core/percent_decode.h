// %XX escapes in addresses and request paths.
#pragma once

#include <string>
#include <string_view>

namespace av {

// `text` with every %XX (two hexadecimal digits, either case) replaced by its
// byte; a "%" without two such digits stays as written. The result may hold
// any byte, NUL and invalid UTF-8 included.
std::string PercentDecode(std::string_view text);

}  // namespace av
