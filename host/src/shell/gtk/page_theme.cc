#include "shell/gtk/page_theme.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/bridge_router.h"
#include "core/bridge_script.h"
#include "shell/gtk/page_scripts.h"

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

// The colour also comes straight from the document: the engine does not
// emit notify::theme-color while the view paints without composited layers
// (render_devices.h). The watcher runs in the host's own script world (the
// bridge's relay lives there too: each world costs every document a global
// object of its own), the only world where the handler exists, so page
// script can neither reach the handler nor change what the watcher reads.
constexpr std::string_view kThemeWorld = kBridgeWorldName;
constexpr const char* kThemeHandler = "pageTheme";
constexpr const char* kThemeWatcher = R"JS((() => {
  const handler = window.webkit.messageHandlers.pageTheme;
  let last = null;
  const report = () => {
    const meta = document.querySelector('meta[name="theme-color"]');
    const colour = meta === null ? null : meta.getAttribute('content');
    if (colour !== null && colour !== last) {
      last = colour;
      handler.postMessage(colour).catch(() => {});
    }
  };
  new MutationObserver(report).observe(document, {
    subtree: true, childList: true, attributes: true, attributeFilter: ['name', 'content'],
  });
})();)JS";

struct ThemeWatch {
  WebKitWebView* view;  // weak: cleared when the view goes
  ThemeCallback changed;
};

void ApplyAndReport(WebKitWebView* view, const GdkRGBA& rgba, const ThemeCallback& changed) {
  const std::string colour = HexColour(rgba);
  ApplyPageBackground(view, colour);
  changed(colour);
}

void OnThemeColour(WebKitWebView* view, GParamSpec* /*pspec*/, gpointer data) noexcept {
  GdkRGBA rgba;
  if (!webkit_web_view_get_theme_color(view, &rgba)) {
    return;
  }
  ApplyAndReport(view, rgba, *static_cast<ThemeCallback*>(data));
}

gboolean OnDocumentThemeColour(WebKitUserContentManager* /*content*/, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) noexcept {
  auto* watch = static_cast<ThemeWatch*>(data);
  webkit_script_message_reply_return_value(reply,
                                           jsc_value_new_undefined(jsc_value_get_context(value)));
  const char* uri = watch->view == nullptr ? nullptr : webkit_web_view_get_uri(watch->view);
  if (uri == nullptr || !IsPageOriginUrl(uri) || !jsc_value_is_string(value)) {
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  GdkRGBA rgba;
  // Only a plain "#rrggbb" is taken, as the page writes it.
  const bool plain =
      text != nullptr && std::strlen(text) == 7 && text[0] == '#' && gdk_rgba_parse(&rgba, text);
  g_free(text);
  if (plain) {
    ApplyAndReport(watch->view, rgba, watch->changed);
  }
  return TRUE;
}

void WatchDocumentThemeColour(WebKitWebView* view, ThemeCallback changed) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  AddPageDocumentScript(content, kThemeWatcher, kThemeWorld);

  auto* watch = new ThemeWatch{view, std::move(changed)};
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&watch->view));
  const std::string signal = std::string("script-message-with-reply-received::") + kThemeHandler;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(OnDocumentThemeColour), watch,
      [](gpointer data, GClosure*) {
        auto* finished = static_cast<ThemeWatch*>(data);
        if (finished->view != nullptr) {
          g_object_remove_weak_pointer(G_OBJECT(finished->view),
                                       reinterpret_cast<gpointer*>(&finished->view));
        }
        delete finished;
      },
      G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kThemeHandler, std::string(kThemeWorld).c_str());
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
  WatchDocumentThemeColour(view, changed);
  g_signal_connect_data(
      view, "notify::theme-color", G_CALLBACK(OnThemeColour), new ThemeCallback(std::move(changed)),
      [](gpointer data, GClosure*) { delete static_cast<ThemeCallback*>(data); },
      G_CONNECT_DEFAULT);
}

}  // namespace av::gtk
