// Whole-text glob matching for permission scopes and window label patterns.
#pragma once

#include <string_view>

namespace av {

// True when `pattern` matches all of `text`. "*" matches any run of
// characters, "/" and the empty run included; every other character must
// match exactly, letter case included. There are no other wildcards or
// escapes. Runs in O(|pattern| * |text|) at worst.
bool GlobMatch(std::string_view pattern, std::string_view text);

}  // namespace av
