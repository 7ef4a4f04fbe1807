#include "shell/gtk/download_guard.h"

#include <string>
#include <unordered_map>

namespace av::gtk {
namespace {

constexpr const char* kGuardKey = "av-download-guard";

// Host downloads announced and not yet started, by URI (a URI may be
// announced more than once).
struct DownloadGuard {
  std::unordered_map<std::string, int> announced;

  bool TakeAnnounced(const char* uri) {
    auto found = uri != nullptr ? announced.find(uri) : announced.end();
    if (found == announced.end()) {
      return false;
    }
    if (--found->second == 0) {
      announced.erase(found);
    }
    return true;
  }
};

const char* RequestUri(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  return request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
}

void OnDownloadStarted(WebKitWebContext* /*context*/, WebKitDownload* download,
                       gpointer data) noexcept {
  if (static_cast<DownloadGuard*>(data)->TakeAnnounced(RequestUri(download))) {
    return;
  }
  // The address stays out of the log: it may carry a token.
  g_printerr("download: cancelled a download the page started on its own\n");
  webkit_download_cancel(download);
}

}  // namespace

void InstallDownloadGuard(WebKitWebContext* context) {
  auto* guard = new DownloadGuard();
  g_object_set_data_full(G_OBJECT(context), kGuardKey, guard,
                         [](gpointer data) { delete static_cast<DownloadGuard*>(data); });
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), guard);
}

WebKitDownload* StartHostDownload(WebKitWebView* view, const char* uri) {
  auto* guard = static_cast<DownloadGuard*>(
      g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), kGuardKey));
  if (guard != nullptr) {
    ++guard->announced[uri];
  }
  return webkit_web_view_download_uri(view, uri);
}

}  // namespace av::gtk
