// The context menu and the download guard in a real window of a fixture
// host, under Xvfb: each target of the fixture page is right-clicked with the
// real pointer (xdotool), and the test reads the menu the "context-menu"
// signal carries once the host's handler has run.
#include "shell/gtk/context_menu.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "compiled_context.h"
#include "core/startup.h"
#include "shell/gtk/configured_window.h"
#include "shell/gtk/download_guard.h"

namespace av {
namespace {

using Labels = std::vector<std::string>;

struct Target {
  const char* name;
  int x;  // in the page, CSS pixels (assets/plain.css)
  int y;
};

// In the order they are clicked: the selection must still be there first.
constexpr Target kTargets[] = {
    {"selected text", 60, 175}, {"outside link", 60, 235}, {"inside link", 60, 295},
    {"nowhere", 600, 500},      {"text field", 60, 115},
};

struct MenuSession {
  int stage = 0;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  int emissions = 0;
  int clicked = 0;
  std::map<std::string, std::vector<WebKitContextMenuAction>> webkit_defaults;
  std::map<std::string, Labels> shown;
  std::vector<std::string> download_outcomes;
  std::string destination_dir;
  std::string engine_source;  // a file: URI the engine is asked to download
};

Labels LabelsOf(WebKitContextMenu* menu) {
  Labels labels;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (webkit_context_menu_item_is_separator(item)) {
      labels.emplace_back("-");
      continue;
    }
    // The item's GtkAction is the one place its label can be read back.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* action = webkit_context_menu_item_get_action(item);
    labels.emplace_back(action != nullptr ? gtk_action_get_label(action) : "?");
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  return labels;
}

// Runs before every handler: WebKit's own menu, as it would have been shown.
gboolean CountEmission(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  auto* session = static_cast<MenuSession*>(data);
  if (count >= 2 && session->emissions < static_cast<int>(std::size(kTargets))) {
    auto* menu = WEBKIT_CONTEXT_MENU(g_value_get_object(&values[1]));
    auto& actions = session->webkit_defaults[kTargets[session->emissions].name];
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
      actions.push_back(
          webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(node->data)));
    }
  }
  ++session->emissions;
  return TRUE;
}

// Connected after the host's handler: runs only when the host lets a menu
// open, and keeps it from opening so that no popup grabs the pointer.
gboolean RecordShown(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                     gpointer data) {
  auto* session = static_cast<MenuSession*>(data);
  session->shown[kTargets[session->emissions - 1].name] = LabelsOf(menu);
  return TRUE;
}

void RightClick(MenuSession& session, const Target& target) {
  GtkWidget* toplevel = GTK_WIDGET(session.window);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(session.view), toplevel, target.x, target.y, &x, &y);
  int origin_x = 0;
  int origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &origin_x, &origin_y);
  const std::string sx = std::to_string(origin_x + x);
  const std::string sy = std::to_string(origin_y + y);
  const char* argv[] = {"xdotool",  "mousemove", "--sync", sx.c_str(),
                        sy.c_str(), "click",     "3",      nullptr};
  g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                nullptr, nullptr);
}

void OnDownloadFailed(WebKitDownload*, GError* error, gpointer data) {
  static_cast<MenuSession*>(data)->download_outcomes.push_back(
      g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)
          ? "cancelled"
          : std::string("failed: ") + error->message);
}

void OnDownloadFinished(WebKitDownload* download, gpointer data) {
  const char* destination = webkit_download_get_destination(download);
  // "finished" follows "failed" too; only a download that has not failed counts here.
  auto* session = static_cast<MenuSession*>(data);
  if (destination != nullptr && session->download_outcomes.size() == 1) {
    session->download_outcomes.push_back(std::string("finished ") + destination);
  }
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* session = static_cast<MenuSession*>(data);
  gchar* path = g_build_filename(session->destination_dir.c_str(), suggested, nullptr);
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  g_free(path);
  return TRUE;
}

void WatchDownload(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "failed", G_CALLBACK(OnDownloadFailed), data);
  g_signal_connect(download, "finished", G_CALLBACK(OnDownloadFinished), data);
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), data);
}

