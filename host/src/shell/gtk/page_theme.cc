#include "shell/gtk/page_theme.h"

#include <cmath>
#include <cstdio>

namespace av::gtk {
namespace {

using ThemeCallback = std::function<void(const std::string&)>;

std::string HexColour(const GdkRGBA& rgba) {
  auto channel = [](double value) { return static_cast<int>(std::lround(value * 255)); };
  char text[8];
  (void)std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(rgba.red), channel(rgba.green),
                      channel(rgba.blue));
  return text;
}

// Relative luminance (sRGB coefficients, without gamma: close enough to tell
// a dark background from a light one).
bool IsDark(const GdkRGBA& rgba) {
  return 0.2126 * rgba.red + 0.7152 * rgba.green + 0.0722 * rgba.blue < 0.5;
}

// The window behind the view: it shows until the web view has painted its
// first frame, so it takes the page's colour too.
constexpr const char* kPageWindowClass = "page-window";

GtkCssProvider* PageWindowStyle() {
  static GtkCssProvider* const provider = [] {
    GtkCssProvider* created = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(created),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return created;
  }();
  return provider;
}

void PaintWindowBehind(WebKitWebView* view, const std::string& colour) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(toplevel)) {
    return;
  }
  gtk_style_context_add_class(gtk_widget_get_style_context(toplevel), kPageWindowClass);
  const std::string css =
      std::string("window.") + kPageWindowClass + " { background-color: " + colour + "; }";
  gtk_css_provider_load_from_data(PageWindowStyle(), css.c_str(), -1, nullptr);
}

void OnThemeColour(WebKitWebView* view, GParamSpec* /*pspec*/, gpointer data) noexcept {
  GdkRGBA rgba;
  if (!webkit_web_view_get_theme_color(view, &rgba)) {
    return;
  }
  const std::string colour = HexColour(rgba);
  ApplyPageBackground(view, colour);
  (*static_cast<ThemeCallback*>(data))(colour);
}

}  // namespace

void ApplyPageBackground(WebKitWebView* view, const std::string& colour) {
  GdkRGBA rgba;
  if (colour.size() != 7 || colour[0] != '#' || !gdk_rgba_parse(&rgba, colour.c_str())) {
    return;
  }
  webkit_web_view_set_background_color(view, &rgba);
  PaintWindowBehind(view, colour);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", IsDark(rgba),
               nullptr);
}

void FollowPageTheme(WebKitWebView* view, ThemeCallback changed) {
  g_signal_connect_data(
      view, "notify::theme-color", G_CALLBACK(OnThemeColour), new ThemeCallback(std::move(changed)),
      [](gpointer data, GClosure*) { delete static_cast<ThemeCallback*>(data); },
      G_CONNECT_DEFAULT);
}

}  // namespace av::gtk
