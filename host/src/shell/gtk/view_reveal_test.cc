// Revealing a real web view once its first load is over, in a real window.
#include "shell/gtk/view_reveal.h"

#include <gtest/gtest.h>

#include "web_process_probe.h"

namespace av {
namespace {

// Requests of this scheme are never answered: the load never ends.
void HoldRequest(WebKitURISchemeRequest* request, gpointer) { g_object_ref(request); }

// What the test sees of one load: whether it finished, and what was true at
// the moment the view was mapped.
struct Seen {
  bool finishing = false;  // inside the FINISHED emission, before the view's own handler
  bool finished = false;
  bool revealed = false;
  bool revealed_by_finish = false;
  bool finished_at_reveal = false;
  gint64 revealed_after_us = 0;
  gint64 started_us = 0;
};

struct Shown {
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
};

// A shown window around a view that is loading `uri` and waits to be
// revealed. `seen` records the load's end around the reveal's own handler:
// one handler runs before it and one after.
Shown StartLoad(WebKitWebContext* context, const char* uri, bool focus, Seen* seen = nullptr) {
  Shown shown;
  shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  shown.view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(shown.window), shown.view);
  if (seen != nullptr) {
    seen->started_us = g_get_monotonic_time();
    g_signal_connect(shown.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       static_cast<Seen*>(data)->finishing = event == WEBKIT_LOAD_FINISHED;
                     }),
                     seen);
    g_signal_connect(shown.view, "map", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                       auto* seen = static_cast<Seen*>(data);
                       seen->revealed = true;
                       seen->revealed_by_finish = seen->finishing;
                       seen->finished_at_reveal = seen->finished;
                       seen->revealed_after_us = g_get_monotonic_time() - seen->started_us;
                     }),
                     seen);
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(shown.view), uri);
  gtk::RevealWhenLoaded(WEBKIT_WEB_VIEW(shown.view), focus);
  if (seen != nullptr) {
    g_signal_connect(shown.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       auto* seen = static_cast<Seen*>(data);
                       seen->finishing = false;
                       seen->finished = seen->finished || event == WEBKIT_LOAD_FINISHED;
                     }),
                     seen);
  }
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
    bool finishes;  // the load ends (finished or failed); else it stalls for good
  };
  const Case kCases[] = {
      {"a page that loads", "data:text/html,<p>loaded</p>", true, true},
      {"a page that loads, no focus", "data:text/html,<p>loaded</p>", false, true},
      {"a load that fails", "file:///nonexistent/av-view-reveal.html", true, true},
      {"a load that never ends", "stall://page", true, false},
  };
  const gint64 deadline_us = gint64{gtk::kRevealDeadlineMs} * 1000 * 9 / 10;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    Shown shown = StartLoad(context, c.uri, c.focus, &seen);
    // Showing the window passed the view over.
    EXPECT_TRUE(gtk_widget_get_visible(shown.window));
    EXPECT_FALSE(gtk_widget_get_visible(shown.view));

    RunUntil(seen.revealed);
    ASSERT_TRUE(seen.revealed);
    if (seen.revealed_by_finish) {
      // Shown by the load's end, and only then.
      EXPECT_TRUE(c.finishes);
    } else {
      // Shown by the deadline: only once it passed, and only while the load
      // was still going (a load that had ended shows the view at once). On a
      // busy machine the deadline may come before even a short load's end.
      EXPECT_GE(seen.revealed_after_us, deadline_us);
      EXPECT_FALSE(seen.finished_at_reveal);
    }
    if (c.finishes) {
      RunUntil(seen.finished);
      EXPECT_TRUE(seen.finished);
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
