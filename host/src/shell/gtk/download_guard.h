// Nothing is written to disk that the user did not ask for: downloads that a
// web view starts on its own (a link with "download", a response it cannot
// show) are cancelled as they start. Downloads the host starts itself pass.
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// Watches "download-started" of `context` and cancels every download that
// was not started through StartHostDownload(). Main thread only.
void InstallDownloadGuard(WebKitWebContext* context);

// Starts a download of `uri` in `view` that the guard lets through: the URI
// is announced to the guard first, so that it passes whether WebKit reports
// the download while starting it or later. Returns the download (transfer
// full), as webkit_web_view_download_uri() does. Main thread only.
WebKitDownload* StartHostDownload(WebKitWebView* view, const char* uri);

}  // namespace av::gtk
