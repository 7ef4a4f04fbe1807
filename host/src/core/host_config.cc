#include "core/host_config.h"

#include <glib.h>

#include <charconv>

#include "core/content_security_policy.h"

namespace av {
namespace {

constexpr std::string_view kProductName = "Arin Vesk Portfolio";
constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kIdentifier = "dev.arinvesk.portfolio";
constexpr std::string_view kAuthors = "Arin Vesk <hello@arinvesk.dev>";
constexpr std::string_view kDescription = "Arin Vesk portfolio desktop companion";
constexpr std::string_view kPackageName = "arinvesk-portfolio-desktop";
constexpr std::string_view kDevUrl = "http://localhost:1420/";
// The API base the compiled page was built with (PAGE_API_BASE).
constexpr std::string_view kPageApiBase = AV_PAGE_API_BASE;
constexpr std::string_view kFrontendDist = "../dist";

WindowConfig MainWindow() {
  WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = "Arin Vesk \u2014 Portfolio";
  window.width = 1280;
  window.height = 820;
  window.min_width = 960;
  window.min_height = 640;
  window.center = true;
  return window;
}

PolicyOrigins Origins() {
  PolicyOrigins origins;
  // The bridge is a WebKit script message handler: it makes no network
  // request, so connect-src needs no origin for it.
  origins.api = {"http://localhost:4000", "https://arinvesk.dev", "https://*.arinvesk.dev"};
  return origins;
}

bool IsHostNameChar(char c) {
  return g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsIpv6Char(char c) { return g_ascii_isxdigit(c) || c == ':' || c == '.'; }

Error BadUrl(std::string_view text, std::string_view reason) {
  return Error{"invalid URL \"" + std::string(text) + "\": " + std::string(reason)};
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = g_ascii_tolower(c);
  }
  return lower;
}

}  // namespace

Result<ParsedUrl> ParseUrl(std::string_view text) {
  ParsedUrl url;
  std::size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) {
    return BadUrl(text, "no scheme");
  }
  std::string_view scheme = text.substr(0, colon);
  if (!g_ascii_isalpha(scheme[0])) {
    return BadUrl(text, "scheme must start with a letter");
  }
  for (char c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') {
      return BadUrl(text, "bad character in scheme");
    }
  }
  url.scheme = Lower(scheme);

  std::string_view rest = text.substr(colon + 3);
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);

  std::string_view host = authority;
  std::string_view port;
  bool has_port = false;
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return BadUrl(text, "unclosed IPv6 literal");
    }
    host = authority.substr(0, close + 1);
    for (char c : host.substr(1, host.size() - 2)) {
      if (!IsIpv6Char(c)) {
        return BadUrl(text, "bad character in IPv6 literal");
      }
    }
    if (host.size() == 2) {
      return BadUrl(text, "empty IPv6 literal");
    }
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') {
        return BadUrl(text, "unexpected text after the host");
      }
      has_port = true;
      port = after.substr(1);
    }
  } else {
    std::size_t port_colon = authority.find(':');
    if (port_colon != std::string_view::npos) {
      has_port = true;
      port = authority.substr(port_colon + 1);
      host = authority.substr(0, port_colon);
    }
    if (host.empty()) {
      return BadUrl(text, "no host");
    }
    for (char c : host) {
      if (!IsHostNameChar(c)) {
        return BadUrl(text, "bad character in host");
      }
    }
  }
  url.host = Lower(host);

  if (has_port) {
    int value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    bool digits_only = !port.empty();
    for (char c : port) {
      digits_only = digits_only && g_ascii_isdigit(c);
    }
    if (!digits_only || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
      return BadUrl(text, "bad port");
    }
    url.port = value;
  }

  for (char c : path) {
    if (c <= ' ' || c == '\x7f') {
      return BadUrl(text, "space or control character in path");
    }
  }
  url.path = std::string(path);
  return url;
}

Result<HostConfig> BuildHostConfigFrom(std::string_view dev_url) {
  Result<ParsedUrl> parsed_url = ParseUrl(dev_url);
  if (!parsed_url.ok()) {
    return parsed_url.error();
  }

  HostConfig config;
  config.identifier = std::string(kIdentifier);
  config.windows = {MainWindow()};
  config.content_security_policy = BuildPolicyText(Origins());
  config.dev_url = std::move(parsed_url).value();
  config.frontend_dist = std::string(kFrontendDist);
  config.api_host = ApiHostToResolve(kPageApiBase);
  return config;
}

std::string ApiHostToResolve(std::string_view api_base) {
  Result<ParsedUrl> parsed = ParseUrl(api_base);
  if (!parsed.ok()) {
    return "";
  }
  const std::string& scheme = parsed.value().scheme;
  if (scheme != "http" && scheme != "https") {
    return "";
  }
  const std::string& host = parsed.value().host;
  // An IPv6 literal keeps its brackets; an IPv4 literal is digits and dots.
  const bool literal =
      host.starts_with('[') || host.find_first_not_of("0123456789.") == std::string::npos;
  return literal ? "" : host;
}

Result<HostConfig> BuildHostConfig() { return BuildHostConfigFrom(kDevUrl); }

Result<PackageMetadata> BuildPackageMetadataFrom(std::string_view version) {
  Result<SemVer> parsed_version = ParseSemVer(version);
  if (!parsed_version.ok()) {
    return parsed_version.error();
  }

  PackageMetadata package;
  package.name = std::string(kProductName);
  package.version_text = std::string(version);
  package.version = std::move(parsed_version).value();
  package.authors = std::string(kAuthors);
  package.description = std::string(kDescription);
  package.package_name = std::string(kPackageName);
  return package;
}

Result<PackageMetadata> BuildPackageMetadata() { return BuildPackageMetadataFrom(kVersion); }

}  // namespace av
