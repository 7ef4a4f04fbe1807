// A top-level window of the configuration, holding one web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "core/host_config.h"
#include "core/result.h"
#include "core/window_icon.h"

namespace av::gtk {

// A pixbuf copy of the straight-alpha RGBA icon. Errors if the pixel data does
// not match the size. The caller owns the reference.
Result<GdkPixbuf*> IconPixbuf(const WindowIcon& icon);

// Creates the window of `config` in `app`: content size, size limits,
// position or centring, title, icon, resizability, decorations, closability,
// stacking and state; then a web view from `make_web_view`, below its find
// bar (find_bar.h), fills it and opens `config.url` on `page_origin`, and the
// window is shown and focused as configured. Errors before creating anything
// if the configuration cannot be applied: sizes that are not positive and
// finite, a position that is not finite, an icon whose data does not match
// its size, or a page that is not a relative path. `before_load`, when
// given, runs with the window and its view after the configuration is
// applied and before the page loads. `before_show`, when given, runs once
// the page has started to load (the engine's helper processes are starting)
// and before the window shows: work there is off the page's path to its
// first request. Main thread only.
Result<GtkWindow*> CreateConfiguredWindow(
    GtkApplication* app, const WindowConfig& config, const WindowIcon& icon,
    std::string_view page_origin, const std::function<GtkWidget*()>& make_web_view,
    const std::function<void(GtkWindow*, WebKitWebView*)>& before_load = nullptr,
    const std::function<void(GtkWindow*, WebKitWebView*)>& before_show = nullptr);

// The web view of a window made by CreateConfiguredWindow(), or null.
WebKitWebView* WebViewOf(GtkWindow* window);

}  // namespace av::gtk
