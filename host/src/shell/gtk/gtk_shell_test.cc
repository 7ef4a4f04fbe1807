// The GTK backend against real GTK and WebKitGTK; run under Xvfb.
#include "shell/gtk/gtk_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_context.h"
#include "core/startup.h"
#include "shell/gtk/configured_window.h"

namespace av {
namespace {

constexpr const char* kLauncher = "/bin/true";

// Starts from the compiled-in context and replaces only the identifier and the windows. The
// separate identifier keeps a running application from being taken as the primary instance, which
// would make the test's launch hand over and end.
AppContext FixtureContext(std::vector<WindowConfig> windows) {
  AppContext context = BuildAppContext();
  context.config.identifier = "dev.arinvesk.portfolio.shell-test";
  context.config.windows = std::move(windows);
  return context;
}

WindowConfig Window(const char* label, const char* title, bool create) {
  WindowConfig window;
  window.label = label;
  window.title = title;
  window.create = create;
  return window;
}

// What the test saw while driving the window through its page and menu.
struct Session {
  // 0 waits for the ready page, 1 for the copied text, 2 for the About dialog.
  int stage = 0;
  GtkWindow* window = nullptr;
  std::vector<std::string> window_titles;
  std::string page_title;
  std::string page_uri;
  std::vector<std::string> menu_labels;
  std::string clipboard;
  std::string about_name;
  std::string about_version;
};

// The windows are gathered before the caller acts on them, so destroying one does not disturb the
// walk over GTK's list. Only the list is freed; the windows stay GTK's.
std::vector<GtkWindow*> ShownWindows() {
  std::vector<GtkWindow*> shown;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      shown.push_back(GTK_WINDOW(item->data));
    }
  }
  g_list_free(toplevels);
  return shown;
}

void Activate(const char* action) {
  g_action_group_activate_action(G_ACTION_GROUP(g_application_get_default()), action, nullptr);
}

// Labels keep the underscore that marks the mnemonic, as in "_File". An item without a label gives
// an empty string, so the positions still match the menu's.
std::vector<std::string> MenuBarLabels() {
  GMenuModel* bar = gtk_application_get_menubar(GTK_APPLICATION(g_application_get_default()));
  std::vector<std::string> labels;
  for (int i = 0; bar != nullptr && i < g_menu_model_get_n_items(bar); ++i) {
    gchar* label = nullptr;
    g_menu_model_get_item_attribute(bar, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
    labels.emplace_back(label != nullptr ? label : "");
    g_free(label);
  }
  return labels;
}

// One step per tick: wait for the page's module script to mark the page
// ready; select all and copy through the Edit actions; wait for the text on
// the clipboard; open About; read it; close the window as its close button
// would.
gboolean Step(gpointer data) {
  auto* session = static_cast<Session*>(data);
  switch (session->stage) {
    case 0:
      for (GtkWindow* window : ShownWindows()) {
        // Other toplevels, such as dialogs, must not count as configured windows.
        if (!GTK_IS_APPLICATION_WINDOW(window)) {
          continue;
        }
        session->window_titles.emplace_back(gtk_window_get_title(window));
        WebKitWebView* view = gtk::WebViewOf(window);
        const char* title = view != nullptr ? webkit_web_view_get_title(view) : nullptr;
        if (title != nullptr && g_str_has_prefix(title, "ready ")) {
          session->window = window;
          session->page_title = title;
          session->page_uri = webkit_web_view_get_uri(view);
        }
      }
      if (session->window == nullptr) {
        // The titles are gathered anew on each tick until the page is ready; without this the same
        // window would be listed once per tick.
        session->window_titles.clear();
        return G_SOURCE_CONTINUE;
      }
      session->menu_labels = MenuBarLabels();
      Activate("select-all");
      Activate("copy");
      session->stage = 1;
      return G_SOURCE_CONTINUE;
    case 1: {
      // This runs the main loop while it waits, but GLib does not dispatch a source again from
      // within its own callback, so Step() is not re-entered.
      gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
      session->clipboard = text != nullptr ? text : "";
      g_free(text);
      // The web process copies asynchronously, so the clipboard may still be empty or hold older
      // text; the stage then repeats on the next tick.
      if (session->clipboard.find("Plain page text") == std::string::npos) {
        return G_SOURCE_CONTINUE;
      }
      Activate("about");
      session->stage = 2;
      return G_SOURCE_CONTINUE;
    }
    default:
      for (GtkWindow* window : ShownWindows()) {
        if (!GTK_IS_ABOUT_DIALOG(window)) {
          continue;
        }
        session->about_name = gtk_about_dialog_get_program_name(GTK_ABOUT_DIALOG(window));
        session->about_version = gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(window));
        // The dialog goes first, as the loop ends only when the last window is gone. The main
        // window is asked to close rather than destroyed, so it takes the same path as a click on
        // its close button.
        gtk_widget_destroy(GTK_WIDGET(window));
        gtk_window_close(session->window);
        return G_SOURCE_REMOVE;
      }
      return G_SOURCE_CONTINUE;
  }
}

