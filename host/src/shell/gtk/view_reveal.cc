#include "shell/gtk/view_reveal.h"

namespace av::gtk {
namespace {

constexpr const char* kRevealKey = "av-view-reveal";

// Lives as long as the view or until the view is shown, whichever is first.
struct PendingReveal {
  WebKitWebView* view = nullptr;
  bool focus = false;
  gulong load_handler = 0;
  guint deadline = 0;
};

void Reveal(PendingReveal* pending) {
  WebKitWebView* view = pending->view;
  const bool focus = pending->focus;
  // Clears the object data, which frees `pending` (ForgetReveal).
  g_object_set_data(G_OBJECT(view), kRevealKey, nullptr);
  gtk_widget_set_no_show_all(GTK_WIDGET(view), FALSE);
  gtk_widget_show(GTK_WIDGET(view));
  if (focus) {
    gtk_widget_grab_focus(GTK_WIDGET(view));
  }
}

void ForgetReveal(gpointer data) {
  auto* pending = static_cast<PendingReveal*>(data);
  if (pending->deadline != 0) {
    g_source_remove(pending->deadline);
  }
  // Runs from Reveal() or while the view is finalised; in the latter case
  // its handlers are gone already.
  if (pending->load_handler != 0 &&
      g_signal_handler_is_connected(pending->view, pending->load_handler)) {
    g_signal_handler_disconnect(pending->view, pending->load_handler);
  }
  delete pending;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
  // A failed load ends with FINISHED as well.
  if (event == WEBKIT_LOAD_FINISHED) {
    Reveal(static_cast<PendingReveal*>(data));
  }
}

gboolean OnDeadline(gpointer data) noexcept {
  auto* pending = static_cast<PendingReveal*>(data);
  pending->deadline = 0;  // this source ends with the return below
  Reveal(pending);
  return G_SOURCE_REMOVE;
}

}  // namespace

void RevealWhenLoaded(WebKitWebView* view, bool focus) {
  auto* pending = new PendingReveal{view, focus};
  gtk_widget_hide(GTK_WIDGET(view));
  gtk_widget_set_no_show_all(GTK_WIDGET(view), TRUE);
  pending->load_handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), pending);
  pending->deadline = g_timeout_add(kRevealDeadlineMs, OnDeadline, pending);
  g_object_set_data_full(G_OBJECT(view), kRevealKey, pending, ForgetReveal);
}

}  // namespace av::gtk
