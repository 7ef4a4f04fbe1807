// What a window does when its web process ends unexpectedly (a WebKit crash,
// a page that ran out of memory, a kill).
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// Reloads the page at the address it was showing (its route included) when
// the web process of `view` ends. An end before that reload has finished
// loading, or within 10 seconds after, does not reload again: the window
// shows a plain message with a Reload button instead, so that a page that
// crashes at once cannot loop. (The 10 s count from the end of the reload,
// not from the crash, so that a slow machine's restart is no loop.) Each end writes
// one line to standard error. `view` must be the child of its window.
// Main thread only.
void InstallCrashRecovery(WebKitWebView* view);

}  // namespace av::gtk
