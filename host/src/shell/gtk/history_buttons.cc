#include "shell/gtk/history_buttons.h"

namespace av::gtk {
namespace {

// X11 numbers the side buttons of a mouse 8 (back) and 9 (forward).
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer /*data*/) noexcept {
  if (event->type != GDK_BUTTON_PRESS) {
    return FALSE;
  }
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  if (event->button == kBackButton) {
    webkit_web_view_go_back(view);
    return TRUE;
  }
  if (event->button == kForwardButton) {
    webkit_web_view_go_forward(view);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void InstallHistoryButtons(WebKitWebView* view) {
  g_signal_connect(view, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
}

}  // namespace av::gtk
