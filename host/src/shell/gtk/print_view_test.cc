// Printing from the menu against the real engine, to a PDF through GTK's
// Print to File printer: the page gets printed, while a print that page
// script starts is still refused.
#include "shell/gtk/print_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/gtk/web_view.h"
#include "temp_folder.h"
#include "web_process_probe.h"

namespace av {
namespace {

struct Printing {
  int page_prints = 0;  // emissions of the view's "print" signal
  bool page_print_seen = false;
  bool finished = false;
  std::string failure;
};

gboolean CountPagePrint(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
  auto* printing = static_cast<Printing*>(data);
  ++printing->page_prints;
  printing->page_print_seen = true;
  return TRUE;
}

std::string PdfText(const std::string& path) {
  gchar* out = nullptr;
  gint status = -1;
  const char* argv[] = {"pdftotext", path.c_str(), "-", nullptr};
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                    nullptr, &out, nullptr, &status, nullptr)) {
    return "(pdftotext did not run)";
  }
  std::string text = out != nullptr ? out : "";
  g_free(out);
  return status == 0 ? text : "(pdftotext failed)";
}

class PrintViewTest : public ::testing::Test {
 protected:
  void SetUp() override { gtk_init(nullptr, nullptr); }
  void TearDown() override { g_object_unref(context_); }
  WebKitWebContext* context_ = webkit_web_context_new_ephemeral();
};

TEST_F(PrintViewTest, TheMenuPathPrintsThePageWhileAPrintThePageStartsStaysRefused) {
  TempFolder folder;
  const std::string pdf = folder.path() + "/page.pdf";
  Printing printing;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk::CreateWebView(context_, {});
  // Runs before every handler, the host's refusal among them.
  const guint signal = g_signal_lookup("print", WEBKIT_TYPE_WEB_VIEW);
  const gulong hook = g_signal_add_emission_hook(signal, 0, CountPagePrint, &printing, nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  ASSERT_TRUE(
      LoadHtml(WEBKIT_WEB_VIEW(view), "<h1>Printed heading</h1><p>A paragraph for paper.</p>"));

  // The page's own print reaches the refusal and opens nothing.
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.print()", -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  RunUntil(printing.page_print_seen);
  ASSERT_EQ(printing.page_prints, 1);

  WebKitPrintOperation* operation = gtk::NewPrintOperation(WEBKIT_WEB_VIEW(view));
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  g_signal_connect(
      operation, "finished",
      G_CALLBACK(+[](WebKitPrintOperation*, Printing* seen) { seen->finished = true; }), &printing);
  g_signal_connect(operation, "failed",
                   G_CALLBACK(+[](WebKitPrintOperation*, GError* error, Printing* seen) {
                     seen->failure = error->message;
                   }),
                   &printing);
  webkit_print_operation_print(operation);
  g_object_unref(operation);
  RunUntil(printing.finished);

  EXPECT_TRUE(printing.finished);
  EXPECT_EQ(printing.failure, "");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Printed heading"), std::string::npos) << text;
  EXPECT_NE(text.find("A paragraph for paper."), std::string::npos) << text;
  // The menu's print did not pass through the page's refusal.
  EXPECT_EQ(printing.page_prints, 1);

  // The next print starts where the user left off: the same printer and file.
  WebKitPrintOperation* next = gtk::NewPrintOperation(WEBKIT_WEB_VIEW(view));
  GtkPrintSettings* kept = webkit_print_operation_get_print_settings(next);
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(gtk_print_settings_get_printer(kept), "Print to File");
  EXPECT_STREQ(gtk_print_settings_get(kept, GTK_PRINT_SETTINGS_OUTPUT_URI), uri);
  g_object_unref(next);
  g_free(uri);

  g_signal_remove_emission_hook(signal, hook);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace av
