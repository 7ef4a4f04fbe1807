// Help > Keyboard Shortcuts: a GtkShortcutsWindow that lists every key the
// application handles, built from the command table (app_actions.h) and the
// find bar's own keys (find_bar.h).
#pragma once

#include <gtk/gtk.h>

#include <span>

#include "shell/gtk/app_actions.h"

namespace av::gtk {

// A new shortcuts window with one group per menu (in table order) holding
// each row of `actions` that has keys, titled with its plain label, then a
// group for the keys of the find bar. Not shown; the caller owns it like any
// top-level window. Main thread only.
GtkWindow* CreateShortcutsWindow(std::span<const AppAction> actions);

// Shows the application's shortcuts window over its active window, creating
// it on first use.
void ShowShortcutsWindow(GtkApplication* app) noexcept;

}  // namespace av::gtk
