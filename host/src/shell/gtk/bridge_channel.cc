#include "shell/gtk/bridge_channel.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/bridge_message.h"
#include "core/bridge_script.h"
#include "core/drop_tally.h"
#include "shell/gtk/bridge_held_replies.h"
#include "shell/gtk/gtk_window_queries.h"
#include "shell/gtk/navigation_policy.h"
#include "shell/gtk/page_scripts.h"
#include "shell/gtk/web_view_downloads.h"

namespace av::gtk {
namespace {

// What one web view's bridge needs. Shared by the message handler's closure
// and by tasks still running; the view pointer empties when the view goes.
struct Endpoint {
  std::shared_ptr<const BridgeRouter> router;
  std::string window_label;
  WebKitWebView* view = nullptr;
  HeldReplies held;
  std::unique_ptr<WebViewDownloads> downloads;

  ~Endpoint() {
    downloads.reset();
    if (view != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
    }
  }
};
using EndpointRef = std::shared_ptr<Endpoint>;

void WriteLogLine(const std::string& line) { g_printerr("%s\n", line.c_str()); }

// Dropped messages of every window, told at most once a second: a page that
// posts forged messages in a loop costs a count each, not a line of stderr.
DropTally& Drops() {
  static DropTally tally;
  return tally;
}
guint drops_due = 0;  // the timer that tells the drops still waiting

gboolean TellWaitingDrops(gpointer /*data*/) {
  drops_due = 0;
  if (std::optional<std::string> line = Drops().Flush(DropTally::Clock::now())) {
    WriteLogLine(*line);
  }
  return G_SOURCE_REMOVE;
}

// Drops the message behind `reply`: it is counted, and its reply is held
// unanswered so that the page's promise never settles.
void DropMessage(Endpoint& endpoint, WebKitScriptMessageReply* reply, std::string_view reason) {
  const DropTally::Clock::time_point now = DropTally::Clock::now();
  if (std::optional<std::string> line = Drops().Count(reason, now)) {
    WriteLogLine(*line);
  } else if (drops_due == 0) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(Drops().due() - now);
    drops_due = g_timeout_add(static_cast<guint>(std::max<std::int64_t>(wait.count(), 0)),
                              TellWaitingDrops, nullptr);
  }
  endpoint.held.Hold(reply);
}

// Answers `reply` with a JSON text (which the bridge script parses) or a
// failure text (which it rejects with).
void Answer(WebKitScriptMessageReply* reply, JSCContext* context, const Reply& answer) {
  if (!answer.ok) {
    webkit_script_message_reply_return_error_message(reply, answer.text.c_str());
    return;
  }
  JSCValue* value = jsc_value_new_string(context, answer.text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// A function that answers `reply` once, whenever it is called (main thread).
std::function<void(Reply)> AnswerLater(WebKitScriptMessageReply* reply, JSCContext* context) {
  g_object_ref(context);
  webkit_script_message_reply_ref(reply);
  return [reply, context](const Reply& answer) {
    Answer(reply, context, answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
}

// The message text, or why there is none. Only strings are messages: any
// other value is refused before it is converted, since serialising an
// arbitrary object (a large typed array, a deep structure) costs the main
// thread more than any real call. A string's length is read before its text
// is copied: a string longer than the limit in UTF-16 units is longer in
// UTF-8 bytes too.
Result<std::string> MessageText(JSCValue* value) {
  if (!jsc_value_is_string(value)) {
    return Error{"message is not a string"};
  }
  JSCValue* length_value = jsc_value_object_get_property(value, "length");
  const double length = jsc_value_to_double(length_value);
  g_object_unref(length_value);
  jsc_context_clear_exception(jsc_value_get_context(value));
  if (!(length <= static_cast<double>(kMaxBridgeMessageBytes))) {
    return Error{"message of at least " + std::to_string(static_cast<std::uint64_t>(length)) +
                 " bytes exceeds the limit of " + std::to_string(kMaxBridgeMessageBytes)};
  }
  gsize size = 0;
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data != nullptr ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

void Handle(Endpoint& endpoint, JSCValue* value, WebKitScriptMessageReply* reply) {
  Result<std::string> text = MessageText(value);
  if (!text.ok()) {
    DropMessage(endpoint, reply, "malformed message: " + text.error().message);
    return;
  }
  const char* uri = endpoint.view != nullptr ? webkit_web_view_get_uri(endpoint.view) : nullptr;
  GtkWidget* toplevel =
      endpoint.view != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(endpoint.view)) : nullptr;
  std::optional<GtkWindowQueries> window;
  if (toplevel != nullptr && GTK_IS_WINDOW(toplevel)) {
    window.emplace(GTK_WINDOW(toplevel));
  }

  BridgeCaller caller{.origin_is_local = uri != nullptr && IsPageOriginUrl(uri),
                      .window_label = endpoint.window_label,
                      .window = window ? &*window : nullptr,
                      .downloads = endpoint.downloads.get()};
  BridgeOutcome outcome = endpoint.router->Handle(text.value(), caller);

  if (const Reply* now = std::get_if<Reply>(&outcome)) {
    Answer(reply, jsc_value_get_context(value), *now);
  } else if (const Drop* drop = std::get_if<Drop>(&outcome)) {
    DropMessage(endpoint, reply, drop->reason);
  } else {
    std::get<Pending>(outcome).start(AnswerLater(reply, jsc_value_get_context(value)));
  }
}

gboolean OnMessage(WebKitUserContentManager* /*content*/, JSCValue* value,
                   WebKitScriptMessageReply* reply, gpointer data) {
  Endpoint& endpoint = **static_cast<EndpointRef*>(data);
  try {
    Handle(endpoint, value, reply);
  } catch (const std::exception& error) {
    WriteLogLine(std::string("bridge: a call failed inside the host: ") + error.what());
    webkit_script_message_reply_return_error_message(reply, "internal error in the host");
  }
  return TRUE;
}

// The relay goes to the same documents as the bridge script (web_view.cc):
// the top frame of a document on the page origin.
void AddBridgeRelay(WebKitUserContentManager* content, const std::string& world) {
  const std::string source(BridgeRelayScript());
  AddPageDocumentScript(content, source.c_str(), world);
}

}  // namespace

void AttachBridge(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router,
                  std::string window_label) {
  auto endpoint = std::make_shared<Endpoint>();
  endpoint->router = router;
  endpoint->window_label = std::move(window_label);
  endpoint->view = view;
  endpoint->downloads = std::make_unique<WebViewDownloads>(view, WebViewDownloads::UserRecords());
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&endpoint->view));

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  const std::string handler(kBridgeHandlerName);
  const std::string world(kBridgeWorldName);
  AddBridgeRelay(content, world);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                         world.c_str());
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(OnMessage), new EndpointRef(std::move(endpoint)),
      [](gpointer data, GClosure*) { delete static_cast<EndpointRef*>(data); }, G_CONNECT_DEFAULT);
  InstallNavigationPolicy(view, std::move(router));
}

}  // namespace av::gtk
