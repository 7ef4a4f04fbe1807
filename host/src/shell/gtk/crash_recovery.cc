/*
 * Reloads a view whose web process has ended, or swaps the view for a message with a Reload button
 * when the end comes too soon after a reload. One Recovery per view carries the state: the
 * termination handler reads it to choose and marks a reload as running, the load handler turns
 * that mark into a finishing time, and the button sets the same mark. While the message is shown,
 * an extra reference keeps the parentless view alive.
 */
#include "shell/gtk/crash_recovery.h"

#include <chrono>
#include <optional>
#include <string>

#include "core/bridge_router.h"
#include "core/rate_limiter.h"
#include "core/serve.h"

namespace av::gtk {
namespace {

constexpr auto kReloadWindow = std::chrono::seconds(10);

struct Recovery {
  std::string address;           // what the view showed when its process ended
  GtkWidget* message = nullptr;  // the message box while it is shown
  bool reloading = false;        // a reload after an end has not finished loading yet
  std::optional<RateLimiter::Clock::time_point> reloaded_at;  // when it last finished

  // A page that ends again before its reload has finished, or within
  // kReloadWindow after, would only end again: that is a loop.
  bool EndedAgain(RateLimiter::Clock::time_point now) const {
    // The first end finds no flag and no time, so it is not a repeat. With a reload finished at
    // 100 s, an end at 109 s gives 9 < 10 and counts as a repeat; one at 110 s gives 10 < 10,
    // which is false, and reloads.
    return reloading || (reloaded_at && now - *reloaded_at < kReloadWindow);
  }
};

const char* ReasonText(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was ended";
  }
  return "ended";
}

// The page's own address only: anything else restarts at the page's root.
std::string AddressToReload(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (uri != nullptr && IsPageOriginUrl(uri)) {
    return uri;
  }
  // Reached too when the view has no address at all.
  return std::string(kPageOrigin) + "/";
}

void OnReloadClicked(GtkButton* /*button*/, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  auto* recovery = static_cast<Recovery*>(g_object_get_data(G_OBJECT(view), "av-recovery"));
  GtkWidget* window =
      recovery->message != nullptr ? gtk_widget_get_parent(recovery->message) : nullptr;
  if (window == nullptr) {
    return;
  }
  gtk_container_remove(GTK_CONTAINER(window), recovery->message);
  // Removing the box dropped the reference that kept it, so the pointer must not be used again;
  // null also lets ShowMessage put up a new box later.
  recovery->message = nullptr;
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_unref(view);  // the reference taken when the view was set aside
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  // Set before the load, so that an end during this reload brings the message back and not an
  // automatic reload.
  recovery->reloading = true;
  webkit_web_view_load_uri(view, recovery->address.c_str());
}

GtkWidget* MessageBox(WebKitWebView* view) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  GtkWidget* title = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(title), "<b>The page stopped unexpectedly</b>");
  GtkWidget* body = gtk_label_new("It stopped twice in a short time, so it was not reloaded.");
  GtkWidget* button = gtk_button_new_with_mnemonic("_Reload");
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  g_signal_connect(button, "clicked", G_CALLBACK(OnReloadClicked), view);
  gtk_box_pack_start(GTK_BOX(box), title, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), body, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_widget_set_can_default(button, TRUE);
  return box;
}

void ShowMessage(WebKitWebView* view, Recovery& recovery) {
  GtkWidget* window = gtk_widget_get_parent(GTK_WIDGET(view));
  // A second message would take a second reference to the view, while a click releases one.
  if (window == nullptr || !GTK_IS_CONTAINER(window) || recovery.message != nullptr) {
    return;
  }
  g_object_ref(view);  // kept while the message takes its place
  gtk_container_remove(GTK_CONTAINER(window), GTK_WIDGET(view));
  recovery.message = MessageBox(view);
  gtk_container_add(GTK_CONTAINER(window), recovery.message);
  // MessageBox packs the button last, and it can take the window's focus only once the box is
  // inside it. Freeing the list leaves the widgets alone.
  GList* children = gtk_container_get_children(GTK_CONTAINER(recovery.message));
  GtkWidget* button = GTK_WIDGET(g_list_last(children)->data);
  g_list_free(children);
  gtk_widget_grab_focus(button);
}

void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  recovery.address = AddressToReload(view);
  if (!recovery.EndedAgain(RateLimiter::Clock::now())) {
    g_printerr("page: the web process %s; reloading the page\n", ReasonText(reason));
    recovery.reloading = true;
    webkit_web_view_load_uri(view, recovery.address.c_str());
    return;
  }
  g_printerr("page: the web process %s again soon after a reload; showing the reload message\n",
             ReasonText(reason));
  ShowMessage(view, recovery);
}

void OnLoadChanged(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  // A load that finishes with the flag down leaves reloaded_at alone, so ordinary navigation does
  // not restart the 10 s window.
  if (event == WEBKIT_LOAD_FINISHED && recovery.reloading) {
    recovery.reloading = false;
    recovery.reloaded_at = RateLimiter::Clock::now();
  }
}

}  // namespace

void InstallCrashRecovery(WebKitWebView* view) {
  // The view owns this and frees it at its own end. The key serves OnReloadClicked, which is
  // handed the view alone.
  auto* recovery = new Recovery();
  g_object_set_data_full(G_OBJECT(view), "av-recovery", recovery,
                         [](gpointer data) { delete static_cast<Recovery*>(data); });
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), recovery);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), recovery);
}

}  // namespace av::gtk
