#include "core/serve.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/ascii_case.h"
#include "core/content_security_policy.h"
#include "core/percent_decode.h"
#include "core/url.h"

namespace av {
namespace {

constexpr std::string_view kIndexPage = "index.html";
constexpr std::string_view kHtmlType = "text/html";

// How many bytes at the front of `bytes`, which does not start with a valid
// character, form one maximal subpart in the WHATWG Encoding standard's sense:
// the longest prefix that some valid character begins with, or else the
// first byte alone. GLib validates: a prefix of two or three bytes begins a
// valid character exactly when it does so completed with continuation bytes
// (only a second byte is ever restricted), and one byte is always one part.
std::size_t InvalidSubpartLength(std::string_view bytes) {
  const auto lead = static_cast<guchar>(bytes[0]);
  const std::size_t full = std::min<std::size_t>(g_utf8_skip[lead], 4);
  std::size_t length = 1;
  while (length + 1 < full && length + 1 <= bytes.size()) {
    std::array<char, 4> completed{};
    completed.fill('\x80');
    bytes.copy(completed.data(), length + 1);
    if (!g_utf8_validate_len(completed.data(), full, nullptr)) {
      break;
    }
    ++length;
  }
  return length;
}

// Decodes UTF-8 the way the WHATWG Encoding standard does: each maximal
// invalid subpart (overlong forms, surrogates, values past U+10FFFF, stray or
// missing continuation bytes) becomes one U+FFFD. U+0000 is a character like
// any other here, though GLib's validation stops at it.
std::string ReplaceInvalidUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const char* valid_end = nullptr;
    g_utf8_validate_len(bytes.data(), bytes.size(), &valid_end);
    const auto valid = static_cast<std::size_t>(valid_end - bytes.data());
    text.append(bytes.substr(0, valid));
    bytes.remove_prefix(valid);
    if (bytes.empty()) {
      break;
    }
    if (bytes[0] == '\0') {
      text += '\0';
      bytes.remove_prefix(1);
      continue;
    }
    text += kReplacement;
    bytes.remove_prefix(InvalidSubpartLength(bytes));
  }
  return text;
}

std::string_view Extension(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string PolicyWithHashes(std::string_view policy, const std::vector<HashSource>& hashes) {
  ContentSecurityPolicy parsed = ContentSecurityPolicy::Parse(policy);
  for (const HashSource& hash : hashes) {
    parsed.AddSource(hash.kind == HashKind::kScript ? "script-src" : "style-src", hash.source);
  }
  return parsed.ToString();
}

struct Found {
  std::string path;  // with the leading "/"
  std::string content;
};

std::optional<Found> FindWithFallback(const PageBundle& bundle, const std::string& path) {
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    std::string("/").append(kIndexPage)};
  for (const std::string& candidate : candidates) {
    if (std::optional<std::string> content = bundle.Lookup(candidate)) {
      return Found{candidate, std::move(*content)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string RequestPath(std::string_view url) {
  std::string_view path = WithoutOrigin(url);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.ends_with('/')) {
    path.remove_suffix(1);
  }
  std::string decoded = ReplaceInvalidUtf8(PercentDecode(path));
  if (decoded.starts_with('/')) {
    decoded.erase(0, 1);
  }
  return decoded;
}

std::string_view MediaTypeFor(std::string_view path) {
  struct Entry {
    std::string_view extension;
    std::string_view media_type;
  };
  static constexpr Entry kTypes[] = {
      {"html", kHtmlType},
      {"htm", kHtmlType},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain"},
      {"xml", "application/xml"},
      {"wasm", "application/wasm"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/vnd.microsoft.icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
  };
  std::string_view extension = Extension(path);
  for (const Entry& entry : kTypes) {
    if (AsciiEqualIgnoringCase(extension, entry.extension)) {
      return entry.media_type;
    }
  }
  return "application/octet-stream";
}

ServeResponse ServePageRequest(const PageBundle& bundle, std::string_view policy,
                               std::string_view url) {
  std::string path = RequestPath(url);
  if (path.empty()) {
    path = kIndexPage;
  }

  std::optional<Found> found = FindWithFallback(bundle, path);
  ServeResponse response;
  if (!found) {
    response.status = 404;
    response.media_type = "text/plain; charset=utf-8";
    response.body = "Not found: the page bundle has no index.html.\n";
    return response;
  }

  response.media_type = std::string(MediaTypeFor(found->path));
  // Anything the web view renders as a page gets the policy, whatever the
  // letter case of its extension.
  if (response.media_type == kHtmlType) {
    response.headers.emplace_back("Content-Security-Policy",
                                  PolicyWithHashes(policy, bundle.HashesFor(found->path)));
  }
  response.body = std::move(found->content);
  return response;
}

}  // namespace av
