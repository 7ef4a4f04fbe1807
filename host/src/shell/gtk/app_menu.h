// The application's menu bar, laid out as GNOME's guidelines have it: File
// (Close Window, Quit), Edit (the editing actions), View (zoom 50 % to 200 %,
// Full Screen) and Help (Website, About); and the keys without an entry:
// Alt+Left / Alt+Right (and the Back / Forward keys) step through the page's
// history.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

#include "core/app_context.h"

namespace av::gtk {

// Opens an address the user chose in the default browser.
using BrowserOpener = std::function<void(std::string_view url)>;

// Installs the menu bar, its actions and their keyboard accelerators on
// `app`. Edit, View and history entries act on the web view of the active
// window; Help > Website goes through `open_in_browser`, the same hand-off
// as every other outside address. `context` must outlive `app`. Call from
// the application's "startup" signal.
void InstallAppMenu(GtkApplication* app, const AppContext& context, BrowserOpener open_in_browser);

}  // namespace av::gtk
