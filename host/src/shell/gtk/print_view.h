// File > Print: the page as it shows now, through the GTK print dialog
// (which offers Print to File, as PDF). This is the only way the page gets
// printed: a print that page script starts is refused in web_view.cc, and
// the operation made here does not pass through that refusal, which the
// engine applies only to prints the page asks for.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace av::gtk {

// A print operation for `view` that starts from the settings and page setup
// of the last print in this process, so that a second print keeps the
// printer and file the user chose. When it finishes, its settings become
// the last ones. The caller owns the reference.
WebKitPrintOperation* NewPrintOperation(WebKitWebView* view);

// Runs the print dialog for `view` over `parent`; printing goes on after the
// dialog closes. A failure is written to stderr and shown to the user.
void PrintWithDialog(WebKitWebView* view, GtkWindow* parent);

}  // namespace av::gtk
