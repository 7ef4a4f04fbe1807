// Connects a web view to the host bridge.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/bridge_router.h"

namespace av::gtk {

// Registers the bridge's script message handler (with reply) on the view's
// user content manager, in the host's own script world (kBridgeWorldName),
// with the relay (BridgeRelayScript()) injected there at document start into
// the page origin's top-frame documents; page script has no handler of its
// own. Hands every message to `router`, with the caller described by the
// view's current page URI, `window_label` and the view's window. Also
// installs the navigation policy (navigation_policy.h). Replies are given on
// the main thread; task results come back to it. Call once per view, before
// it loads anything. Main thread only.
void AttachBridge(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router,
                  std::string window_label);

}  // namespace av::gtk
