// The bridge's message handler against the real engine. Page script has no
// way to it (the bridge tests show that from a page); here the messages are
// posted from inside the bridge's own script world, as a web process that
// misbehaved could post them: the host must still drop every forged or
// malformed one unanswered and tell the drops in summary.
#include "shell/gtk/bridge_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

#include "core/bridge_script.h"
#include "core/command_grant.h"
#include "core/permission_catalogue.h"
#include "core/semver.h"
#include "same_thread_runner.h"
#include "shell/gtk/web_view.h"
#include "web_process_probe.h"

namespace av {
namespace {

std::string printed;  // what the host wrote with g_printerr during a test

std::shared_ptr<const BridgeRouter> MakeRouter(OffMainThreadRunner& runner) {
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
  EXPECT_TRUE(grant.ok());
  PackageMetadata package;
  package.name = "Arin Vesk Portfolio";
  package.version_text = "1.0.0";
  package.version = ParseSemVer("1.0.0").value();
  return std::make_shared<const BridgeRouter>(
      BridgeKey::GenerateOrDie(),
      BridgeSettings{.grant = grant.ok() ? grant.value() : ResolvedGrant{},
                     .package = package,
                     .product_name = "Arin Vesk \xe2\x80\x94 Portfolio",
                     .identifier = "dev.arinvesk.portfolio",
                     .url_launcher = "/nonexistent/launcher"},
      runner);
}

// Runs `body` as an async function in `world` (null: the page's own) and
// returns the string it resolves with, or the failure.
std::string RunScript(WebKitWebView* view, const std::string& body, const char* world) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, world, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          out->text = std::string("script failed: ") + error->message;
          g_error_free(error);
        } else {
          gchar* text = jsc_value_to_string(value);
          out->text = text;
          g_free(text);
          g_object_unref(value);
        }
        out->done = true;
      },
      &outcome);
  RunUntil(outcome.done);
  return outcome.text;
}

// The messages counted by the summary lines printed so far.
int CountedDrops() {
  static const std::regex line(R"(bridge: dropped (\d+) messages?: )");
  int total = 0;
  for (std::sregex_iterator it(printed.begin(), printed.end(), line), end; it != end; ++it) {
    total += std::stoi((*it)[1].str());
  }
  return total;
}

TEST(BridgeChannelTest, ForgedAndMalformedPostsAreDroppedUnansweredAndToldInSummary) {
  gtk_init(nullptr, nullptr);
  printed.clear();
  g_set_printerr_handler(+[](const gchar* text) { printed += text; });
  SameThreadRunner runner;
  std::shared_ptr<const BridgeRouter> router = MakeRouter(runner);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk::CreateWebView(context, {});
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  // Loaded first: the bridge's navigation policy admits only the page origin.
  ASSERT_TRUE(LoadHtml(WEBKIT_WEB_VIEW(view), "<p>page</p>"));
  gtk::AttachBridge(WEBKIT_WEB_VIEW(view), router, "main");

  EXPECT_EQ(RunScript(WEBKIT_WEB_VIEW(view),
                      "return typeof (window.webkit && window.webkit.messageHandlers &&"
                      " window.webkit.messageHandlers.hostBridge);",
                      nullptr),
            "undefined");

  // Answers arrive in the order the host handles the posts, so once the
  // keyed call is answered, an answer to any earlier post would have come.
  const std::string key = "'" + router->key().text() + "'";
  const std::string drops = R"JS(
    let deep = [];
    for (let i = 0; i < 100; i++) deep = [deep];
    return {
      forged: JSON.stringify({ key: 'forgedKey0123456789.', cmd: 'app_info', args: {} }),
      number: 42,
      object: { key: KEY, cmd: 'app_info', args: {} },
      notJson: '{not json',
      array: JSON.stringify(['app_info']),
      missingArgs: JSON.stringify({ key: KEY, cmd: 'app_info' }),
      deep: JSON.stringify({ key: KEY, cmd: 'app_info', args: { deep } }),
      huge: JSON.stringify({ key: KEY, cmd: 'app_info', args: { pad: 'x'.repeat(2 << 20) } }),
    };)JS";
  const std::string body =
      "const KEY = " + key + ";\n" + "const drops = (() => {" + drops + "})();\n" + R"JS(
    const post = (m) => window.webkit.messageHandlers.hostBridge.postMessage(m);
    const settled = [];
    for (const [name, message] of Object.entries(drops)) {
      post(message).then(() => settled.push(name), () => settled.push(name));
    }
    const answer = await post(JSON.stringify({ key: KEY, cmd: 'app_info', args: {} })).then(
      (reply) => 'answered ' + reply, (error) => 'refused ' + error.message);
    return JSON.stringify({ answer, settled, posted: Object.keys(drops).length });)JS";
  const std::string outcome = RunScript(WEBKIT_WEB_VIEW(view), body, "host-bridge");

  // The view is not on the page origin, so the keyed call is refused: an
  // answer all the same, where every dropped post has none.
  EXPECT_NE(outcome.find(R"("answer":"refused )"), std::string::npos) << outcome;
  EXPECT_NE(outcome.find(R"("settled":[])"), std::string::npos) << outcome;
  EXPECT_NE(outcome.find(R"("posted":8)"), std::string::npos) << outcome;

  // Told within a second of the last drop, in fewer lines than drops.
  bool told = false;
  const guint poll = g_timeout_add(
      20,
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = CountedDrops() >= 8;
        return *static_cast<bool*>(flag) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &told);
  RunUntil(told);
  if (!told) {
    g_source_remove(poll);
  }
  EXPECT_EQ(CountedDrops(), 8) << printed;
  EXPECT_LT(std::count(printed.begin(), printed.end(), '\n'), 8) << printed;
  EXPECT_EQ(printed.find(router->key().text()), std::string::npos) << "the key was printed";
  EXPECT_EQ(printed.find("forgedKey"), std::string::npos) << "a forged key was printed";

  gtk_widget_destroy(window);
  g_object_unref(context);
  g_set_printerr_handler(nullptr);
}

}  // namespace
}  // namespace av
