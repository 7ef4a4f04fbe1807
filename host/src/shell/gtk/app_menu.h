// The application's menu bar, laid out as GNOME's guidelines have it: File
// (Print, Close Window, Quit), Edit (the editing actions, Find), View (zoom
// 50 % to 200 %, Full Screen) and Help (Keyboard Shortcuts, Website, About);
// and the keys without an entry: Alt+Left / Alt+Right (and the Back /
// Forward keys) step through the page's history. All of it comes from the
// command table (app_actions.h).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <span>
#include <string_view>

#include "core/app_context.h"
#include "shell/gtk/app_actions.h"

namespace av::gtk {

// Opens an address the user chose in the default browser.
using BrowserOpener = std::function<void(std::string_view url)>;

// Installs the menu bar, its actions and their keyboard accelerators on
// `app`. Edit, View and history entries act on the web view of the active
// window; Help > Website goes through `open_in_browser`, the same hand-off
// as every other outside address. `context` must outlive `app`. Call from
// the application's "startup" signal.
void InstallAppMenu(GtkApplication* app, const AppContext& context, BrowserOpener open_in_browser);

// The menu bar of `actions`: one submenu per menu in Menu order, holding its
// rows in table order, a section for each run of rows with one section
// number. Rows of Menu::kNone are left out. The caller owns the reference.
GMenu* BuildMenuBar(std::span<const AppAction> actions);

// Help > About, over the active window of `app` (set up by InstallAppMenu).
void ShowAboutDialog(GtkApplication* app) noexcept;

// Help > Website, through the opener given to InstallAppMenu. Its row in the
// command table hands off, so an activation runs it only as often as
// AllowHandOff() lets it: any program on the session bus can activate it.
void OpenWebsite(GtkApplication* app) noexcept;

}  // namespace av::gtk
