// Nothing is written to disk that the user did not ask for: downloads that a
// web view starts on its own (a link with "download", a response it cannot
// show) are cancelled as they start. The host's own downloads do not go
// through the web engine (shell/gtk/http_transfer.h).
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// Watches "download-started" of `context` and cancels every download. Main
// thread only.
void InstallDownloadGuard(WebKitWebContext* context);

}  // namespace av::gtk
