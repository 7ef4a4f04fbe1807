// Keeps a web view out of sight until its first page load has finished.
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// How long a load may take before the view is shown anyway, so that a page
// whose load never ends still shows its own state.
inline constexpr guint kRevealDeadlineMs = 2000;

// Hides `view` (gtk_widget_show_all() on its window passes it over) until its
// next load has finished or failed, or until kRevealDeadlineMs have passed;
// then shows it and, with `focus`, gives it the keyboard focus. The window
// around it shows the page's background meanwhile (ApplyPageBackground()).
//
// Why: where the page is painted without GL layers (CompositingOfThisMachine()
// is kOff), the engine paints the still empty page as soon as its web process
// is up. The UI thread then spends tens of milliseconds taking in and drawing
// that blank frame, in the very moments when it serves the first document and
// its scripts, which the page's start waits for. Hidden, the view is first
// painted once there is a page to paint. Call before the window is shown and
// after the load has started. Main thread.
void RevealWhenLoaded(WebKitWebView* view, bool focus);

}  // namespace av::gtk
