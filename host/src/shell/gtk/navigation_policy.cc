#include "shell/gtk/navigation_policy.h"

#include <exception>
#include <string>

#include "shell/gtk/hand_off_limit.h"

namespace av::gtk {
namespace {

struct Policy {
  std::shared_ptr<const BridgeRouter> router;
};

// Only what a person asked for goes to the browser: a navigation from a user
// gesture that targets no named frame (WebKitGTK 4.1 names no other frame
// identity), within the rate limit. Script-driven navigations, form
// submissions without a click and loops are refused silently.
bool MayHandOff(WebKitNavigationAction* action) {
  if (!webkit_navigation_action_is_user_gesture(action)) {
    return false;
  }
  const char* frame = webkit_navigation_action_get_frame_name(action);
  if (frame != nullptr && *frame != '\0') {
    return false;
  }
  // A script looping over location= would otherwise flood the browser with tabs.
  return AllowHandOff("navigation");
}

// An address outside the opener's URL scope is simply not opened.
void HandOffToBrowser(const BridgeRouter& router, const char* uri) {
  router.OpenRefusedNavigation(uri, [](const Reply& reply) {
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
    Policy& policy = *static_cast<Policy*>(data);
    if (MayHandOff(action)) {
      HandOffToBrowser(*policy.router, uri);
    }
  } catch (const std::exception& error) {
    g_printerr("navigation: %s\n", error.what());
  }
  return TRUE;
}

}  // namespace

void InstallNavigationPolicy(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router) {
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(OnDecidePolicy), new Policy{.router = std::move(router)},
      [](gpointer data, GClosure*) { delete static_cast<Policy*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace av::gtk
