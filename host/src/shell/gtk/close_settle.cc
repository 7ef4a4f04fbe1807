#include "shell/gtk/close_settle.h"

namespace av::gtk {
namespace {

constexpr guint kSettleLimitMs = 1000;
constexpr char kSettleKey[] = "av-close-settle";

struct CloseSettle {
  enum class Stage { kOpen, kSettling, kSettled };
  WebKitWebView* view = nullptr;  // owned by the window
  Stage stage = Stage::kOpen;
  guint limit = 0;
  GCancellable* cancellable = nullptr;
};

// The round trip and the limit each hold a reference on the window, so the
// settle is freed with the window only after both are over.
void FreeSettle(gpointer data) {
  auto* settle = static_cast<CloseSettle*>(data);
  g_clear_object(&settle->cancellable);
  delete settle;
}

CloseSettle* SettleOf(GtkWindow* window) {
  return static_cast<CloseSettle*>(g_object_get_data(G_OBJECT(window), kSettleKey));
}

// A window destroyed while it settles (its application ended) waits for
// nothing more.
void OnDestroy(GtkWidget* widget, gpointer /*data*/) noexcept {
  CloseSettle* settle = SettleOf(GTK_WINDOW(widget));
  if (settle == nullptr) {
    return;
  }
  settle->stage = CloseSettle::Stage::kSettled;
  if (settle->limit != 0) {
    g_source_remove(settle->limit);
    settle->limit = 0;
  }
  if (settle->cancellable != nullptr) {
    g_cancellable_cancel(settle->cancellable);
  }
}

// Ends the settling of `window` (the round trip answered, failed or took too
// long) and closes it for real. The window may be gone by then.
void Settled(GtkWindow* window) {
  CloseSettle* settle = SettleOf(window);
  if (settle == nullptr || settle->stage != CloseSettle::Stage::kSettling) {
    return;
  }
  settle->stage = CloseSettle::Stage::kSettled;
  if (settle->limit != 0) {
    g_source_remove(settle->limit);
    settle->limit = 0;
  }
  gtk_window_close(window);
}

void OnRoundTrip(GObject* view, GAsyncResult* result, gpointer window) {
  GError* error = nullptr;
  if (JSCValue* value =
          webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  // A script error or a crashed page settles too: there is nothing more to wait for.
  const bool cancelled =
      error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  if (!cancelled) {
    Settled(GTK_WINDOW(window));
  }
  g_object_unref(window);
}

gboolean OnSettleLimit(gpointer window) {
  if (CloseSettle* settle = SettleOf(GTK_WINDOW(window))) {
    settle->limit = 0;
    g_printerr("page: did not settle within %u ms; closing the window anyway\n", kSettleLimitMs);
  }
  Settled(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

gboolean OnDeleteEvent(GtkWidget* widget, GdkEvent* /*event*/, gpointer /*data*/) noexcept {
  CloseSettle* settle = SettleOf(GTK_WINDOW(widget));
  if (settle == nullptr || settle->stage == CloseSettle::Stage::kSettled) {
    return FALSE;
  }
  if (settle->stage == CloseSettle::Stage::kOpen) {
    settle->stage = CloseSettle::Stage::kSettling;
    settle->cancellable = g_cancellable_new();
    webkit_web_view_evaluate_javascript(settle->view, "void 0", -1, nullptr, nullptr,
                                        settle->cancellable, OnRoundTrip, g_object_ref(widget));
    settle->limit = g_timeout_add_full(G_PRIORITY_DEFAULT, kSettleLimitMs, OnSettleLimit,
                                       g_object_ref(widget), g_object_unref);
  }
  return TRUE;
}

}  // namespace

void HoldCloseUntilPageSettles(GtkWindow* window, WebKitWebView* view) {
  auto* settle = new CloseSettle;
  settle->view = view;
  g_object_set_data_full(G_OBJECT(window), kSettleKey, settle, FreeSettle);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), nullptr);
}

void CloseAllWindows(GtkApplication* app) {
  GList* windows = g_list_copy(gtk_application_get_windows(app));
  if (windows == nullptr) {
    g_application_quit(G_APPLICATION(app));
    return;
  }
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    // A window that was never shown cannot take a close request, and holds
    // no page input to wait for.
    if (gtk_widget_get_realized(window)) {
      gtk_window_close(GTK_WINDOW(window));
    } else {
      gtk_widget_destroy(window);
    }
  }
  g_list_free(windows);
}

}  // namespace av::gtk
