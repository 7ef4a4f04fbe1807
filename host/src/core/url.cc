#include "core/url.h"

#include <glib.h>

#include <algorithm>

#include "core/ascii_case.h"

namespace av {
namespace {

Error BadUrl(std::string_view text, std::string_view reason) {
  return Error{"invalid URL \"" + std::string(text) + "\": " + std::string(reason)};
}

bool IsHostNameChar(char c) {
  return g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsIpv6Char(char c) { return g_ascii_isxdigit(c) || c == ':' || c == '.'; }

// The pieces g_uri_split() hands back, freed with it.
struct UriPieces {
  gchar* scheme = nullptr;
  gchar* userinfo = nullptr;
  gchar* host = nullptr;
  int port = -1;
  gchar* path = nullptr;
  gchar* query = nullptr;
  gchar* fragment = nullptr;

  UriPieces() = default;
  UriPieces(const UriPieces&) = delete;
  UriPieces& operator=(const UriPieces&) = delete;
  ~UriPieces() {
    for (gchar* piece : {scheme, userinfo, host, path, query, fragment}) {
      g_free(piece);
    }
  }
};

}  // namespace

Result<ParsedUrl> ParseUrl(std::string_view text) {
  // GUri reads a C string, so a NUL would end the text early; GUri also
  // admits bytes the host's constants never hold. Both are refused first.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return g_ascii_isgraph(c); })) {
    return BadUrl(text, "a space, control character or non-ASCII byte");
  }
  const std::string owned(text);
  UriPieces pieces;
  GError* error = nullptr;
  // ENCODED: escapes in the path, query and fragment stay as written (GUri
  // still decodes a host, which must then be a plain name or address).
  // g_uri_split() does not remove dot segments.
  if (!g_uri_split(owned.c_str(), G_URI_FLAGS_ENCODED, &pieces.scheme, &pieces.userinfo,
                   &pieces.host, &pieces.port, &pieces.path, &pieces.query, &pieces.fragment,
                   &error)) {
    Error bad = BadUrl(text, error->message);
    g_error_free(error);
    return bad;
  }
  if (pieces.scheme == nullptr) {
    return BadUrl(text, "no scheme");
  }
  if (pieces.host == nullptr || *pieces.host == '\0') {
    return BadUrl(text, "no host");
  }
  if (pieces.userinfo != nullptr) {
    return BadUrl(text, "user info");
  }
  // RFC 3986 lets a ":" stand with no port after it; in a constant of the
  // build that is a slip, not a wish for the default port.
  const std::string_view after_scheme = text.substr(std::string_view(pieces.scheme).size() + 3);
  if (after_scheme.substr(0, after_scheme.find_first_of("/?#")).ends_with(':')) {
    return BadUrl(text, "no port after the \":\"");
  }

  ParsedUrl url;
  url.scheme = AsciiLower(pieces.scheme);
  const std::string_view host = pieces.host;
  // GUri hands an IPv6 literal back without its brackets, and has checked it
  // is an address; a zone identifier is not taken.
  const bool ipv6 = host.find(':') != std::string_view::npos;
  if (ipv6 ? !std::all_of(host.begin(), host.end(), IsIpv6Char)
           : !std::all_of(host.begin(), host.end(), IsHostNameChar)) {
    return BadUrl(text, "bad character in host");
  }
  url.host = AsciiLower(host);
  if (ipv6) {
    url.host.insert(url.host.begin(), '[');
    url.host.push_back(']');
  }
  url.port = pieces.port;
  url.path = *pieces.path == '\0' ? "/" : pieces.path;
  if (pieces.query != nullptr) {
    url.path.append("?").append(pieces.query);
  }
  if (pieces.fragment != nullptr) {
    url.path.append("#").append(pieces.fragment);
  }
  return url;
}

std::string_view WithoutOrigin(std::string_view url) {
  // A scheme ends at the first ":", so only the text up to there is read.
  const std::string head(url.substr(0, url.find(':') + 1));
  if (gchar* scheme = g_uri_parse_scheme(head.c_str()); scheme != nullptr) {
    g_free(scheme);
    url.remove_prefix(head.size());
  }
  // RFC 3986: an authority follows "//" and ends at the path, query or
  // fragment.
  if (url.starts_with("//")) {
    url.remove_prefix(std::min(url.find_first_of("/?#", 2), url.size()));
  }
  return url;
}

}  // namespace av
