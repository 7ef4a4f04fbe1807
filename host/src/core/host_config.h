// The compiled, read-only configuration of the host. Every value is a constant
// of the build; the running program reads no file, argument or environment
// variable to change it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/semver.h"
#include "core/url.h"

namespace av {

// One window of the configuration. Sizes are logical pixels. The defaults are
// those of an ordinary framed, resizable, focused window.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  double min_width = 0;  // 0: no minimum
  double min_height = 0;
  std::optional<double> max_width;  // absent: no maximum
  std::optional<double> max_height;
  std::optional<double> x;  // absent: no fixed position
  std::optional<double> y;
  bool center = false;
  bool create = true;  // created at start-up without a call from the page
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool allow_link_preview = true;
  // Absent: the window follows the system's light or dark appearance.
  std::optional<std::string> theme;
};

struct PackageMetadata {
  std::string name;
  std::string version_text;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The product's name and version are the package's (PackageMetadata).
struct HostConfig {
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;  // whole text, parsed only when serving
  ParsedUrl dev_url;                    // the page's development server
  std::string frontend_dist;            // built page folder, relative to host/
  std::string api_host;                 // ApiHostToResolve() of the page's API base
};

// Builds the record from the constants of this build (product_facts.h) and
// `page_api_base`, the API base the compiled page was built with: the core
// is built once for every base, so the compiled context passes it in.
// Errors if a constant that must parse (the version, the development URL)
// does not; the error names it.
Result<HostConfig> BuildHostConfig(std::string_view page_api_base);
Result<PackageMetadata> BuildPackageMetadata();

// The same with the parsed constant given, so that a build whose constant does
// not parse can be shown to fail.
Result<HostConfig> BuildHostConfigFrom(std::string_view dev_url, std::string_view page_api_base);
Result<PackageMetadata> BuildPackageMetadataFrom(std::string_view version);

// The host name in `api_base`, the URL the page's API requests start with,
// that is worth resolving before the page asks for it; "" for an address
// literal or a base that does not parse.
std::string ApiHostToResolve(std::string_view api_base);

}  // namespace av
