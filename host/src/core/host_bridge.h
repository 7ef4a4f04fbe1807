// Sets up the host bridge on a shell: the per-process key, the bridge scripts
// and the router that answers the page's native calls.
#pragma once

#include <memory>
#include <string>

#include "core/bridge_key.h"
#include "core/dispatch.h"
#include "shell/shell.h"

namespace av {

// Creates the bridge key (fatal if the entropy source fails), adds the
// rendered bridge scripts to `shell` as its first document-start script, and
// has `shell` serve the bridge with a router made by MakeBridgeRouter() once
// the context exists. `url_launcher` is the absolute path of the program that
// opens URLs. Main thread, before RunHost().
void InstallHostBridge(Shell& shell, std::string url_launcher);

// The router for `context`: the main window's grant resolved from the
// built-in catalogue (fatal if it does not resolve), the package metadata, the
// product name and identifier, and `url_launcher`.
std::shared_ptr<const BridgeRouter> MakeBridgeRouter(const BridgeKey& key,
                                                     const AppContext& context,
                                                     const std::string& url_launcher);

}  // namespace av
