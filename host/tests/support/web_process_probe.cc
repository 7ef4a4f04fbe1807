/*
 * Turns the GLib main loop and Linux's /proc into plain calls that a test can make. LoadHtml waits
 * on a flag through RunUntil, while the process queries share one lookup of a live child by name
 * and read its /proc folder afresh on each call.
 */
#include "web_process_probe.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/child_processes.h"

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
  // The handler writes to `loaded` on this stack frame, so it must be gone before the function
  // returns, even after a timeout.
  g_signal_handler_disconnect(view, handler);
  return loaded;
}

namespace {

// The /proc folder of a live child of this process named `name`, or "".
std::filesystem::path ChildProcessFolder(const char* name) {
  const std::optional<pid_t> child = FindLiveChild(getpid(), name);
  return child ? std::filesystem::path("/proc") / std::to_string(*child) : std::filesystem::path();
}

}  // namespace

bool HasChildProcess(const char* name) { return !ChildProcessFolder(name).empty(); }

std::vector<std::string> WebProcessThreadNames() {
  std::vector<std::string> names;
  // The kernel cuts the name to 15 characters, which drops the last "s" of WebKitWebProcess.
  const std::filesystem::path folder = ChildProcessFolder("WebKitWebProces");
  if (folder.empty()) {
    return names;
  }
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(folder / "task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // A thread that ended since the listing has no readable comm file and is skipped.
    if (std::getline(comm, name)) {
      names.push_back(name);
    }
  }
  return names;
}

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
  // For example, "A=1\0B=2\0" comes back as "\nA=1\nB=2\n".
  return "\n" + entries;
}

}  // namespace av
