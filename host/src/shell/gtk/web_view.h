// The web context shared by all windows, and the web view of each window.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace av::gtk {

// A web context whose website data (local storage, caches) persists under
// <user data dir>/<identifier>/ and <user cache dir>/<identifier>/, so that
// the page's settings survive a restart. The caller owns the reference.
WebKitWebContext* CreateWebContext(const std::string& identifier);

// A new web view in `context` with its own user content manager. Each of
// `document_start_scripts` runs in the top frame of every page load before the
// page's own scripts, in order. Per-view hooks (script message handlers,
// navigation policy) are attached here. Returns a floating reference, ready
// to be packed into a window.
GtkWidget* CreateWebView(WebKitWebContext* context,
                         const std::vector<std::string>& document_start_scripts);

}  // namespace av::gtk
