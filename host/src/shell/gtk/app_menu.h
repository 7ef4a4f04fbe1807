// The application's menu bar, laid out as GNOME's guidelines have it: File
// (Close Window, Quit), Edit (the editing actions), View (zoom 50 % to 200 %,
// Full Screen) and Help (Website, About); and the keys without an entry:
// Alt+Left / Alt+Right (and the Back / Forward keys) step through the page's
// history.
#pragma once

#include <gtk/gtk.h>

#include "shell/shell.h"

namespace av::gtk {

// Installs the menu bar, its actions and their keyboard accelerators on
// `app`. Edit, View and history entries act on the web view of the active
// window. `context`
// must outlive `app`. Call from the application's "startup" signal.
void InstallAppMenu(GtkApplication* app, const AppContext& context) noexcept;

}  // namespace av::gtk
