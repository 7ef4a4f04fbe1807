#include "shell/gtk/download_guard.h"

namespace av::gtk {
namespace {

void OnDownloadStarted(WebKitWebContext* /*context*/, WebKitDownload* download,
                       gpointer /*data*/) noexcept {
  // The address stays out of the log: it may carry a token.
  g_printerr("download: cancelled a download the page started on its own\n");
  webkit_download_cancel(download);
}

}  // namespace

void InstallDownloadGuard(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace av::gtk
