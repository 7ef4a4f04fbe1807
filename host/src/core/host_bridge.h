// Sets up the host bridge on a shell: the per-process key, the bridge scripts
// and the router that answers the page's native calls.
#pragma once

#include <string>

#include "core/app_context.h"
#include "core/bridge_router.h"
#include "core/shell.h"

namespace av {

// What the router of `context` reads: the main window's resolved grant, the
// package metadata, the product name and identifier, and `url_launcher`, the
// absolute path of the program that opens URLs.
BridgeSettings BridgeSettingsOf(const AppContext& context, std::string url_launcher);

// Creates the bridge key (fatal if the entropy source fails), adds the
// rendered bridge scripts to `shell` as its next document-start script, and
// has `shell` serve the bridge with a router over `settings` that hands its
// off-main-thread work to `shell`. Main thread, before Shell::Run().
void InstallHostBridge(Shell& shell, BridgeSettings settings);

}  // namespace av
