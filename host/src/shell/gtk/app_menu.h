// The standard application menu: an application menu named after the product
// (About, Quit), then File, Edit, View, Window and Help.
#pragma once

#include <gtk/gtk.h>

#include "shell/shell.h"

namespace av::gtk {

// Installs the menu bar, its actions and their keyboard accelerators on
// `app`. Edit entries act on the web view of the active window. `context`
// must outlive `app`. Call from the application's "startup" signal.
void InstallAppMenu(GtkApplication* app, const AppContext& context) noexcept;

}  // namespace av::gtk
