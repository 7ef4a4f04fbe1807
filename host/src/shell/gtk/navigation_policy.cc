#include "shell/gtk/navigation_policy.h"

#include <exception>
#include <string>

#include "core/task_pool.h"

namespace av::gtk {
namespace {

using RouterRef = std::shared_ptr<const BridgeRouter>;

void HandOffToBrowser(const BridgeRouter& router, const char* uri) {
  std::optional<Deferred> open = router.OpenRefusedNavigation(uri);
  if (!open) {
    return;
  }
  RunTask(std::move(open->work), [](const Reply& reply) {
    // The address itself stays out of the log: it may carry a token.
    if (!reply.ok) {
      g_printerr("navigation: could not open a refused address in the browser: %s\n",
                 reply.text.c_str());
    }
  });
}

gboolean OnDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri != nullptr && IsPageOriginUrl(uri)) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  if (uri == nullptr) {
    return TRUE;
  }
  try {
    HandOffToBrowser(**static_cast<RouterRef*>(data), uri);
  } catch (const std::exception& error) {
    g_printerr("navigation: %s\n", error.what());
  }
  return TRUE;
}

}  // namespace

void InstallNavigationPolicy(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router) {
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(OnDecidePolicy), new RouterRef(std::move(router)),
      [](gpointer data, GClosure*) { delete static_cast<RouterRef*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace av::gtk
