// ASCII letter case, for the protocol texts that compare or store without it:
// schemes and host names, policy directive names, mailto: parameter names,
// file extensions and hexadecimal digests. Only A-Z and a-z are folded; every
// other byte, UTF-8 and NUL included, stays as it is, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace av {

// `text` with A-Z turned into a-z.
std::string AsciiLower(std::string_view text);

// Whether `a` and `b` are the same bytes once A-Z are folded to a-z.
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace av
