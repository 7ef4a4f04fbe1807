// The narrow interface between the start-up sequence and the desktop backend.
// The core owns it; the GTK/WebKitGTK backend (shell/gtk/) implements it, and
// tests may supply their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "core/bridge_router.h"
#include "core/command_reply.h"
#include "core/file_manager.h"
#include "core/off_main_thread.h"
#include "core/result.h"
#include "core/serve.h"

namespace av {

// Answers a request on the page origin. Called on the main thread.
using SchemeHandler = std::function<ServeResponse(std::string_view url)>;

// A Shell also runs the core's off-main-thread work (RunOffMainThread,
// off_main_thread.h); its main thread is the one whose loop Run() runs. The
// router that RunHost hands to ServeBridge refers to the shell for that work:
// the shell holds the router, and only calls it while Run() runs.
class Shell : public OffMainThreadRunner {
 public:
  ~Shell() override = default;

  // Routes every request of `scheme` to `handler`. Call before Run().
  virtual void RouteScheme(std::string_view scheme, SchemeHandler handler) = 0;

  // Adds a script that runs at document start in every page load, before the
  // page's own scripts, in the order added. Call before Run().
  virtual void AddDocumentStartScript(std::string source) = 0;

  // Serves the host bridge in every window: the page's script messages go to
  // `router`, and navigations off the page origin are refused (and opened in
  // the default browser when the router allows it). Call before Run().
  virtual void ServeBridge(std::shared_ptr<const BridgeRouter> router) = 0;

  // The desktop's file manager, for reveal_item_in_dir; null when this
  // backend has none (folders then open with the URL launcher).
  virtual std::shared_ptr<const FileManager> DesktopFileManager() const = 0;

  // Builds the application (menu, loop), creates the configured windows once
  // the loop is ready and runs until the last window is gone. Returns the
  // loop's exit status, or an Error if the application could not be built or
  // a configured window could not be created ("Failed to setup app: ...");
  // the loop then ends without waiting for the user. Main thread only.
  virtual Result<int> Run(const AppContext& context) = 0;
};

// The backend of this build: defined by the backend linked into the
// executable (shell/gtk/gtk_shell.cc), so that the core names none.
std::unique_ptr<Shell> CreateShell();

}  // namespace av
