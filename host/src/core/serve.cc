#include "core/serve.h"

#include <glib.h>

#include <optional>

#include "core/content_security_policy.h"
#include "core/percent_decode.h"

namespace av {
namespace {

constexpr std::string_view kIndexPage = "index.html";
constexpr std::string_view kHtmlType = "text/html";

// Removes "scheme:" and, after it, "//authority" from the front of a URL. A
// text without a scheme is taken to be a path already.
std::string_view StripOrigin(std::string_view url) {
  std::size_t i = 0;
  if (!url.empty() && g_ascii_isalpha(url[0])) {
    while (i < url.size() &&
           (g_ascii_isalnum(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.')) {
      ++i;
    }
    if (i < url.size() && url[i] == ':') {
      url.remove_prefix(i + 1);
    }
  }
  if (url.starts_with("//")) {
    std::size_t end = url.find_first_of("/?#", 2);
    url.remove_prefix(end == std::string_view::npos ? url.size() : end);
  }
  return url;
}

// Decodes UTF-8 the way the WHATWG Encoding standard does: each maximal
// invalid subpart (overlong forms, surrogates, values past U+10FFFF, stray or
// missing continuation bytes) becomes one U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead <= 0x7F) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) {
        lower = 0xA0;
      }
      if (lead == 0xED) {
        upper = 0x9F;
      }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) {
        lower = 0x90;
      }
      if (lead == 0xF4) {
        upper = 0x8F;
      }
    } else {
      text += kReplacement;
      ++i;
      continue;
    }
    std::size_t seen = 0;
    while (seen < needed && i + 1 + seen < bytes.size()) {
      auto next = static_cast<unsigned char>(bytes[i + 1 + seen]);
      if (next < lower || next > upper) {
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      ++seen;
    }
    if (seen == needed) {
      text.append(bytes.substr(i, needed + 1));
    } else {
      text += kReplacement;  // the bytes that did not fit are read afresh
    }
    i += seen + 1;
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
  std::string_view path = StripOrigin(url);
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
    if (entry.extension.size() != extension.size()) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; i < extension.size() && same; ++i) {
      same = g_ascii_tolower(extension[i]) == entry.extension[i];
    }
    if (same) {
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
