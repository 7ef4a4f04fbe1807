/*
 * Decodes in one left-to-right pass, so decoded bytes are not scanned again: "%2541" gives "%41",
 * not "A".
 */
#include "core/percent_decode.h"

#include <glib.h>

namespace av {

std::string PercentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
        g_ascii_isxdigit(text[i + 2])) {
      bytes += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                 g_ascii_xdigit_value(text[i + 2]));
      // The loop's own ++i adds the third step.
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

}  // namespace av
