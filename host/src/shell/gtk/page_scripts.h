// The host's document-start scripts, and which documents get them.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace av::gtk {

// Adds `source` to `content`, to run at document start in the top frame of
// documents on the page origin only: a document anywhere else, or a frame
// inside the page, gets none of the host's scripts (nor the bridge key some of
// them carry). An empty `world` is the page's own script world; any other
// name is a world of the host's own, which page script cannot reach.
void AddPageDocumentScript(WebKitUserContentManager* content, const char* source,
                           std::string_view world);

}  // namespace av::gtk
