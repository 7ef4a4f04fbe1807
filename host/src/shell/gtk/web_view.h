// The web context shared by all windows, and the web view of each window.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bridge_router.h"

namespace av::gtk {

// A web context whose website data (local storage, caches) persists under
// <user data dir>/<identifier>/ and <user cache dir>/<identifier>/, so that
// the page's settings survive a restart. Its web processes run sandboxed.
// Downloads its web views start on their own are cancelled (download_guard.h).
// With an `api_host`, the context starts resolving that name at once, which
// starts the engine's network process: it then comes up alongside whatever
// the caller does next instead of when the first page loads. Needs no GTK
// initialisation. The caller owns the reference.
WebKitWebContext* CreateWebContext(const std::string& identifier, const std::string& api_host = {});

// Narrows what the sandboxed web process sees of the user's cache folder to
// this application's own. The engine binds, read-write, the folder that holds
// GStreamer's registry; by default that is the user's whole cache folder,
// other applications' caches included. The registry (GST_REGISTRY) is kept
// in <user cache dir>/<identifier>/gstreamer-1.0/ instead, and GStreamer's
// debug outputs, whose folders the engine binds the same way, are switched
// off. Where no runtime folder is set, GLib puts that folder in the cache
// folder too; the engine's binds of it (the web process's session-bus proxy
// among them) are no longer hidden under a bind of the whole cache folder.
// Sets process variables: call before any other thread runs.
void PrepareWebProcessCacheView(const std::string& identifier);

// Drops the caller's reference on `context`, the last one once its web views
// are gone, and runs the main loop until the engine's network process has
// ended, for `limit` at most. That process writes the website data (the
// page's local storage among it) to disk as the context lets it go, so what
// the page stored just before the host ends is on disk when it has ended, and
// the next start reads it. Past `limit` it says so on stderr and returns.
void ReleaseWebContext(WebKitWebContext* context, guint limit_ms = 5000);

// A new web view in `context` with its own user content manager. Each of
// `document_start_scripts` runs in the top frame of every page load on the
// page origin (and nowhere else) before the page's own scripts, in order.
// Every permission request is denied, and a crashed page is reloaded
// (crash_recovery.h). The view has the application's context menu
// (context_menu.h) and steps through its history with the mouse's side
// buttons. On a machine whose only rendering device is a software
// rasteriser it paints without composited layers (render_devices.h). With
// a `bridge` router, the view serves the host bridge for the window
// labelled `window_label` and stays on the page origin (bridge_channel.h).
// A view `controlled_by_automation` is one a WebKitWebDriver session may
// drive (automation.h); the engine marks it as such.
// Returns a floating reference, ready to be packed into a window.
GtkWidget* CreateWebView(WebKitWebContext* context,
                         const std::vector<std::string>& document_start_scripts,
                         std::shared_ptr<const BridgeRouter> bridge = nullptr,
                         const std::string& window_label = {},
                         bool controlled_by_automation = false);

}  // namespace av::gtk
