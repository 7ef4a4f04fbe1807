// File names for downloads: what the page suggests or the address ends with,
// made safe to create in the user's download folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace av {

// The longest cleaned name, in bytes of UTF-8. It leaves room for a " (n)"
// counter and the ".part" suffix under the file system's 255-byte limit.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;

// Makes `raw` a plain file name: invalid UTF-8 becomes U+FFFD; "/", "\" and
// their look-alikes U+2215 and U+FF0F become "_"; NUL and other control
// characters (C0, DEL, C1) and format characters (Unicode category Cf: bidi
// controls, zero-width characters) go; leading
// dots and surrounding spaces go (no hidden file, no "." or ".."); the result
// is cut at a character boundary to kMaxDownloadNameBytes, keeping a short
// extension. An empty result becomes "download".
std::string CleanDownloadName(std::string_view raw);

// The last path segment of `url` (query and fragment ignored), with %XX
// escapes decoded; a malformed escape stays as written. Not cleaned.
std::string LastUrlSegment(std::string_view url);

// The name with " (n)" before its extension: "a.zip" -> "a (2).zip",
// "app.tar.gz" -> "app (2).tar.gz", "README" -> "README (2)".
// `n` == 0 gives the name unchanged.
std::string NumberedName(std::string_view name, unsigned n);

}  // namespace av
