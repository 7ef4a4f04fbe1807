#include "shell/gtk/web_view.h"

#include "shell/gtk/bridge_channel.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/download_guard.h"
#include "shell/gtk/history_buttons.h"

namespace av::gtk {
namespace {

void AddDocumentStartScripts(WebKitUserContentManager* content,
                             const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
}

}  // namespace

WebKitWebContext* CreateWebContext(const std::string& identifier) {
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  InstallDownloadGuard(context);
  return context;
}

GtkWidget* CreateWebView(WebKitWebContext* context,
                         const std::vector<std::string>& document_start_scripts,
                         std::shared_ptr<const BridgeRouter> bridge,
                         const std::string& window_label) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  AddDocumentStartScripts(content, document_start_scripts);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  InstallContextMenu(WEBKIT_WEB_VIEW(view), bridge);
  InstallHistoryButtons(WEBKIT_WEB_VIEW(view));
  if (bridge) {
    AttachBridge(WEBKIT_WEB_VIEW(view), std::move(bridge), window_label);
  }
  return view;
}

}  // namespace av::gtk