TEST(GtkShellTest, ServesTheFlaggedWindowWithItsMenuAndEndsWithZeroWhenClosed) {
  Session session;
  // Added before the loop exists; it first fires once Run() iterates the default main context.
  // Step() writes into this local, which stays valid because RunHost() returns only after the loop
  // has ended.
  g_timeout_add(50, Step, &session);
  const std::unique_ptr<Shell> shell = CreateShell();
  const int status = RunHost(
      *shell,
      [] {
        return FixtureContext({Window("hidden", "Not created", false),
                               Window("main", "Arin Vesk \u2014 Portfolio", true)});
      },
      kLauncher);

  EXPECT_EQ(status, 0);
  // Only the window whose creation flag is set exists.
  EXPECT_EQ(session.window_titles, std::vector<std::string>{"Arin Vesk \u2014 Portfolio"});
  // The module script loaded from our own origin, which is a secure context.
  EXPECT_EQ(session.page_title, "ready app://localhost true");
  EXPECT_EQ(session.page_uri, "app://localhost/index.html");
  EXPECT_EQ(session.menu_labels, (std::vector<std::string>{"_File", "_Edit", "_View", "_Help"}));
  EXPECT_NE(session.clipboard.find("Plain page text"), std::string::npos);
  EXPECT_EQ(session.about_name, "Arin Vesk Portfolio");
  EXPECT_EQ(session.about_version, "1.0.0");
}

TEST(GtkShellDeathTest, AWindowThatCannotBeCreatedIsFatal) {
  // The child starts the test binary afresh instead of going on from a fork, which matters with
  // libraries that start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    double width;
    std::size_t icon_bytes;
    const char* diagnostic;
  };
  // Static, so the bytes outlive the lambda whose context is given them.
  static const std::uint8_t kShortIcon[3] = {};
  // Each case breaks one thing: width 0 keeps the full icon, and the 3-byte icon comes with a
  // valid width of 1280. The prefix of both messages is added in OnActivate(), which quits the
  // application so that Run() can return the error.
  const Case cases[] = {
      {"zero width", 0, 4096, "Failed to setup app: window 'main' has an invalid size"},
      {"icon too short", 1280, 3, "Failed to setup app: window icon holds 3 bytes, expected 4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          const std::unique_ptr<Shell> shell = CreateShell();
          RunHost(
              *shell,
              [&] {
                WindowConfig window = Window("main", "Broken", true);
                window.width = c.width;
                AppContext context = FixtureContext({window});
                // The icon is replaced only if the case names another size: 4096 matches the
                // compiled-in icon and leaves it, 3 does not.
                if (c.icon_bytes != context.icon.rgba.size()) context.icon.rgba = kShortIcon;
                return context;
              },
              kLauncher);
        },
        c.diagnostic);
  }
}

TEST(GtkShellDeathTest, NoDisplayMeansTheApplicationCannotBeBuilt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The variables are unset inside the death statement, so only the child loses its display and
  // later tests keep theirs. With DISPLAY gone, Run() puts "unset" in its message; the parentheses
  // are escaped because the expected text is a regular expression.
  EXPECT_DEATH(
      {
        g_unsetenv("DISPLAY");
        g_unsetenv("WAYLAND_DISPLAY");
        const std::unique_ptr<Shell> shell = CreateShell();
        RunHost(
            *shell, [] { return FixtureContext({Window("main", "No display", true)}); }, kLauncher);
      },
      "error while running the application: GTK cannot be initialised: no display could be "
      "opened \\(DISPLAY=unset\\)");
}

}  // namespace
}  // namespace av