GtkWindow* ReadyWindow() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    WebKitWebView* view = gtk::WebViewOf(GTK_WINDOW(item->data));
    const char* title = view != nullptr ? webkit_web_view_get_title(view) : nullptr;
    if (title != nullptr && g_str_has_prefix(title, "ready ")) {
      found = GTK_WINDOW(item->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

// Stages: find the page and select the words; right-click each target once
// the previous click reached the signal; let the page start a download, then
// ask the engine for one directly; close the window once both ended.
gboolean Step(gpointer data) {
  auto* session = static_cast<MenuSession*>(data);
  constexpr int kClicks = static_cast<int>(std::size(kTargets));
  if (session->stage == 0) {
    session->window = ReadyWindow();
    if (session->window == nullptr) {
      return G_SOURCE_CONTINUE;
    }
    session->view = gtk::WebViewOf(session->window);
    g_signal_connect(session->view, "context-menu", G_CALLBACK(RecordShown), session);
    g_signal_add_emission_hook(g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW), 0,
                               CountEmission, session, nullptr);
    g_signal_connect(webkit_web_view_get_context(session->view), "download-started",
                     G_CALLBACK(WatchDownload), session);
    webkit_web_view_evaluate_javascript(
        session->view, "getSelection().selectAllChildren(document.getElementById('chosen'))", -1,
        nullptr, nullptr, nullptr, nullptr, nullptr);
    session->stage = 1;
    return G_SOURCE_CONTINUE;
  }
  if (session->stage == 1) {
    if (session->clicked > session->emissions) {
      return G_SOURCE_CONTINUE;  // the last click has not reached the signal yet
    }
    if (session->clicked < kClicks) {
      RightClick(*session, kTargets[session->clicked++]);
      return G_SOURCE_CONTINUE;
    }
    webkit_web_view_evaluate_javascript(session->view, "document.getElementById('save').click()",
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    session->stage = 2;
    return G_SOURCE_CONTINUE;
  }
  if (session->stage == 2) {
    if (session->download_outcomes.empty()) {
      return G_SOURCE_CONTINUE;
    }
    g_object_unref(webkit_web_view_download_uri(session->view, session->engine_source.c_str()));
    session->stage = 3;
    return G_SOURCE_CONTINUE;
  }
  if (session->download_outcomes.size() < 2) {
    return G_SOURCE_CONTINUE;
  }
  gtk_window_close(session->window);
  return G_SOURCE_REMOVE;
}

AppContext FixtureContext() {
  AppContext context = BuildAppContext();
  context.config.identifier = "dev.arinvesk.portfolio.context-menu-test";
  return context;
}

TEST(ContextMenuTest, HoldsExactlyTheDesktopEntriesAndTheEngineDownloadsNothing) {
  MenuSession session;
  char folder[] = "/tmp/context-menu-test-XXXXXX";
  ASSERT_NE(g_mkdtemp(folder), nullptr);
  session.destination_dir = folder;
  const std::string source_dir = std::string(folder) + "/source";
  const std::string source = source_dir + "/engine.txt";
  g_mkdir(source_dir.c_str(), 0700);
  ASSERT_TRUE(g_file_set_contents(source.c_str(), "engine download", -1, nullptr));
  gchar* source_uri = g_filename_to_uri(source.c_str(), nullptr, nullptr);
  session.engine_source = source_uri;
  g_free(source_uri);
  g_timeout_add(100, Step, &session);
  const std::unique_ptr<Shell> shell = CreateShell();
  EXPECT_EQ(RunHost(*shell, FixtureContext, "/bin/true"), 0);

  const std::map<std::string, Labels> expected = {
      {"selected text", {"Copy"}},
      {"outside link", {"Open Link in Browser", "Copy Link Address"}},
      {"text field", {"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Select All"}},
  };
  EXPECT_EQ(session.shown, expected);  // nothing for the inside link or the empty page
  ASSERT_EQ(session.emissions, static_cast<int>(std::size(kTargets)));
  // WebKit offered its browser entries there, and none of them survived.
  const auto& link_defaults = session.webkit_defaults["outside link"];
  EXPECT_NE(std::find(link_defaults.begin(), link_defaults.end(),
                      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW),
            link_defaults.end());
  const auto& page_defaults = session.webkit_defaults["nowhere"];
  EXPECT_FALSE(page_defaults.empty());

  // The host downloads over its own transfers; the engine saves nothing,
  // whoever asks it.
  EXPECT_EQ(session.download_outcomes, (std::vector<std::string>{"cancelled", "cancelled"}));
  const std::string saved = std::string(folder) + "/engine.txt";
  EXPECT_FALSE(g_file_test(saved.c_str(), G_FILE_TEST_EXISTS));
  g_remove(source.c_str());
  g_rmdir(source_dir.c_str());
  g_rmdir(folder);
}

TEST(ContextMenuEntriesTest, GroupsEntriesByWhatIsUnderThePointer) {
  using enum gtk::MenuEntry;
  using Entries = std::vector<gtk::MenuEntry>;
  EXPECT_EQ(gtk::ContextMenuEntries({}), Entries{});
  EXPECT_EQ(gtk::ContextMenuEntries({.on_selection = true}), Entries{kCopy});
  EXPECT_EQ(gtk::ContextMenuEntries({.on_selection = true, .outside_link = true}),
            (Entries{kOpenLinkInBrowser, kCopyLinkAddress, kSeparator, kCopy}));
  EXPECT_EQ(gtk::ContextMenuEntries({.editable = true, .on_selection = true}),
            (Entries{kUndo, kRedo, kSeparator, kCut, kCopy, kPaste, kSeparator, kSelectAll}));
}

}  // namespace
}  // namespace av
