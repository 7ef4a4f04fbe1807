// Keeps a web view that holds the host bridge on the host's page origin.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/bridge_router.h"

namespace av::gtk {

// Refuses every navigation whose target is not on the page origin, in any
// frame, so that no remote page runs next to the bridge. A refused address
// that the opener's URL scope allows is opened in the default browser instead,
// through `router`, but only for a user gesture that targets no named frame,
// and at most 3 times a second. Main thread only.
void InstallNavigationPolicy(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router);

}  // namespace av::gtk
