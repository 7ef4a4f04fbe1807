/*
 * Turns the stored window state into calls on a GTK window and web view, and their signals back
 * into that state. Everything passes through state_: the constructor loads it, Restore() clamps
 * and applies it, the handlers that Track() connects overwrite it, and Save() writes it out. The
 * handlers get a bare pointer to the binding, so it must outlive the window and the view.
 */
#include "shell/gtk/geometry_binding.h"

#include <cmath>

#include "shell/gtk/page_theme.h"

namespace av::gtk {
namespace {

constexpr const char* kStateFile = "window-state.json";

// Without a stored position it takes the primary monitor, and where none is marked primary, the
// first one. With no monitor at all the area stays 0x0, which Restore() reads as unknown.
ScreenArea WorkAreaFor(GtkWindow* window, const StoredGeometry& state) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = nullptr;
  if (state.x && state.y) {
    monitor = gdk_display_get_monitor_at_point(display, *state.x, *state.y);
  }
  if (monitor == nullptr) {
    monitor = gdk_display_get_primary_monitor(display);
  }
  if (monitor == nullptr) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  GdkRectangle area = {0, 0, 0, 0};
  if (monitor != nullptr) {
    gdk_monitor_get_workarea(monitor, &area);
  }
  return ScreenArea{.x = area.x, .y = area.y, .width = area.width, .height = area.height};
}

}  // namespace

GeometryBinding::GeometryBinding(const std::string& identifier) {
  gchar* path = g_build_filename(g_get_user_state_dir(), identifier.c_str(), kStateFile, nullptr);
  gchar* former = g_build_filename(g_get_user_data_dir(), identifier.c_str(), kStateFile, nullptr);
  path_ = path;
  // Earlier versions kept it with the user's data; it is state, not data.
  state_ = LoadMovedStoredGeometry(path_, former);
  g_free(former);
  g_free(path);
}

void GeometryBinding::Restore(GtkWindow* window, WebKitWebView* view, const WindowConfig& config) {
  const ScreenArea area = WorkAreaFor(window, state_);
  // Clamping to an empty area would make no sense, so without a monitor the stored values are
  // applied as they are.
  if (area.width > 0 && area.height > 0) {
    state_ = ClampStoredGeometry(state_, area, static_cast<int>(std::lround(config.min_width)),
                                 static_cast<int>(std::lround(config.min_height)));
  }
  gtk_window_set_default_size(window, state_.width, state_.height);
  if (state_.x && state_.y) {
    // Drops any placement policy such as centring, which could otherwise override the stored
    // position when the window is shown.
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, *state_.x, *state_.y);
  }
  // The normal size is set before this, so that unmaximising has a size to return to.
  if (state_.maximized) {
    gtk_window_maximize(window);
  }
  webkit_web_view_set_zoom_level(view, state_.zoom);
  // The default is only painted, not put in state_, so a page that never reported a colour still
  // has none stored.
  ApplyPageBackground(view, state_.background.value_or(kDefaultPageBackground));
}

void GeometryBinding::Track(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(OnZoom), this);
  FollowPageTheme(view, [this](const std::string& colour) { state_.background = colour; });
}

void GeometryBinding::Save() const {
  if (const Status saved = SaveStoredGeometry(path_, state_); !saved.ok()) {
    g_printerr("window state: %s\n", saved.error().message.c_str());
  }
}

gboolean GeometryBinding::OnConfigure(GtkWidget* widget, GdkEvent* /*event*/,
                                      gpointer self) noexcept {
  auto* binding = static_cast<GeometryBinding*>(self);
  // A maximised or full-screen window keeps the size and place it had
  // before, so that unmaximising after a restart goes back there.
  if (!binding->state_.maximized && !binding->fullscreen_) {
    GtkWindow* window = GTK_WINDOW(widget);
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    // These two getters pair with the default size and the move in Restore(), so the values
    // round-trip.
    gtk_window_get_size(window, &width, &height);
    gtk_window_get_position(window, &x, &y);
    binding->state_.width = width;
    binding->state_.height = height;
    binding->state_.x = x;
    binding->state_.y = y;
  }
  return FALSE;
}

gboolean GeometryBinding::OnWindowState(GtkWidget* /*widget*/, GdkEventWindowState* event,
                                        gpointer self) noexcept {
  auto* binding = static_cast<GeometryBinding*>(self);
  binding->state_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // Kept outside state_, so full screen is not remembered; it only stops OnConfigure() from
  // recording the screen-filling size.
  binding->fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void GeometryBinding::OnZoom(WebKitWebView* view, GParamSpec* /*pspec*/, gpointer self) noexcept {
  static_cast<GeometryBinding*>(self)->state_.zoom = webkit_web_view_get_zoom_level(view);
}

}  // namespace av::gtk
