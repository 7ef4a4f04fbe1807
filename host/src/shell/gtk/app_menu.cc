/*
 * Turns the command table into actions, accelerators and a menu bar on the application, and runs
 * the row behind an action when it is activated. InstallAppMenu() has to come first: it stores the
 * context and the browser opener on the application object, where ShowAboutDialog() and
 * OpenWebsite() look them up, because a row's run function receives only the application. An
 * activation passes through RunRow(), which asks the hand-off budget before it runs a row that
 * hands off.
 */
#include "shell/gtk/app_menu.h"

#include <string>
#include <utility>

#include "product_facts.h"
#include "shell/gtk/configured_window.h"
#include "shell/gtk/hand_off_limit.h"

namespace av::gtk {
namespace {

// The website's front page.
std::string WebsiteFrontPage() { return std::string(product::kWebsite) + "/"; }
constexpr const char* kOpenerKey = "av-browser-opener";
constexpr const char* kContextKey = "av-context";

// Each action carries its row; GTK passes the application as user data.
void RunRow(GSimpleAction* action, GVariant*, gpointer app) noexcept {
  const auto* row = static_cast<const AppAction*>(g_object_get_data(G_OBJECT(action), "av-row"));
  if (row->hands_off && !AllowHandOff(DetailedName(*row).c_str())) {
    return;
  }
  row->run(GTK_APPLICATION(app));
}

void AddActions(GtkApplication* app, std::span<const AppAction> actions) {
  for (const AppAction& row : actions) {
    GSimpleAction* action = g_simple_action_new(row.name, nullptr);
    // The action keeps the address of the table row, not a copy, so `actions` must refer to
    // storage that outlives the application, as the table of AppActions() does.
    g_object_set_data(G_OBJECT(action), "av-row", const_cast<AppAction*>(&row));
    g_signal_connect(action, "activate", G_CALLBACK(RunRow), app);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    g_object_unref(action);
    gtk_application_set_accels_for_action(app, DetailedName(row).c_str(), row.keys);
  }
}

GMenu* Submenu(GMenu* bar, const char* label) {
  GMenu* menu = g_menu_new();
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu));
  g_object_unref(menu);  // the bar holds it
  return menu;
}

GMenu* Section(GMenu* menu) {
  GMenu* section = g_menu_new();
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
  g_object_unref(section);
  return section;
}

}  // namespace

GMenu* BuildMenuBar(std::span<const AppAction> actions) {
  GMenu* bar = g_menu_new();
  for (const Menu menu : {Menu::kFile, Menu::kEdit, Menu::kView, Menu::kHelp}) {
    GMenu* submenu = nullptr;
    GMenu* section = nullptr;
    int section_number = 0;
    for (const AppAction& row : actions) {
      if (row.menu != menu) {
        continue;
      }
      // Created on the first matching row, so a menu without rows puts no empty submenu in the
      // bar.
      if (submenu == nullptr) {
        submenu = Submenu(bar, MenuTitle(menu));
      }
      // A number is compared only with that of the previous row in this menu. Rows numbered 0, 1,
      // 0 therefore give three sections: the last row does not join the first.
      if (section == nullptr || row.section != section_number) {
        section = Section(submenu);
        section_number = row.section;
      }
      g_menu_append(section, row.label, DetailedName(row).c_str());
    }
  }
  return bar;
}

void ShowAboutDialog(GtkApplication* app) noexcept {
  const auto* context =
      static_cast<const AppContext*>(g_object_get_data(G_OBJECT(app), kContextKey));
  if (context == nullptr) {
    return;
  }
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context->package.name.c_str());
  gtk_about_dialog_set_version(about, context->package.version_text.c_str());
  gtk_about_dialog_set_comments(about, context->package.description.c_str());
  const char* authors[] = {context->package.authors.c_str(), nullptr};
  gtk_about_dialog_set_authors(about, authors);
  gtk_about_dialog_set_website(about, WebsiteFrontPage().c_str());
  if (Result<GdkPixbuf*> logo = IconPixbuf(context->icon); logo.ok()) {
    gtk_about_dialog_set_logo(about, logo.value());
    g_object_unref(logo.value());
  }
  // Without an active window the dialog stands alone and isn't modal.
  if (GtkWindow* parent = gtk_application_get_active_window(app)) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

void OpenWebsite(GtkApplication* app) noexcept {
  const auto* open =
      static_cast<const BrowserOpener*>(g_object_get_data(G_OBJECT(app), kOpenerKey));
  // Calling an empty std::function throws, and an exception leaving this noexcept function would
  // end the process.
  if (open != nullptr && *open) {
    (*open)(WebsiteFrontPage());
  }
}

void InstallAppMenu(GtkApplication* app, const AppContext& context, BrowserOpener open_in_browser) {
  g_object_set_data(G_OBJECT(app), kContextKey, const_cast<AppContext*>(&context));
  // The application owns this opener and deletes it when the data is replaced or the application
  // is finalized; the context above is only borrowed.
  g_object_set_data_full(G_OBJECT(app), kOpenerKey, new BrowserOpener(std::move(open_in_browser)),
                         [](gpointer opener) { delete static_cast<BrowserOpener*>(opener); });
  AddActions(app, AppActions());
  GMenu* bar = BuildMenuBar(AppActions());
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

}  // namespace av::gtk
