// URLs, read with GLib's GUri: the configuration's absolute URLs, and the
// path part of the addresses the page origin is asked for.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// A parsed absolute URL, enough to name a server.
struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 literal keeps its brackets
  int port = -1;       // -1: the scheme's default
  std::string path;    // "/" when the URL has none; query and fragment as written
};

// Parses "scheme://host[:port][/path][?query][#fragment]" with an ASCII host
// name (letters, digits, "-", ".", "_", "~"), IPv4 address or bracketed IPv6
// literal and a port of 0..65535. Errors, naming `text` and the reason, on
// anything else: no scheme or host, user info, a byte that is not printable
// ASCII (spaces and control characters included), a malformed %-escape.
// Escapes in the path, query and fragment stay as written.
Result<ParsedUrl> ParseUrl(std::string_view text);

// `url` without its "scheme:" and, after that, its "//authority": what it
// names on its origin, with query and fragment. A text that does not start
// with a scheme is taken to be that already. Takes any bytes and never
// fails; linear in the length of `url`.
std::string_view WithoutOrigin(std::string_view url);

}  // namespace av
