// Revealing a real web view once its first load is over, in a real window.
#include "shell/gtk/view_reveal.h"

#include <gtest/gtest.h>

#include "web_process_probe.h"

namespace av {
namespace {

// Requests of this scheme are never answered: the load never ends.
void HoldRequest(WebKitURISchemeRequest* request, gpointer) { g_object_ref(request); }

struct Shown {
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
};

// A shown window around a view that is loading `uri` and waits to be
// revealed.
Shown StartLoad(WebKitWebContext* context, const char* uri, bool focus) {
  Shown shown;
  shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  shown.view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(shown.window), shown.view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(shown.view), uri);
  gtk::RevealWhenLoaded(WEBKIT_WEB_VIEW(shown.view), focus);
  gtk_widget_show_all(shown.window);
  return shown;
}

TEST(ViewRevealTest, ShowsTheViewOnlyOnceItsLoadIsOverAndFocusesItWhenAsked) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "stall", HoldRequest, nullptr, nullptr);
  struct Case {
    const char* name;
    const char* uri;
    bool focus;
    bool finishes;  // with load-changed FINISHED, rather than at the deadline
  };
  const Case kCases[] = {
      {"a page that loads", "data:text/html,<p>loaded</p>", true, true},
      {"a page that loads, no focus", "data:text/html,<p>loaded</p>", false, true},
      {"a load that fails", "file:///nonexistent/av-view-reveal.html", true, true},
      {"a load that never ends", "stall://page", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Shown shown = StartLoad(context, c.uri, c.focus);
    bool finished = false;
    g_signal_connect(shown.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                       if (event == WEBKIT_LOAD_FINISHED) {
                         *static_cast<bool*>(done) = true;
                       }
                     }),
                     &finished);
    // Showing the window passed the view over.
    EXPECT_TRUE(gtk_widget_get_visible(shown.window));
    EXPECT_FALSE(gtk_widget_get_visible(shown.view));

    const gint64 started = g_get_monotonic_time();
    bool revealed = false;
    g_signal_connect(shown.view, "map", G_CALLBACK(+[](GtkWidget*, gpointer done) {
                       *static_cast<bool*>(done) = true;
                     }),
                     &revealed);
    RunUntil(revealed);
    ASSERT_TRUE(revealed);
    EXPECT_EQ(finished, c.finishes);
    if (!c.finishes) {
      EXPECT_GE(g_get_monotonic_time() - started, gint64{gtk::kRevealDeadlineMs} * 1000 * 9 / 10);
    }
    EXPECT_TRUE(gtk_widget_get_visible(shown.view));
    EXPECT_EQ(gtk_widget_is_focus(shown.view) != FALSE, c.focus);
    gtk_widget_destroy(shown.window);
  }
  g_object_unref(context);
}

TEST(ViewRevealTest, AViewGoneBeforeItsRevealLeavesNothingBehind) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "stall", HoldRequest, nullptr, nullptr);
  Shown shown = StartLoad(context, "stall://page", true);
  gtk_widget_destroy(shown.window);
  // Past the deadline: a reveal left pending would touch the freed view,
  // which crashes this test.
  bool waited = false;
  g_timeout_add(
      gtk::kRevealDeadlineMs + 500,
      +[](gpointer done) -> gboolean {
        *static_cast<bool*>(done) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  RunUntil(waited);
  EXPECT_TRUE(waited);
  g_object_unref(context);
}

}  // namespace
}  // namespace av
