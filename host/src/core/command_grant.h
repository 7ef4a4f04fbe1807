// The resolved command grant: which window may call which family command,
// from which kind of page. Resolved once at start-up from a capability and
// the catalogue; read-only afterwards and safe to share between threads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/permission_catalogue.h"
#include "core/result.h"
#include "core/url_scope.h"

namespace av {

// Where the calling page came from: the host's own page origin, or anywhere
// else.
enum class CallerContext { kLocal, kRemote };

struct CommandGrant {
  CallerContext context = CallerContext::kLocal;
  std::vector<std::string> windows = {};   // glob patterns of window labels
  std::vector<std::string> webviews = {};  // glob patterns; empty: by window alone
  std::optional<std::string> scope = {};   // reference to a command scope; none here
};

// What a window is given: permission references ("core:default",
// "opener:default", "core:window:allow-title"), for which windows, from which
// context.
struct Capability {
  std::vector<std::string> windows = {};
  CallerContext context = CallerContext::kLocal;
  std::vector<std::string> permissions = {};
};

// Grant keys use the family without its "core:" prefix: ("window", "title"),
// ("opener", "open_url").
using GrantKey = std::pair<std::string, std::string>;

struct ResolvedGrant {
  std::map<GrantKey, std::vector<CommandGrant>> allowed;
  std::map<GrantKey, std::vector<CommandGrant>> denied;
  UrlScope opener_scope;  // union of the opener permissions' URL scopes
};

// The capability of this build: window "main", local pages, the sets
// "core:default", "opener:default" and "download:default".
Capability MainWindowCapability();

// Expands every reference of `capability` through `catalogue`. Errors name an
// unknown family, permission or set, and a set that refers back to itself.
Result<ResolvedGrant> ResolveGrant(const PermissionCatalogue& catalogue,
                                   const Capability& capability);

struct CommandCaller {
  std::string_view window_label;
  CallerContext context;
};

// True when an allowed entry for (family, command) matches the caller and no
// denied entry does. A caller matches a CommandGrant when the contexts are
// equal and the window label matches one of its window patterns.
bool IsCommandAllowed(const ResolvedGrant& grant, std::string_view family, std::string_view command,
                      const CommandCaller& caller);

}  // namespace av
