/*
 * Defines the application's commands in one table, kActions, which ties each action's name to its
 * label, keys, menu and handler. A handler receives only the application and looks up the active
 * window or its page when it runs, so it acts on whichever window is active at that moment.
 * AppActions() hands the table out, while MenuTitle(), PlainLabel() and DetailedName() derive the
 * texts that go with an entry.
 */
#include "shell/gtk/app_actions.h"

#include <webkit2/webkit2.h>

#include <string_view>

#include "core/stored_geometry.h"
#include "shell/gtk/app_menu.h"
#include "shell/gtk/close_settle.h"
#include "shell/gtk/configured_window.h"
#include "shell/gtk/find_bar.h"
#include "shell/gtk/print_view.h"
#include "shell/gtk/shortcuts_window.h"

namespace av::gtk {
namespace {

// The handlers are noexcept: GTK cannot unwind, so the only exception that
// could arise here (memory exhausted) ends the process at once.

GtkWindow* ActiveWindow(GtkApplication* app) { return gtk_application_get_active_window(app); }

// Callers that use the view themselves test it for null first, as there may be no page to act on.
WebKitWebView* ActiveView(GtkApplication* app) { return WebViewOf(ActiveWindow(app)); }

// The Edit menu acts on what has the keyboard focus: a text field of the
// window itself (the find bar's entry) or else the page. Its keys are the
// application's accelerators, which GTK runs before the focused widget sees
// them, so a field of the window would otherwise never get Ctrl+V.
void Edit(GtkApplication* app, const char* page_command) {
  // There may be no active window, and gtk_window_get_focus() must not be given null, hence the
  // test on the next line.
  GtkWindow* window = ActiveWindow(app);
  GtkWidget* focus = window != nullptr ? gtk_window_get_focus(window) : nullptr;
  if (focus != nullptr && GTK_IS_EDITABLE(focus)) {
    GtkEditable* field = GTK_EDITABLE(focus);
    // A string_view compares the characters; comparing the pointers would depend on whether equal
    // literals share an address.
    const std::string_view command = page_command;
    if (command == WEBKIT_EDITING_COMMAND_CUT) {
      gtk_editable_cut_clipboard(field);
    } else if (command == WEBKIT_EDITING_COMMAND_COPY) {
      gtk_editable_copy_clipboard(field);
    } else if (command == WEBKIT_EDITING_COMMAND_PASTE) {
      gtk_editable_paste_clipboard(field);
    } else if (command == WEBKIT_EDITING_COMMAND_SELECT_ALL) {
      // An end of -1 means up to the end of the text.
      gtk_editable_select_region(field, 0, -1);
    }
    // GTK 3's entries have no undo history.
    return;
  }
  // Reached only when no editable field of the window has the focus. With a field focused, the
  // return above also stops undo and redo, so Ctrl+Z in the find bar cannot undo an edit in the
  // page behind it.
  if (WebKitWebView* view = WebViewOf(window)) {
    webkit_web_view_execute_editing_command(view, page_command);
  }
}

void ShowAbout(GtkApplication* app) noexcept { ShowAboutDialog(app); }

void Quit(GtkApplication* app) noexcept {
  // Through each window's close, so that every page settles first.
  CloseAllWindows(app);
}

void CloseWindow(GtkApplication* app) noexcept {
  // A close request, as the title bar's button makes it.
  if (GtkWindow* window = ActiveWindow(app)) {
    gtk_window_close(window);
  }
}

void Print(GtkApplication* app) noexcept {
  // Without a page the command does nothing; the zoom and history handlers below follow the same
  // rule.
  if (WebKitWebView* view = ActiveView(app)) {
    PrintWithDialog(view, ActiveWindow(app));
  }
}

// Asks GDK for the window's present state instead of keeping a flag, so the toggle stays right
// when the window manager has changed the state itself. A window not yet realized has no GdkWindow
// and counts as not full screen.
void ToggleFullscreen(GtkApplication* app) noexcept {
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

// `next` maps the current zoom level to the new one, so one function serves all three zoom
// actions: the reset passes a function that ignores its argument and returns 1.0. It is a plain
// function pointer, so a lambda given here must not capture anything.
void SetZoom(GtkApplication* app, double (*next)(double)) {
  if (WebKitWebView* view = ActiveView(app)) {
    webkit_web_view_set_zoom_level(view, next(webkit_web_view_get_zoom_level(view)));
  }
}

// The page's history, as a browser's Back and Forward step through it.
void Back(GtkApplication* app) noexcept {
  if (WebKitWebView* view = ActiveView(app)) {
    webkit_web_view_go_back(view);
  }
}
// The counterpart of Back, acting on the same active page.
void Forward(GtkApplication* app) noexcept {
  if (WebKitWebView* view = ActiveView(app)) {
    webkit_web_view_go_forward(view);
  }
}

// Each list of keys ends with nullptr, and an entry may have several keys or, like "website",
// none. An underscore in a label marks the letter that serves as its mnemonic. Back and Forward
// have keys but belong to Menu::kNone. The lambdas are noexcept like the named handlers, so an
// exception from Edit() or SetZoom(), which are not, still ends the process there and does not
// unwind into GTK.
constexpr AppAction kActions[] = {
    {"print", "_Print…", {"<Control>p", nullptr}, Menu::kFile, 0, Print},
    {"close", "_Close Window", {"<Control>w", nullptr}, Menu::kFile, 1, CloseWindow},
    {"quit", "_Quit", {"<Control>q", nullptr}, Menu::kFile, 1, Quit},

    {"undo",
     "_Undo",
     {"<Control>z", nullptr},
     Menu::kEdit,
     0,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_UNDO); }},
    {"redo",
     "_Redo",
     {"<Control><Shift>z", "<Control>y", nullptr},
     Menu::kEdit,
     0,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_REDO); }},
    {"cut",
     "Cu_t",
     {"<Control>x", nullptr},
     Menu::kEdit,
     1,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_CUT); }},
    {"copy",
     "_Copy",
     {"<Control>c", nullptr},
     Menu::kEdit,
     1,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_COPY); }},
    {"paste",
     "_Paste",
     {"<Control>v", nullptr},
     Menu::kEdit,
     1,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_PASTE); }},
    {"select-all",
     "Select _All",
     {"<Control>a", nullptr},
     Menu::kEdit,
     2,
     [](GtkApplication* app) noexcept { Edit(app, WEBKIT_EDITING_COMMAND_SELECT_ALL); }},
    {"find",
     "_Find…",
     {"<Control>f", nullptr},
     Menu::kEdit,
     3,
     [](GtkApplication* app) noexcept { OpenFindBar(ActiveView(app)); }},
    {"find-next",
     "Find _Next",
     {"<Control>g", nullptr},
     Menu::kEdit,
     3,
     [](GtkApplication* app) noexcept { FindNext(ActiveView(app)); }},
    {"find-previous",
     "Find Pre_vious",
     {"<Control><Shift>g", nullptr},
     Menu::kEdit,
     3,
     [](GtkApplication* app) noexcept { FindPrevious(ActiveView(app)); }},

    {"zoom-in",
     "Zoom _In",
     {"<Control>plus", "<Control>equal", "<Control>KP_Add", nullptr},
     Menu::kView,
     0,
     [](GtkApplication* app) noexcept { SetZoom(app, ZoomIn); }},
    {"zoom-out",
     "Zoom _Out",
     {"<Control>minus", "<Control>KP_Subtract", nullptr},
     Menu::kView,
     0,
     [](GtkApplication* app) noexcept { SetZoom(app, ZoomOut); }},
    {"zoom-reset",
     "_Actual Size",
     {"<Control>0", "<Control>KP_0", nullptr},
     Menu::kView,
     0,
     [](GtkApplication* app) noexcept { SetZoom(app, [](double) { return 1.0; }); }},
    {"fullscreen", "_Full Screen", {"F11", nullptr}, Menu::kView, 1, ToggleFullscreen},

    {"back", "Back", {"<Alt>Left", "Back", nullptr}, Menu::kNone, 0, Back},
    {"forward", "Forward", {"<Alt>Right", "Forward", nullptr}, Menu::kNone, 0, Forward},

    {"shortcuts",
     "_Keyboard Shortcuts",
     {"<Control>question", nullptr},
     Menu::kHelp,
     0,
     ShowShortcutsWindow},
    {"website", "_Website", {nullptr}, Menu::kHelp, 0, OpenWebsite, /*hands_off=*/true},
    {"about", "_About", {nullptr}, Menu::kHelp, 0, ShowAbout},
};

}  // namespace

