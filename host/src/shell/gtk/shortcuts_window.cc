/*
 * Builds a tree of window, section, groups and shortcuts from the command table and the find bar's
 * keys, and keeps at most one such window per application. The application object holds a plain
 * pointer to the open window, cleared when that window is destroyed, so a repeated request raises
 * the same one. The children are created visible, since presenting the window shows only the
 * window itself.
 */
#include "shell/gtk/shortcuts_window.h"

#include <string>

#include "shell/gtk/find_bar.h"

namespace av::gtk {
namespace {

constexpr const char* kShortcutsKey = "av-shortcuts-window";

GtkWidget* Group(GtkWidget* section, const std::string& title) {
  GtkWidget* group = GTK_WIDGET(
      g_object_new(GTK_TYPE_SHORTCUTS_GROUP, "title", title.c_str(), "visible", TRUE, nullptr));
  gtk_container_add(GTK_CONTAINER(section), group);
  return group;
}

void Shortcut(GtkWidget* group, const std::string& accelerator, const std::string& title) {
  GtkWidget* shortcut =
      GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "accelerator", accelerator.c_str(),
                              "title", title.c_str(), "visible", TRUE, nullptr));
  gtk_container_add(GTK_CONTAINER(group), shortcut);
}

// Joins the row's null-terminated key list with spaces, the form in which a GtkShortcutsShortcut
// takes alternative keys: "F1" and "F2" give "F1 F2".
std::string Accelerators(const AppAction& row) {
  std::string joined;
  for (const char* const* key = row.keys; *key != nullptr; ++key) {
    if (!joined.empty()) {
      joined += ' ';
    }
    joined += *key;
  }
  return joined;
}

}  // namespace

GtkWindow* CreateShortcutsWindow(std::span<const AppAction> actions) {
  GtkWidget* window =
      GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_WINDOW, "title", "Keyboard Shortcuts", nullptr));
  GtkWidget* section = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SECTION, "section-name",
                                               "shortcuts", "visible", TRUE, nullptr));
  gtk_container_add(GTK_CONTAINER(window), section);
  // One group per menu, in the order the menus first appear in the table.
  for (std::size_t first = 0; first < actions.size(); ++first) {
    const Menu menu = actions[first].menu;
    bool seen = false;
    for (std::size_t earlier = 0; earlier < first; ++earlier) {
      seen = seen || actions[earlier].menu == menu;
    }
    // With rows of menus A, B, A the third row is skipped here: the pass for the first row already
    // took it into A's group.
    if (seen) {
      continue;
    }
    // Made at the first row that has keys, so that a menu without any leaves no empty heading.
    GtkWidget* group = nullptr;
    for (const AppAction& row : actions.subspan(first)) {
      if (row.menu != menu || row.keys[0] == nullptr) {
        continue;
      }
      if (group == nullptr) {
        group = Group(section, PlainLabel(MenuTitle(menu)));
      }
      Shortcut(group, Accelerators(row), PlainLabel(row.label));
    }
  }
  GtkWidget* find_bar = Group(section, "Find Bar");
  for (const FindBarKey& key : FindBarKeys()) {
    Shortcut(find_bar, key.keys, key.title);
  }
  return GTK_WINDOW(window);
}

void ShowShortcutsWindow(GtkApplication* app) noexcept {
  auto* window = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(app), kShortcutsKey));
  if (window == nullptr) {
    window = CreateShortcutsWindow(AppActions());
    // Forgotten once closed; the next request builds a new one.
    g_object_set_data(G_OBJECT(app), kShortcutsKey, window);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer application) noexcept {
                       g_object_set_data(G_OBJECT(application), kShortcutsKey, nullptr);
                     }),
                     app);
  }
  // A window cannot be its own parent, so the present parent stays when the shortcuts window is
  // itself the active one. With no active window, null clears the parent.
  if (GtkWindow* parent = gtk_application_get_active_window(app); parent != window) {
    gtk_window_set_transient_for(window, parent);
  }
  gtk_window_present(window);
}

}  // namespace av::gtk
