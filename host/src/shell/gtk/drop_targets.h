// What the window accepts when something is dragged onto it from another
// application.
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// Lets `view` take only text from a drop. A file or a link dropped onto the
// page would otherwise be the engine's to load: a navigation away from the
// page or a download. Text still drops into the page's text fields as usual,
// and a source that offers a link as text too gives its address as text.
// The engine's own entries for text are kept as they are (it tells the
// types apart by their numbers). Call once, after the view is created, on
// the main thread.
void AcceptOnlyTextDrops(WebKitWebView* view);

}  // namespace av::gtk