// The span refers to a constant array with static storage, so callers may keep it, and pointers to
// its entries, for the life of the process.
std::span<const AppAction> AppActions() { return kActions; }

// Menu::kNone leaves the switch and gets "Navigation", the heading for Back and Forward. With no
// default case, a compiler that warns about unhandled enumerators can point out a menu added
// without a title; until it has one it would read "Navigation" too.
const char* MenuTitle(Menu menu) {
  switch (menu) {
    case Menu::kFile:
      return "_File";
    case Menu::kEdit:
      return "_Edit";
    case Menu::kView:
      return "_View";
    case Menu::kHelp:
      return "_Help";
    case Menu::kNone:
      break;
  }
  return "Navigation";
}

// Turns a menu label into plain text by dropping the mnemonic underscores and then a final
// ellipsis: "_Print…" becomes "Print" and "Find Pre_vious" becomes "Find Previous". Every
// underscore goes, so a label cannot show a literal one by doubling it. `label` must not be null.
std::string PlainLabel(const char* label) {
  std::string plain;
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c != '_') {
      plain += *c;
    }
  }
  constexpr std::string_view kEllipsis = "…";
  if (plain.ends_with(kEllipsis)) {
    // The ellipsis is one character but several bytes in UTF-8, so its size in bytes is cut off,
    // not a single char.
    plain.resize(plain.size() - kEllipsis.size());
  }
  return plain;
}

// GTK finds an application's actions under the "app." prefix, so "print" becomes "app.print". The
// table holds the bare name.
std::string DetailedName(const AppAction& action) { return std::string("app.") + action.name; }

}  // namespace av::gtk
