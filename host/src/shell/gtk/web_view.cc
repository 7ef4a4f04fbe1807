#include "shell/gtk/web_view.h"

#include <glib-unix.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/child_processes.h"
#include "core/rate_limiter.h"
#include "shell/gtk/bridge_channel.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/crash_recovery.h"
#include "shell/gtk/download_guard.h"
#include "shell/gtk/drop_targets.h"
#include "shell/gtk/history_buttons.h"
#include "shell/gtk/page_scripts.h"
#include "shell/gtk/render_devices.h"

namespace av::gtk {
namespace {

void AddDocumentStartScripts(WebKitUserContentManager* content,
                             const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    AddPageDocumentScript(content, source.c_str(), {});
  }
}

// Every permission a page may ask for (location, notifications, camera and
// microphone, clipboard, pointer lock, media keys, website data access and
// whatever later WebKit versions add) is refused, so that a change of
// WebKit's defaults cannot open one.
gboolean OnPermissionRequest(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                             gpointer /*data*/) {
  g_printerr("page: refused a permission request (%s)\n", G_OBJECT_TYPE_NAME(request));
  webkit_permission_request_deny(request);
  return TRUE;
}

// Printing is the user's act, through the menu: a print that page script
// starts (window.print()) would open the print dialog, which can write files,
// without a click. Refused before the dialog, with at most one line a second.
gboolean OnPagePrint(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                     gpointer /*data*/) noexcept {
  static RateLimiter lines(1, std::chrono::seconds(1));
  if (lines.Allow(RateLimiter::Clock::now())) {
    g_printerr("page: refused a print the page started\n");
  }
  return TRUE;
}

}  // namespace

WebKitWebContext* CreateWebContext(const std::string& identifier, const std::string& api_host) {
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  InstallDownloadGuard(context);
  // The web process runs in WebKit's bubblewrap sandbox: its own mount
  // namespace with a minimal root and no home folder. This must happen
  // before the first web view of the context exists.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (!api_host.empty()) {
    webkit_web_context_prefetch_dns(context, api_host.c_str());
  }
  return context;
}

namespace {

// A descriptor that becomes readable when the process ends, or -1.
int OpenProcessHandle(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

void PrepareWebProcessCacheView(const std::string& identifier) {
  gchar* folder =
      g_build_filename(g_get_user_cache_dir(), identifier.c_str(), "gstreamer-1.0", nullptr);
  // The engine binds the folder only if it exists; without it GStreamer
  // would rebuild its registry in every web process.
  g_mkdir_with_parents(folder, 0700);
  gchar* registry = g_build_filename(folder, "registry.bin", nullptr);
  g_setenv("GST_REGISTRY", registry, TRUE);
  g_unsetenv("GST_DEBUG_FILE");
  g_unsetenv("GST_DEBUG_DUMP_DOT_DIR");
  g_free(registry);
  g_free(folder);
}

void ReleaseWebContext(WebKitWebContext* context, guint limit_ms) {
  // Found (and held by its descriptor) before the context goes, so that the
  // wait is for that process whatever its number is used for later.
  const std::optional<pid_t> network = FindLiveChild(getpid(), "WebKitNetworkPr");
  const int handle = network ? OpenProcessHandle(*network) : -1;
  g_object_unref(context);
  if (handle < 0) {
    return;
  }
  bool ended = false;
  bool waited = false;
  const guint end_watch = g_unix_fd_add(
      handle, G_IO_IN,
      +[](gint, GIOCondition, gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &ended);
  const guint limit = g_timeout_add(
      limit_ms,
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  while (!ended && !waited) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(ended ? limit : end_watch);
  close(handle);
  if (!ended) {
    g_printerr(
        "engine: the network process had not ended %u ms after the page; "
        "website data may not all be on disk\n",
        limit_ms);
  }
}

GtkWidget* CreateWebView(WebKitWebContext* context,
                         const std::vector<std::string>& document_start_scripts,
                         std::shared_ptr<const BridgeRouter> bridge,
                         const std::string& window_label, bool controlled_by_automation) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  AddDocumentStartScripts(content, document_start_scripts);

  GtkWidget* view = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
      "is-controlled-by-automation", static_cast<gboolean>(controlled_by_automation), nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  if (CompositingOfThisMachine() == Compositing::kOff) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  InstallContextMenu(WEBKIT_WEB_VIEW(view), bridge);
  InstallHistoryButtons(WEBKIT_WEB_VIEW(view));
  AcceptOnlyTextDrops(WEBKIT_WEB_VIEW(view));
  g_signal_connect(view, "permission-request", G_CALLBACK(OnPermissionRequest), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(OnPagePrint), nullptr);
  InstallCrashRecovery(WEBKIT_WEB_VIEW(view));
  if (bridge) {
    AttachBridge(WEBKIT_WEB_VIEW(view), std::move(bridge), window_label);
  }
  return view;
}

}  // namespace av::gtk
