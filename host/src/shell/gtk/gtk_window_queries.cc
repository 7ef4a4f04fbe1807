/*
 * Most answers come straight from the GtkWindow, but the fullscreen state and the outer size need
 * the GdkWindow beneath it. That one exists only once the widget is realized, so both queries have
 * an answer for the time before. GTK counts sizes in logical pixels, and they leave here
 * multiplied by the scale factor.
 */
#include "shell/gtk/gtk_window_queries.h"

namespace av::gtk {
namespace {

bool HasState(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk_window != nullptr && (gdk_window_get_state(gdk_window) & state) != 0;
}

}  // namespace

std::string GtkWindowQueries::Title() const {
  const char* title = gtk_window_get_title(window_);
  // GTK returns null when no title was set, and a std::string must not be built from null.
  return title != nullptr ? title : "";
}

bool GtkWindowQueries::IsMaximized() const { return gtk_window_is_maximized(window_); }

bool GtkWindowQueries::IsFullscreen() const {
  return HasState(window_, GDK_WINDOW_STATE_FULLSCREEN);
}

bool GtkWindowQueries::IsFocused() const { return gtk_window_is_active(window_); }

bool GtkWindowQueries::IsVisible() const { return gtk_widget_get_visible(GTK_WIDGET(window_)); }

bool GtkWindowQueries::IsResizable() const { return gtk_window_get_resizable(window_); }

bool GtkWindowQueries::IsDecorated() const { return gtk_window_get_decorated(window_); }

PixelSize GtkWindowQueries::InnerSize() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  // A window of 800 x 600 at scale 2 gives 1600 x 1200.
  return {width * scale, height * scale};
}

PixelSize GtkWindowQueries::OuterSize() const {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk_window == nullptr) {
    // Without a GdkWindow there is no frame to measure yet.
    return InnerSize();
  }
  GdkRectangle frame = {};
  gdk_window_get_frame_extents(gdk_window, &frame);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return {frame.width * scale, frame.height * scale};
}

double GtkWindowQueries::ScaleFactor() const {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window_));
}

}  // namespace av::gtk
