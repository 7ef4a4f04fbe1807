// The window's colours follow the page's theme: the page announces its
// background in <meta name="theme-color">, and the web view's own background
// (what shows before the page paints) and GTK's chrome (the menu bar) follow.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "product_facts.h"

namespace av::gtk {

// The page's dark palette: what a first start shows before the page has said
// anything.
inline constexpr const char* kDefaultPageBackground = product::kPageBackground;

// Paints `view`'s background, and the window behind it (what shows before
// the view's first frame), with `colour` ("#rrggbb"; anything else is
// ignored), and switches GTK to its dark or light variant to match, so that
// the menu bar and the page agree. Call once the view is in its window.
// Main thread only.
void ApplyPageBackground(WebKitWebView* view, const std::string& colour);

// Calls `changed` with the page's theme colour as "#rrggbb" each time the
// page sets or changes it, after applying it with ApplyPageBackground().
// Call before the view loads: the colour is read from the engine's
// theme-color and from the page origin's documents themselves (a watcher in
// a script world of its own), so it follows the page whether or not the
// view composites. The same colour may be reported twice.
void FollowPageTheme(WebKitWebView* view, std::function<void(const std::string&)> changed);

}  // namespace av::gtk
