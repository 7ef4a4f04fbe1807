// Serves a custom URI scheme of the web context from a SchemeHandler.
#pragma once

#include <webkit2/webkit2.h>

#include "core/shell.h"

namespace av::gtk {

// Registers `scheme` on `context` so that each request is answered by
// `handler` on the main thread, with the response's status, Content-Type and
// extra headers. The scheme is secure (the page is a secure context) and
// CORS-enabled (module scripts with `crossorigin` load from it), and is
// deliberately not registered as local: WebKit then refuses the page's module
// script. `handler` must outlive `context`.
void RoutePageScheme(WebKitWebContext* context, const char* scheme, const SchemeHandler* handler);

}  // namespace av::gtk
