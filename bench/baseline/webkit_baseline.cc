// The yardstick for the host's start-up time and memory: a bare GTK 3 +
// WebKitGTK program that shows a built page folder over a URI scheme of its
// own, reading each file from disk. No bridge, no policy, no menu, no icon.
// With --answer-posts, a script message handler named like the host's takes
// every post with a reply and answers one exact message (the flood bench's
// call); the rest it leaves unanswered, as the engine delivers them.
// Usage: webkit_baseline <page folder> [--answer-posts]
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

namespace {

const char* page_folder = nullptr;

const char* MediaType(const char* path) {
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  if (g_str_has_suffix(path, ".html")) return "text/html";
  return "application/octet-stream";
}

void Serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // The page keeps its location in the fragment, so only files are asked for.
  if (path == nullptr || strcmp(path, "/") == 0 || strstr(path, "..") != nullptr) {
    path = "/index.html";
  }
  gchar* file = g_build_filename(page_folder, path, nullptr);
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (g_file_get_contents(file, &contents, &length, &error)) {
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, length, g_free);
    webkit_uri_scheme_request_finish(request, stream, length, MediaType(path));
    g_object_unref(stream);
  } else {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
  g_free(file);
}

constexpr char kAnsweredCall[] = R"({"cmd":"app_info","args":{},"key":"baseline"})";

gboolean OnPost(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                gpointer) {
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    if (strcmp(text, kAnsweredCall) == 0) {
      JSCValue* answer =
          jsc_value_new_string(jsc_value_get_context(value), R"({"version":"1.0.0"})");
      webkit_script_message_reply_return_value(reply, answer);
      g_object_unref(answer);
    }
    g_free(text);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool answer_posts = argc == 3 && strcmp(argv[2], "--answer-posts") == 0;
  if (argc != 2 && !answer_posts) {
    g_printerr("usage: webkit_baseline <page folder> [--answer-posts]\n");
    return 2;
  }
  page_folder = argv[1];

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "app", Serve, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (answer_posts) {
    WebKitUserContentManager* content =
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "hostBridge",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::hostBridge", G_CALLBACK(OnPost),
                     nullptr);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
