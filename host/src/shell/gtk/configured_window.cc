/*
 * Turns one window configuration into a GTK window with a web view loading its page. Validation
 * and icon conversion come first, so a refused configuration returns its error before any widget
 * exists. The window is then configured, the view is made and starts loading, and the find bar is
 * wrapped around it before the window is shown. The view is also recorded on the window under a
 * data key, which is how WebViewOf() finds it later without walking the widget tree.
 */
#include "shell/gtk/configured_window.h"

#include <cmath>
#include <optional>
#include <string>

#include "shell/gtk/find_bar.h"

namespace av::gtk {
namespace {

constexpr const char* kWebViewKey = "av-web-view";

// The upper bound also keeps the later conversion to int in Pixels() in range; NaN and infinities
// fail the finite test.
bool IsSize(double value) { return std::isfinite(value) && value >= 1 && value <= 1e6; }
// Zero means no minimum on that axis, so it passes although IsSize() rejects it.
bool IsMinimum(double value) { return value == 0 || IsSize(value); }
bool IsPosition(const std::optional<double>& value) {
  return !value || (std::isfinite(*value) && std::abs(*value) <= 1e6);
}

Status Validate(const WindowConfig& config) {
  if (!IsSize(config.width) || !IsSize(config.height)) {
    return Error{"window '" + config.label + "' has an invalid size " +
                 std::to_string(config.width) + "x" + std::to_string(config.height)};
  }
  if (!IsMinimum(config.min_width) || !IsMinimum(config.min_height) ||
      (config.max_width && !IsSize(*config.max_width)) ||
      (config.max_height && !IsSize(*config.max_height))) {
    return Error{"window '" + config.label + "' has an invalid minimum or maximum size"};
  }
  if (!IsPosition(config.x) || !IsPosition(config.y)) {
    return Error{"window '" + config.label + "' has an invalid position"};
  }
  if (config.url.find("://") != std::string::npos || config.url.starts_with("//")) {
    return Error{"window '" + config.label +
                 "' names a page outside the page origin: " + config.url};
  }
  return Status::Ok();
}

// Joins with exactly one slash added here: "/a.html" and "a.html" both become the origin followed
// by "/a.html". An empty page gives the origin and a slash.
std::string PageUrl(std::string_view origin, std::string_view page) {
  if (page.starts_with('/')) {
    page.remove_prefix(1);
  }
  return std::string(origin) + "/" + std::string(page);
}

// Rounds to nearest, halves away from zero: 799.5 becomes 800. Callers pass values that Validate()
// has bounded, so the cast cannot overflow.
int Pixels(double logical) { return static_cast<int>(std::lround(logical)); }

void ApplySizeLimits(GtkWindow* window, const WindowConfig& config) {
  GdkGeometry geometry = {};
  int hints = 0;
  if (config.min_width != 0 || config.min_height != 0) {
    geometry.min_width = Pixels(config.min_width);
    geometry.min_height = Pixels(config.min_height);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    geometry.max_width = config.max_width ? Pixels(*config.max_width) : G_MAXINT / 4;
    geometry.max_height = config.max_height ? Pixels(*config.max_height) : G_MAXINT / 4;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
  }
}

void ApplyPlacement(GtkWindow* window, const WindowConfig& config) {
  // An explicit coordinate wins over centring, and a missing partner counts as 0: x = 40 alone
  // moves the window to (40, 0).
  if (config.x || config.y) {
    gtk_window_move(window, Pixels(config.x.value_or(0)), Pixels(config.y.value_or(0)));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  if (config.always_on_top) {
    gtk_window_set_keep_above(window, TRUE);
  }
  if (config.always_on_bottom) {
    gtk_window_set_keep_below(window, TRUE);
  }
  if (config.visible_on_all_workspaces) {
    gtk_window_stick(window);
  }
  if (config.maximized) {
    gtk_window_maximize(window);
  }
  if (config.fullscreen) {
    gtk_window_fullscreen(window);
  }
}

}  // namespace

Result<GdkPixbuf*> IconPixbuf(const WindowIcon& icon) {
  if (const Status usable = CheckWindowIcon(icon); !usable.ok()) {
    return usable.error();
  }
  // GdkPixbuf's RGBA is straight alpha, as the compiled icon is.
  GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  // Four 8-bit samples per pixel make the row stride width * 4, with no padding between rows. The
  // pixbuf holds its own reference to the bytes, so the local one can be dropped below.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(pixels);
  return pixbuf;
}

Result<GtkWindow*> CreateConfiguredWindow(
    GtkApplication* app, const WindowConfig& config, const WindowIcon& icon,
    std::string_view page_origin, const std::function<GtkWidget*()>& make_web_view,
    const std::function<void(GtkWindow*, WebKitWebView*)>& before_load,
    const std::function<void(GtkWindow*, WebKitWebView*)>& before_show) {
  if (const Status valid = Validate(config); !valid.ok()) {
    return valid.error();
  }
  Result<GdkPixbuf*> pixbuf = IconPixbuf(icon);
  if (!pixbuf.ok()) {
    return pixbuf.error();
  }

  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_icon(window, pixbuf.value());
  // The window took its own reference to the icon, so this releases the one IconPixbuf() handed
  // over.
  g_object_unref(pixbuf.value());
  gtk_window_set_default_size(window, Pixels(config.width), Pixels(config.height));
  ApplySizeLimits(window, config);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_accept_focus(window, config.focusable);
  ApplyPlacement(window, config);

  GtkWidget* view = make_web_view();
  // The window keeps its view for the commands that act on it: the view
  // sits below the find bar, not directly in the window.
  g_object_set_data(G_OBJECT(window), kWebViewKey, view);
  // Handlers or scripts that must exist before the first page request belong in this callback,
  // because the load is issued right after it.
  if (before_load) {
    before_load(window, WEBKIT_WEB_VIEW(view));
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), PageUrl(page_origin, config.url).c_str());
  // The load starts the engine's web process; the find bar's widgets are
  // built while it starts.
  gtk_container_add(GTK_CONTAINER(window), AddFindBar(WEBKIT_WEB_VIEW(view)));
  if (before_show) {
    before_show(window, WEBKIT_WEB_VIEW(view));
  }

  if (config.visible) {
    // Must be set before the window is mapped, since it decides whether mapping asks for input
    // focus.
    gtk_window_set_focus_on_map(window, config.focus);
    gtk_widget_show_all(GTK_WIDGET(window));
    if (config.focus) {
      gtk_window_present(window);
      gtk_widget_grab_focus(view);
    }
  }
  return window;
}

// Returns a borrowed pointer. A null window, or one without the data key, gives null.
WebKitWebView* WebViewOf(GtkWindow* window) {
  gpointer view = window != nullptr ? g_object_get_data(G_OBJECT(window), kWebViewKey) : nullptr;
  return view != nullptr && WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

}  // namespace av::gtk
