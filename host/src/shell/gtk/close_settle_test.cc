// A window's close waits for its page to settle, and never longer than its
// limit, against the real engine.
#include "shell/gtk/close_settle.h"

#include <gtest/gtest.h>

#include "shell/gtk/web_view.h"
#include "web_process_probe.h"

namespace av {
namespace {

struct Closing {
  int close_requests_seen = 0;  // by a handler after the settling one
  bool destroyed = false;
};

// A window around a fresh view of `html`, held until its page settles.
GtkWidget* SettlingWindow(WebKitWebContext* context, const char* html, Closing& closing) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk::CreateWebView(context, {});
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk::HoldCloseUntilPageSettles(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, Closing* seen) {
                     ++seen->close_requests_seen;
                     return FALSE;
                   }),
                   &closing);
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, Closing* seen) { seen->destroyed = true; }),
                   &closing);
  gtk_widget_show_all(window);
  EXPECT_TRUE(LoadHtml(WEBKIT_WEB_VIEW(view), html));
  return window;
}

class CloseSettleTest : public ::testing::Test {
 protected:
  void SetUp() override { gtk_init(nullptr, nullptr); }
  void TearDown() override { g_object_unref(context_); }
  WebKitWebContext* context_ = webkit_web_context_new_ephemeral();
};

TEST_F(CloseSettleTest, TheCloseReachesTheWindowOnlyAfterThePageAnswered) {
  Closing closing;
  GtkWidget* window = SettlingWindow(context_, "<p>quiet page</p>", closing);
  gtk_window_close(GTK_WINDOW(window));
  RunUntil(closing.destroyed);
  EXPECT_TRUE(closing.destroyed);
  // The request the user made was held; the one made once the page had
  // answered went through.
  EXPECT_EQ(closing.close_requests_seen, 1);
}

TEST_F(CloseSettleTest, AWindowWhosePageNeverAnswersStillCloses) {
  Closing closing;
  GtkWidget* window = SettlingWindow(context_, "<p>busy page</p>", closing);
  // The page's script never returns, so the round trip never answers.
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window))),
                                      "for (;;) {}", -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  gtk_window_close(GTK_WINDOW(window));
  gtk_window_close(GTK_WINDOW(window));  // a second click while it settles
  RunUntil(closing.destroyed);
  EXPECT_TRUE(closing.destroyed);
  EXPECT_EQ(closing.close_requests_seen, 1);
}

TEST_F(CloseSettleTest, ClosingEveryWindowOfAnApplicationEndsIt) {
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  struct Run {
    WebKitWebContext* context;
    Closing closing[2];
  } run{context_, {}};
  g_signal_connect(app, "activate", G_CALLBACK(+[](GtkApplication* application, Run* run) {
                     for (Closing& closing : run->closing) {
                       GtkWidget* window = SettlingWindow(run->context, "<p>page</p>", closing);
                       gtk_application_add_window(application, GTK_WINDOW(window));
                     }
                     gtk::CloseAllWindows(application);
                   }),
                   &run);
  EXPECT_EQ(g_application_run(G_APPLICATION(app), 0, nullptr), 0);
  g_object_unref(app);
  for (const Closing& closing : run.closing) {
    EXPECT_TRUE(closing.destroyed);
    EXPECT_EQ(closing.close_requests_seen, 1);
  }
}

}  // namespace
}  // namespace av
