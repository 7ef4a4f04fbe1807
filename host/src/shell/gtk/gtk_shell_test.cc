// The GTK backend against real GTK and WebKitGTK; run under Xvfb.
#include "shell/gtk/gtk_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
#include "shell/gtk/main_window.h"

namespace av {
namespace {

AppContext FixtureContext(std::vector<WindowConfig> windows) {
  Result<HostConfig> config = BuildHostConfig();
  Result<PackageMetadata> package = BuildPackageMetadata();
  EXPECT_TRUE(config.ok() && package.ok());
  HostConfig host = config.value();
  host.identifier = "dev.arinvesk.portfolio.shell-test";
  host.windows = std::move(windows);
  return AppContext{host, package.value(), PageBundle::Compiled(), CompiledWindowIcon()};
}

WindowConfig Window(const char* label, const char* title, bool create) {
  WindowConfig window;
  window.label = label;
  window.title = title;
  window.create = create;
  return window;
}

// What the test saw once the page in the window had run its module script.
struct Sighting {
  std::vector<std::string> window_titles;
  std::string page_title;
  std::string page_uri;
};

// Polls until a shown window's page has set its "ready" title, records what
// is on screen and closes that window as its close button would.
gboolean WatchForReadyPage(gpointer data) {
  auto* sighting = static_cast<Sighting*>(data);
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* ready = nullptr;
  std::vector<std::string> titles;
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (!GTK_IS_APPLICATION_WINDOW(window) || !gtk_widget_get_visible(GTK_WIDGET(window))) continue;
    titles.emplace_back(gtk_window_get_title(window));
    WebKitWebView* view = gtk::WebViewOf(window);
    const char* page_title = view != nullptr ? webkit_web_view_get_title(view) : nullptr;
    if (page_title != nullptr && g_str_has_prefix(page_title, "ready ")) {
      ready = window;
      sighting->page_title = page_title;
      sighting->page_uri = webkit_web_view_get_uri(view);
    }
  }
  g_list_free(toplevels);
  if (ready == nullptr) return G_SOURCE_CONTINUE;
  sighting->window_titles = titles;
  gtk_window_close(ready);
  return G_SOURCE_REMOVE;
}

TEST(GtkShellTest, CreatesOnlyFlaggedWindowsServesTheirPageAndEndsWithZeroWhenClosed) {
  Sighting sighting;
  g_timeout_add(50, WatchForReadyPage, &sighting);
  const std::unique_ptr<Shell> shell = CreateShell();
  const int status = RunHost(*shell, [] {
    return FixtureContext({Window("hidden", "Not created", false),
                           Window("main", "Arin Vesk \u2014 Portfolio", true)});
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(sighting.window_titles, std::vector<std::string>{"Arin Vesk \u2014 Portfolio"});
  // The module script loaded from our own origin, which is a secure context.
  EXPECT_EQ(sighting.page_title, "ready app://localhost true");
  EXPECT_EQ(sighting.page_uri, "app://localhost/index.html");
}

TEST(GtkShellDeathTest, AWindowThatCannotBeCreatedIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    double width;
    std::size_t icon_bytes;
    const char* diagnostic;
  };
  static const std::uint8_t kShortIcon[3] = {};
  const Case cases[] = {
      {"zero width", 0, 4096, "Failed to setup app: window 'main' has an invalid size"},
      {"icon too short", 1280, 3, "Failed to setup app: window icon of 32x32 pixels holds 3 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          const std::unique_ptr<Shell> shell = CreateShell();
          RunHost(*shell, [&] {
            WindowConfig window = Window("main", "Broken", true);
            window.width = c.width;
            AppContext context = FixtureContext({window});
            if (c.icon_bytes != context.icon.rgba.size()) context.icon.rgba = kShortIcon;
            return context;
          });
        },
        c.diagnostic);
  }
}

TEST(GtkShellDeathTest, NoDisplayMeansTheApplicationCannotBeBuilt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        g_unsetenv("DISPLAY");
        g_unsetenv("WAYLAND_DISPLAY");
        const std::unique_ptr<Shell> shell = CreateShell();
        RunHost(*shell, [] { return FixtureContext({Window("main", "No display", true)}); });
      },
      "error while running the application: GTK cannot be initialised");
}

}  // namespace
}  // namespace av
