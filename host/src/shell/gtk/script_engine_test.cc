// The script engine options of the web process: names the engine knows,
// found in the environment of a real web process, which then has no JIT
// code region and still runs the page's script, while this process's own
// engine keeps its defaults.
#include "shell/gtk/script_engine.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/host_environment.h"
#include "shell/gtk/web_view.h"
#include "web_process_probe.h"

namespace av {
namespace {

// The engine's option of the given name, with its type, or "" when it
// knows none by that name.
std::string EngineOptionType(const std::string& name) {
  struct Search {
    std::string name;
    std::string type;
  } search{name, ""};
  jsc_options_foreach(
      +[](const char* option, JSCOptionType type, const char*, gpointer data) -> gboolean {
        auto* wanted = static_cast<Search*>(data);
        if (wanted->name != option) {
          return FALSE;
        }
        wanted->type = type == JSC_OPTION_BOOLEAN ? "boolean" : "number or text";
        return TRUE;
      },
      &search);
  return search.type;
}

// Anonymous executable mappings of the web process larger than 1 MiB: the
// region JIT compilers write their code to.
std::vector<std::string> JitCodeRegions() {
  std::vector<std::string> regions;
  std::istringstream maps(WebProcessFile("maps"));
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long start = 0, end = 0;
    char permissions[5] = {};
    unsigned long offset = 0;
    char device[8] = {};
    unsigned long inode = 1;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %7s %lu", &start, &end, permissions, &offset,
                    device, &inode) == 6 &&
        permissions[2] == 'x' && inode == 0 && end - start > 1024UL * 1024) {
      regions.push_back(line);
    }
  }
  return regions;
}

// Runs in a process of its own (see CMakeLists.txt): an engine reads its
// options once, when it first starts, so neither GTK nor the engine may have
// started before.
TEST(ScriptEngineTest, TheWebProcessRunsScriptWithTheOptionsAndThisProcessKeepsItsDefaults) {
  for (const gtk::ScriptEngineOption& option : gtk::kScriptEngineOptions) {
    ASSERT_EQ(g_getenv(option.variable), nullptr) << option.variable << " is set by the caller";
  }
  gtk::PrepareWebProcessScriptEngine();

  // An option the engine no longer knows by a name would be ignored silently.
  EXPECT_EQ(EngineOptionType("useJIT"), "boolean");
  EXPECT_EQ(EngineOptionType("largeHeapSize"), "number or text");
  EXPECT_EQ(EngineOptionType("numberOfGCMarkers"), "number or text");
  for (const gtk::ScriptEngineOption& option : gtk::kScriptEngineOptions) {
    const std::string variable = option.variable;
    ASSERT_EQ(variable.rfind("JSC_", 0), 0U) << variable;
    EXPECT_NE(EngineOptionType(variable.substr(4)), "") << variable;
  }
  gboolean use_jit = FALSE;
  ASSERT_TRUE(jsc_options_get_boolean("useJIT", &use_jit));
  EXPECT_TRUE(use_jit) << "this process's own engine lost its JIT";

  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = g_object_ref_sink(gtk::CreateWebView(context, {}));
  ASSERT_TRUE(LoadHtml(WEBKIT_WEB_VIEW(view), "<p>script</p>"));
  // Enough script for the interpreter to loop, allocate and collect.
  struct Evaluation {
    bool done = false;
    std::string result;
  } evaluation;
  const char* const script =
      "let kept = [];"
      "for (let i = 0; i < 200000; i++) kept[i % 100] = {i, text: 'n' + i};"
      "String(kept.reduce((sum, o) => sum + o.i, 0))";
  webkit_web_view_evaluate_javascript(
      WEBKIT_WEB_VIEW(view), script, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* evaluated = static_cast<Evaluation*>(data);
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr) {
          gchar* text = jsc_value_to_string(value);
          evaluated->result = text;
          g_free(text);
          g_object_unref(value);
        }
        evaluated->done = true;
      },
      &evaluation);
  RunUntil(evaluation.done);
  EXPECT_EQ(evaluation.result, "19994950");

  const std::string web_environment = WebProcessFile("environ");
  ASSERT_FALSE(web_environment.empty()) << "no web process of this test was found";
  const std::vector<std::string> user_environment = EnvironmentForUserPrograms();
  for (const gtk::ScriptEngineOption& option : gtk::kScriptEngineOptions) {
    const std::string entry = std::string(option.variable) + "=" + option.value;
    EXPECT_NE(web_environment.find("\n" + entry + "\n"), std::string::npos) << entry;
    for (const std::string& inherited : user_environment) {
      EXPECT_NE(inherited.rfind(std::string(option.variable) + "=", 0), 0U) << inherited;
    }
  }
  EXPECT_EQ(JitCodeRegions(), std::vector<std::string>{});
  // The loop above collected: one marking thread did it, with no helpers.
  const std::vector<std::string> threads = WebProcessThreadNames();
  ASSERT_FALSE(threads.empty());
  EXPECT_EQ(std::count(threads.begin(), threads.end(), "HeapHelper"), 0);
  g_object_unref(view);
  g_object_unref(context);
}

}  // namespace
}  // namespace av
