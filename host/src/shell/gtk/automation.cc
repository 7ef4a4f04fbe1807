/*
 * Lets WebKit automation sessions drive a view the host already has. AcceptAutomation() allows
 * them on a context and hands one Automation object to the signal handlers: a session that starts
 * is told the package's name and version, and each view it then asks for is the one the callback
 * returns.
 */
#include "shell/gtk/automation.h"

#include <utility>

namespace av::gtk {
namespace {

struct Automation {
  PackageMetadata package;
  AutomatedView automated_view;
};

WebKitWebView* OnCreateWebView(WebKitAutomationSession* /*session*/, gpointer data) noexcept {
  // The callback is asked on every request, not once at start-up, so a session can get the view as
  // soon as the window exists; until then the answer is null.
  WebKitWebView* view = static_cast<Automation*>(data)->automated_view();
  if (view == nullptr) {
    g_printerr("automation: a session asked for a view before the window existed\n");
  }
  return view;
}

void OnAutomationStarted(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                         gpointer data) noexcept {
  const auto* automation = static_cast<Automation*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, automation->package.name.c_str());
  const SemVer& version = automation->package.version;
  webkit_application_info_set_version(info, static_cast<guint64>(version.major),
                                      static_cast<guint64>(version.minor),
                                      static_cast<guint64>(version.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // `data` is borrowed here: the closure connected in AcceptAutomation() owns it.
  g_signal_connect(session, "create-web-view", G_CALLBACK(OnCreateWebView), data);
}

}  // namespace

void AcceptAutomation(WebKitWebContext* context, const PackageMetadata& package,
                      AutomatedView automated_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Lives as long as the context: the sessions it starts refer to it.
  auto* automation = new Automation{package, std::move(automated_view)};
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(OnAutomationStarted), automation,
      +[](gpointer data, GClosure*) { delete static_cast<Automation*>(data); }, GConnectFlags{});
}

}  // namespace av::gtk
