/*
 * Builds the host's configuration and package metadata from fixed product facts. BuildHostConfig()
 * and BuildPackageMetadata() supply the built-in development address and version to their "From"
 * variants, which take these as text and return an error when parsing fails. The page's API base
 * is treated more leniently: it only decides which host name, if any, is put in the configuration.
 */
#include "core/host_config.h"

#include <string>

#include "core/content_security_policy.h"
#include "product_facts.h"

namespace av {
namespace {

constexpr std::string_view kAuthors = "Arin Vesk <hello@arinvesk.dev>";
constexpr std::string_view kDescription = "Arin Vesk portfolio desktop companion";
constexpr std::string_view kPackageName = "arinvesk-portfolio-desktop";
// A relative path, copied into the configuration as it is; nothing here resolves it or checks that
// it exists.
constexpr std::string_view kFrontendDist = "../dist";

WindowConfig MainWindow() {
  WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(product::kTitle);
  window.width = product::kWindowWidth;
  window.height = product::kWindowHeight;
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

// The page's development server, on this machine.
std::string DevUrl() { return "http://localhost:" + std::to_string(product::kDevPort) + "/"; }

}  // namespace

// Only a bad `dev_url` makes this fail. A `page_api_base` that does not parse leaves `api_host`
// empty and the rest of the configuration intact.
Result<HostConfig> BuildHostConfigFrom(std::string_view dev_url, std::string_view page_api_base) {
  Result<ParsedUrl> parsed_url = ParseUrl(dev_url);
  if (!parsed_url.ok()) {
    return parsed_url.error();
  }

  HostConfig config;
  config.identifier = std::string(product::kIdentifier);
  config.windows = {MainWindow()};
  config.content_security_policy = BuildPolicyText(Origins());
  config.dev_url = std::move(parsed_url).value();
  config.frontend_dist = std::string(kFrontendDist);
  config.api_host = ApiHostToResolve(page_api_base);
  return config;
}

// Returns the host only when it is a name that needs looking up, and an empty string otherwise:
// for text that does not parse, a scheme other than http or https, or an address literal. An empty
// host also counts as a literal, because the search finds no character outside digits and dots. A
// host such as "a1.example" has a letter, so it is returned.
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

Result<HostConfig> BuildHostConfig(std::string_view page_api_base) {
  return BuildHostConfigFrom(DevUrl(), page_api_base);
}

// Keeps the version both as the given text and in parsed form, so text that does not parse yields
// an error and no metadata.
Result<PackageMetadata> BuildPackageMetadataFrom(std::string_view version) {
  Result<SemVer> parsed_version = ParseSemVer(version);
  if (!parsed_version.ok()) {
    return parsed_version.error();
  }

  PackageMetadata package;
  package.name = std::string(product::kName);
  package.version_text = std::string(version);
  package.version = std::move(parsed_version).value();
  package.authors = std::string(kAuthors);
  package.description = std::string(kDescription);
  package.package_name = std::string(kPackageName);
  return package;
}

Result<PackageMetadata> BuildPackageMetadata() {
  return BuildPackageMetadataFrom(product::kVersion);
}

}  // namespace av
