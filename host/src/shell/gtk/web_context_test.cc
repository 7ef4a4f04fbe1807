// The shared web context against the real engine: what it starts before any
// web view, and what its release leaves on disk.
#include <gtest/gtest.h>

#include <string>

#include "shell/gtk/web_view.h"
#include "web_process_probe.h"

namespace av {
namespace {

// Runs the main loop until a network process is a child of this one, or
// for `ms` at most; returns whether one is.
bool NetworkProcessStartsWithin(guint ms) {
  bool started = HasChildProcess("WebKitNetworkPr");
  bool waited = false;
  const guint poll = g_timeout_add(
      10,
      +[](gpointer seen) -> gboolean {
        *static_cast<bool*>(seen) = HasChildProcess("WebKitNetworkPr");
        return G_SOURCE_CONTINUE;
      },
      &started);
  const guint limit = g_timeout_add(
      ms,
      +[](gpointer done) -> gboolean {
        *static_cast<bool*>(done) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  while (!started && !waited) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(poll);
  if (!waited) {
    g_source_remove(limit);
  }
  return started;
}

TEST(WebContextTest, AnApiHostStartsTheNetworkProcessBeforeAnyViewExists) {
  // Without a host to resolve, nothing starts it until a page loads.
  WebKitWebContext* quiet = gtk::CreateWebContext("dev.arinvesk.portfolio.context-test");
  EXPECT_FALSE(NetworkProcessStartsWithin(1000));
  g_object_unref(quiet);

  WebKitWebContext* eager =
      gtk::CreateWebContext("dev.arinvesk.portfolio.context-test", "localhost");
  EXPECT_TRUE(NetworkProcessStartsWithin(30000));
  g_object_unref(eager);
}

// Runs `script` in `view` and returns its value as a string ("" on an error).
std::string Evaluate(WebKitWebView* view, const char* script) {
  struct Call {
    bool done = false;
    std::string value;
  } call;
  webkit_web_view_evaluate_javascript(
      view, script, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<Call*>(data);
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, nullptr)) {
          gchar* text = jsc_value_to_string(value);
          call->value = text;
          g_free(text);
          g_object_unref(value);
        }
        call->done = true;
      },
      &call);
  RunUntil(call.done);
  return call.value;
}

// Opens a window on an http origin of `context` (local storage needs one),
// runs `script` there and closes the window; returns the script's value.
std::string RunOnPage(WebKitWebContext* context, const char* script) {
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* view = gtk::CreateWebView(context, {});
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  bool loaded = false;
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
                     *done = *done || event == WEBKIT_LOAD_FINISHED;
                   }),
                   &loaded);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>page</p>", "http://localhost/");
  RunUntil(loaded);
  std::string value = Evaluate(WEBKIT_WEB_VIEW(view), script);
  gtk_widget_destroy(window);
  return value;
}

TEST(WebContextTest, WhatThePageStoredIsOnDiskOnceTheContextIsReleased) {
  gtk_init(nullptr, nullptr);
  const std::string identifier =
      "dev.arinvesk.portfolio.release-test-" + std::to_string(g_get_real_time());
  WebKitWebContext* first = gtk::CreateWebContext(identifier);
  EXPECT_EQ(RunOnPage(first, "localStorage.setItem('draft', 'typed just now'); 'stored'"),
            "stored");
  ASSERT_TRUE(HasChildProcess("WebKitNetworkPr"));
  // Written as the engine lets the context go: the page's last write is
  // still in its open transaction here.
  gtk::ReleaseWebContext(first);
  EXPECT_FALSE(HasChildProcess("WebKitNetworkPr"));

  WebKitWebContext* second = gtk::CreateWebContext(identifier);
  EXPECT_EQ(RunOnPage(second, "localStorage.getItem('draft')"), "typed just now");
  gtk::ReleaseWebContext(second);
}

}  // namespace
}  // namespace av
