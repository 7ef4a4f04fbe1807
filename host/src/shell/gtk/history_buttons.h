// The mouse's back and forward buttons step through the page's history, as
// they do in a browser (the keyboard's Alt+Left / Alt+Right are menu
// accelerators, app_menu.h).
#pragma once

#include <webkit2/webkit2.h>

namespace av::gtk {

// Button 8 goes back, button 9 forward, in `view`. Main thread only.
void InstallHistoryButtons(WebKitWebView* view);

}  // namespace av::gtk
