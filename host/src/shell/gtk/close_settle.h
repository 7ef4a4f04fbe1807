// Closing a window without losing what the page was just given: the first
// close request of a window is held while a script round trip runs through its
// web view, at most one second. The engine runs the page's input events and
// scripts in order, so once the round trip answers, every keystroke the page
// had taken has been handled, and what the page stored for it has been handed
// to the engine's storage. Then the window closes. A page that hangs or has
// crashed holds the close for that second only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace av::gtk {

// Holds each close request of `window` (its "delete-event": the title bar's
// button, Ctrl+W, a window manager's close) until `view` has settled as
// above; requests while it settles are absorbed. The window's other handlers
// see the request only after that.
void HoldCloseUntilPageSettles(GtkWindow* window, WebKitWebView* view);

// Asks every window of `app` to close, each through its own settling; quits
// at once when there is none. What Quit, and a request to end from outside
// (SIGTERM, SIGHUP, SIGINT, as a session's end sends), do.
void CloseAllWindows(GtkApplication* app);

}  // namespace av::gtk
