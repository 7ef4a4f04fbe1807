/*
 * Seeds each print operation from two process-wide pointers and runs it through the dialog.
 * NewPrintOperation() reads the pointers and connects "finished" to Remember(), which writes them
 * back; PrintWithDialog() adds OnFailed() for errors. The pointers have no lock, so all of this
 * belongs on GTK's main thread.
 */
#include "shell/gtk/print_view.h"

namespace av::gtk {
namespace {

// The last print's choices, kept for the next one while the process runs.
GtkPrintSettings* last_settings = nullptr;
GtkPageSetup* last_page_setup = nullptr;

// g_set_object() references the new object and releases the old one, so the statics own what they
// hold. A null getter result keeps the earlier choice.
void Remember(WebKitPrintOperation* operation) {
  if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
    g_set_object(&last_settings, settings);
  }
  if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation)) {
    g_set_object(&last_page_setup, setup);
  }
}

void OnFailed(WebKitPrintOperation* operation, GError* error, gpointer) noexcept {
  g_printerr("print: %s\n", error->message);
  WebKitWebView* view = nullptr;
  g_object_get(operation, "web-view", &view, nullptr);
  // A view outside any window is its own toplevel, hence the GTK_IS_WINDOW check before the cast.
  GtkWidget* parent = view != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent != nullptr && GTK_IS_WINDOW(parent) ? GTK_WINDOW(parent) : nullptr,
      GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_ERROR,
      GTK_BUTTONS_CLOSE, "The page could not be printed");
  // Releases the reference g_object_get() took, once the parent is no longer needed.
  g_clear_object(&view);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", error->message);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

WebKitPrintOperation* NewPrintOperation(WebKitWebView* view) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  if (last_settings != nullptr) {
    webkit_print_operation_set_print_settings(operation, last_settings);
  }
  if (last_page_setup != nullptr) {
    webkit_print_operation_set_page_setup(operation, last_page_setup);
  }
  g_signal_connect(
      operation, "finished",
      G_CALLBACK(+[](WebKitPrintOperation* done, gpointer) noexcept { Remember(done); }), nullptr);
  return operation;
}

void PrintWithDialog(WebKitWebView* view, GtkWindow* parent) {
  WebKitPrintOperation* operation = NewPrintOperation(view);
  g_signal_connect(operation, "failed", G_CALLBACK(OnFailed), nullptr);
  // The operation holds itself while the page prints.
  if (webkit_print_operation_run_dialog(operation, parent) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // Saved before printing ends, so a print started meanwhile already gets these choices.
    Remember(operation);
  }
  g_object_unref(operation);
}

}  // namespace av::gtk
