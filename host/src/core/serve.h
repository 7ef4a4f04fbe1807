// Answers a request of the web view on the page origin from the page bundle.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page_bundle.h"

namespace av {

// The origin the page is served from: our own URI scheme with host localhost.
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kPageOrigin = "app://localhost";

struct ServeResponse {
  int status = 200;
  std::string media_type;  // "text/html", "text/javascript", "text/css", ...
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::string body;
};

// Maps a full request URL (for example "app://localhost/assets/x.js?v=1") to a
// response. Pure: no I/O, no globals, safe on any thread and for any input.
// Unknown paths fall back to index.html; HTML responses carry the policy header
// with the bundle's hashes. If not even index.html can be produced, status 404.
ServeResponse ServePageRequest(const PageBundle& bundle, std::string_view policy,
                               std::string_view url);

// The bundle path a request URL names, before any fallback, without its
// leading "/": the scheme and authority removed (whatever they are), query and
// fragment cut off, one trailing "/" dropped, percent escapes decoded (a
// malformed escape stays as written), invalid UTF-8 replaced by U+FFFD, one
// leading "/" dropped. Empty names the root. Linear in the URL's length.
std::string RequestPath(std::string_view url);

// The media type for a file name, from its extension (case-insensitive):
// "text/html" for .html, "text/javascript" for .js, "text/css" for .css, the
// registered types of common web files, "application/octet-stream" otherwise.
std::string_view MediaTypeFor(std::string_view path);

}  // namespace av
