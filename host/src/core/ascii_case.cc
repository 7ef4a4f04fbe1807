/*
 * Folds or compares text byte by byte through GLib's g_ascii_tolower; a comparison makes no folded
 * copy.
 */
#include "core/ascii_case.h"

#include <glib.h>

#include <algorithm>

namespace av {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return g_ascii_tolower(c); });
  return lower;
}

bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal answers false on unequal lengths instead of reading past `b`.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return g_ascii_tolower(x) == g_ascii_tolower(y); });
}

}  // namespace av
