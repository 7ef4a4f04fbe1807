// The compiled, read-only configuration of the host.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "core/semver.h"

namespace av {

// One window of the configuration. Sizes are logical pixels.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  double min_width = 0;  // 0: no minimum
  double min_height = 0;
  bool center = false;
  bool create = true;
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
};

struct PackageMetadata {
  std::string name;
  std::string version_text;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// A parsed absolute URL, enough to name the development page server.
struct ParsedUrl {
  std::string scheme;
  std::string host;
  int port = -1;  // -1: the scheme's default
  std::string path;
};

struct HostConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;  // whole text, parsed only when serving
  ParsedUrl dev_url;                    // the page's development server
  std::string frontend_dist;            // built page folder, relative to host/
};

// Builds the record from the constants of this build. Errors if a constant that
// must parse (the version, the development URL) does not.
Result<HostConfig> BuildHostConfig();
Result<PackageMetadata> BuildPackageMetadata();

// Parses "scheme://host[:port][/path]"; errors on anything else.
Result<ParsedUrl> ParseUrl(std::string_view text);

}  // namespace av
