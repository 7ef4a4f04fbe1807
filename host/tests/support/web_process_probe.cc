#include "web_process_probe.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace av {

void RunUntil(const bool& done) {
  const gint64 give_up = g_get_monotonic_time() + gint64{60} * G_USEC_PER_SEC;
  while (!done && g_get_monotonic_time() < give_up) {
    g_main_context_iteration(nullptr, TRUE);
  }
}

bool LoadHtml(WebKitWebView* view, const char* html) {
  bool loaded = false;
  const gulong handler = g_signal_connect(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
        *done = *done || event == WEBKIT_LOAD_FINISHED;
      }),
      &loaded);
  webkit_web_view_load_html(view, html, nullptr);
  RunUntil(loaded);
  g_signal_handler_disconnect(view, handler);
  return loaded;
}

namespace {

// The /proc folder of a child of this process named `name`, or "".
std::filesystem::path ChildProcessFolder(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, shown_name;
    char state = 0;
    long parent = 0;
    if ((stat >> pid >> shown_name >> state >> parent) && parent == getpid() &&
        shown_name == "(" + name + ")") {
      return entry.path();
    }
  }
  return {};
}

}  // namespace

bool HasChildProcess(const char* name) { return !ChildProcessFolder(name).empty(); }

std::string WebProcessFile(const char* file) {
  const std::filesystem::path folder = ChildProcessFolder("WebKitWebProces");
  if (folder.empty()) {
    return "";
  }
  std::ifstream contents(folder / file);
  std::stringstream text;
  text << contents.rdbuf();
  std::string entries = text.str();
  std::replace(entries.begin(), entries.end(), '\0', '\n');
  return "\n" + entries;
}

}  // namespace av
