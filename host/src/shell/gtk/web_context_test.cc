// The shared web context against the real engine, before any web view.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace av
