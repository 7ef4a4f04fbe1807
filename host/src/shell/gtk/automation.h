// WebKitWebDriver's way in, for test builds (HOST_AUTOMATION): the browser
// tests drive the real window through it.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/host_config.h"

namespace av::gtk {

// The view an automation session is to drive: the main window's, or null
// while it does not exist yet.
using AutomatedView = std::function<WebKitWebView*()>;

// Lets `context` accept an automation session (WebKitWebDriver connects
// through the inspector address it hands the process). A session reports
// `package`'s name and version as the browser's, and each browsing context it
// asks for is the one view `automated_view` gives (created
// is-controlled-by-automation): the session drives the window people see,
// with its origin, policy, bridge and sandbox as they are. Call before the
// first web view of the context exists; at most one context per process.
void AcceptAutomation(WebKitWebContext* context, const PackageMetadata& package,
                      AutomatedView automated_view);

}  // namespace av::gtk
