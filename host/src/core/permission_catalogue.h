// The catalogue of command families and their permissions, built once at
// start-up and read-only afterwards.
//
// Every command <name> of a family has two permissions, "allow-<name>" and
// "deny-<name>", with each "_" of the name written as "-". Each family has
// one permission set "default", referred to from outside as
// "<family>:default". The family "core" has no commands and a default set
// that lists the nine built-in families' default sets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/url_scope.h"

namespace av {

struct Permission {
  std::string id = {};                     // "allow-set-title", "allow-default-urls"
  std::vector<std::string> allow = {};     // commands it grants
  std::vector<std::string> deny = {};      // commands it refuses
  std::optional<UrlScope> url_scope = {};  // the family-wide URL scope it adds
};

struct PermissionFamily {
  std::string id = {};                     // "core:window", "opener"
  std::vector<std::string> commands = {};  // "set_title", ...
  std::vector<Permission> permissions = {};
  // The "default" set: references to this family's permissions by id, or to
  // other families' sets as "<family>:<set>".
  std::vector<std::string> default_set = {};

  const Permission* FindPermission(std::string_view permission_id) const;
};

struct PermissionCatalogue {
  std::vector<PermissionFamily> families = {};

  const PermissionFamily* FindFamily(std::string_view family_id) const;
};

// "set_title" -> "set-title".
std::string PermissionName(std::string_view command);

// The catalogue of this build: core:app, core:event, core:image, core:menu,
// core:path, core:resources, core:tray, core:webview, core:window, opener,
// download, and the set-only family core.
const PermissionCatalogue& BuiltInCatalogue();

}  // namespace av
