#include "shell/gtk/app_menu.h"

#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include "core/window_state.h"
#include "shell/gtk/close_settle.h"
#include "shell/gtk/configured_window.h"
#include "shell/gtk/hand_off_limit.h"

namespace av::gtk {
namespace {

// The callbacks are noexcept: GTK cannot unwind, so the only exception that
// could arise here (memory exhausted) ends the process at once.

constexpr const char* kWebsite = "https://arinvesk.dev/";
constexpr const char* kOpenerKey = "av-browser-opener";

GtkWindow* ActiveWindow(gpointer app) {
  return gtk_application_get_active_window(GTK_APPLICATION(app));
}

void ShowAbout(GSimpleAction*, GVariant*, gpointer data) noexcept {
  auto* app = static_cast<GtkApplication*>(data);
  const auto* context =
      static_cast<const AppContext*>(g_object_get_data(G_OBJECT(app), "av-context"));
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context->package.name.c_str());
  gtk_about_dialog_set_version(about, context->package.version_text.c_str());
  gtk_about_dialog_set_comments(about, context->package.description.c_str());
  const char* authors[] = {context->package.authors.c_str(), nullptr};
  gtk_about_dialog_set_authors(about, authors);
  gtk_about_dialog_set_website(about, kWebsite);
  if (Result<GdkPixbuf*> logo = IconPixbuf(context->icon); logo.ok()) {
    gtk_about_dialog_set_logo(about, logo.value());
    g_object_unref(logo.value());
  }
  if (GtkWindow* parent = ActiveWindow(app)) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

void Quit(GSimpleAction*, GVariant*, gpointer app) noexcept {
  // Through each window's close, so that every page settles first.
  CloseAllWindows(GTK_APPLICATION(app));
}

void CloseWindow(GSimpleAction*, GVariant*, gpointer app) noexcept {
  // A close request, as the title bar's button makes it.
  if (GtkWindow* window = ActiveWindow(app)) {
    gtk_window_close(window);
  }
}

// The Edit menu, one row per action: "app.<name>" runs the web view's
// editing `command` in the active window. Rows of one `section` are grouped
// between separators.
struct EditingAction {
  const char* name;
  const char* command;
  const char* label;
  const char* keys[3];
  int section;
};

constexpr EditingAction kEditingActions[] = {
    {"undo", WEBKIT_EDITING_COMMAND_UNDO, "_Undo", {"<Control>z", nullptr}, 0},
    {"redo", WEBKIT_EDITING_COMMAND_REDO, "_Redo", {"<Control><Shift>z", "<Control>y", nullptr}, 0},
    {"cut", WEBKIT_EDITING_COMMAND_CUT, "Cu_t", {"<Control>x", nullptr}, 1},
    {"copy", WEBKIT_EDITING_COMMAND_COPY, "_Copy", {"<Control>c", nullptr}, 1},
    {"paste", WEBKIT_EDITING_COMMAND_PASTE, "_Paste", {"<Control>v", nullptr}, 1},
    {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL, "Select _All", {"<Control>a", nullptr}, 2},
};

void RunEditingAction(GSimpleAction* /*action*/, GVariant*, gpointer row) noexcept {
  const auto* editing = static_cast<const EditingAction*>(row);
  GApplication* app = g_application_get_default();
  if (app == nullptr) {
    return;
  }
  if (WebKitWebView* view = WebViewOf(ActiveWindow(app))) {
    webkit_web_view_execute_editing_command(view, editing->command);
  }
}

void AddEditingActions(GtkApplication* app) {
  for (const EditingAction& editing : kEditingActions) {
    GSimpleAction* action = g_simple_action_new(editing.name, nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(RunEditingAction),
                     const_cast<EditingAction*>(&editing));
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    g_object_unref(action);
    const std::string detailed = std::string("app.") + editing.name;
    gtk_application_set_accels_for_action(app, detailed.c_str(), editing.keys);
  }
}

void ToggleFullscreen(GSimpleAction*, GVariant*, gpointer app) noexcept {
  GtkWindow* window = ActiveWindow(app);
  if (window == nullptr) {
    return;
  }
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const bool fullscreen =
      surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (fullscreen) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void SetZoom(gpointer app, double (*next)(double)) {
  if (WebKitWebView* view = WebViewOf(ActiveWindow(app))) {
    webkit_web_view_set_zoom_level(view, next(webkit_web_view_get_zoom_level(view)));
  }
}

void ZoomInAction(GSimpleAction*, GVariant*, gpointer app) noexcept { SetZoom(app, ZoomIn); }
void ZoomOutAction(GSimpleAction*, GVariant*, gpointer app) noexcept { SetZoom(app, ZoomOut); }
void ActualSize(GSimpleAction*, GVariant*, gpointer app) noexcept {
  SetZoom(app, [](double) { return 1.0; });
}

// The page's history, as a browser's Back and Forward step through it.
void Back(GSimpleAction*, GVariant*, gpointer app) noexcept {
  if (WebKitWebView* view = WebViewOf(ActiveWindow(app))) {
    webkit_web_view_go_back(view);
  }
}
void Forward(GSimpleAction*, GVariant*, gpointer app) noexcept {
  if (WebKitWebView* view = WebViewOf(ActiveWindow(app))) {
    webkit_web_view_go_forward(view);
  }
}

void OpenWebsite(GSimpleAction*, GVariant*, gpointer app) noexcept {
  const auto* open =
      static_cast<const BrowserOpener*>(g_object_get_data(G_OBJECT(app), kOpenerKey));
  // Any program on the session bus can activate this action.
  if (open != nullptr && *open && AllowHandOff("app.website")) {
    (*open)(kWebsite);
  }
}

constexpr GActionEntry kActions[] = {
    {"about", ShowAbout, nullptr, nullptr, nullptr, {}},
    {"quit", Quit, nullptr, nullptr, nullptr, {}},
    {"close", CloseWindow, nullptr, nullptr, nullptr, {}},
    {"zoom-in", ZoomInAction, nullptr, nullptr, nullptr, {}},
    {"zoom-out", ZoomOutAction, nullptr, nullptr, nullptr, {}},
    {"zoom-reset", ActualSize, nullptr, nullptr, nullptr, {}},
    {"fullscreen", ToggleFullscreen, nullptr, nullptr, nullptr, {}},
    {"back", Back, nullptr, nullptr, nullptr, {}},
    {"forward", Forward, nullptr, nullptr, nullptr, {}},
    {"website", OpenWebsite, nullptr, nullptr, nullptr, {}},
};

struct Accelerator {
  const char* action;
  const char* keys[4];
};

constexpr Accelerator kAccelerators[] = {
    {"app.quit", {"<Control>q", nullptr}},
    {"app.close", {"<Control>w", nullptr}},
    {"app.zoom-in", {"<Control>plus", "<Control>equal", "<Control>KP_Add", nullptr}},
    {"app.zoom-out", {"<Control>minus", "<Control>KP_Subtract", nullptr}},
    {"app.zoom-reset", {"<Control>0", "<Control>KP_0", nullptr}},
    {"app.fullscreen", {"F11", nullptr}},
    {"app.back", {"<Alt>Left", "Back", nullptr}},
    {"app.forward", {"<Alt>Right", "Forward", nullptr}},
};

void Append(GMenu* menu, const char* label, const char* action) {
  g_menu_append(menu, label, action);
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

// The menu bar as GNOME's guidelines lay it out: File, Edit, View, Help.
GMenu* BuildMenuBar() {
  GMenu* bar = g_menu_new();

  GMenu* file = Submenu(bar, "_File");
  Append(file, "_Close Window", "app.close");
  Append(file, "_Quit", "app.quit");

  GMenu* edit = Submenu(bar, "_Edit");
  GMenu* section = nullptr;
  int section_number = -1;
  for (const EditingAction& editing : kEditingActions) {
    if (section == nullptr || editing.section != section_number) {
      section = Section(edit);
      section_number = editing.section;
    }
    Append(section, editing.label, (std::string("app.") + editing.name).c_str());
  }

  GMenu* view = Submenu(bar, "_View");
  GMenu* zoom = Section(view);
  Append(zoom, "Zoom _In", "app.zoom-in");
  Append(zoom, "Zoom _Out", "app.zoom-out");
  Append(zoom, "_Actual Size", "app.zoom-reset");
  Append(Section(view), "_Full Screen", "app.fullscreen");

  GMenu* help = Submenu(bar, "_Help");
  Append(help, "_Website", "app.website");
  Append(help, "_About", "app.about");
  return bar;
}

}  // namespace

void InstallAppMenu(GtkApplication* app, const AppContext& context, BrowserOpener open_in_browser) {
  g_object_set_data(G_OBJECT(app), "av-context", const_cast<AppContext*>(&context));
  g_object_set_data_full(G_OBJECT(app), kOpenerKey, new BrowserOpener(std::move(open_in_browser)),
                         [](gpointer opener) { delete static_cast<BrowserOpener*>(opener); });
  g_action_map_add_action_entries(G_ACTION_MAP(app), kActions, G_N_ELEMENTS(kActions), app);
  AddEditingActions(app);
  for (const Accelerator& accelerator : kAccelerators) {
    gtk_application_set_accels_for_action(app, accelerator.action, accelerator.keys);
  }
  GMenu* bar = BuildMenuBar();
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

}  // namespace av::gtk
