// The narrow interface between the start-up sequence and the desktop backend.
// A GTK/WebKitGTK backend lives in gtk/; tests may supply their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/dispatch.h"
#include "core/host_config.h"
#include "core/result.h"
#include "core/serve.h"
#include "core/window_icon.h"

namespace av {

// Everything the shell needs to run; read-only for the life of the process.
struct AppContext {
  HostConfig config;
  PackageMetadata package;
  PageBundle bundle;
  WindowIcon icon;
};

// Answers a request on the page origin. Called on the main thread.
using SchemeHandler = std::function<ServeResponse(std::string_view url)>;

// Makes the host bridge's router once the application context exists.
using BridgeFactory = std::function<std::shared_ptr<const BridgeRouter>(const AppContext&)>;

class Shell {
 public:
  virtual ~Shell() = default;

  // Routes every request of `scheme` to `handler`. Call before Run().
  virtual void RouteScheme(std::string_view scheme, SchemeHandler handler) = 0;

  // Adds a script that runs at document start in every page load, before the
  // page's own scripts, in the order added. Call before Run().
  virtual void AddDocumentStartScript(std::string source) = 0;

  // Serves the host bridge in every window: the page's script messages go to
  // the router that `factory` makes from the context when Run() starts, and
  // navigations off the page origin are refused (and opened in the default
  // browser when the router allows it). Call before Run().
  virtual void ServeBridge(BridgeFactory factory) = 0;

  // Builds the application (menu, loop), creates the configured windows once
  // the loop is ready and runs until the last window is gone. Returns the
  // loop's exit status, or an Error if the application could not be built.
  // Window creation failures are fatal inside Run(). Main thread only.
  virtual Result<int> Run(const AppContext& context) = 0;
};

// The backend of this build.
std::unique_ptr<Shell> CreateShell();

}  // namespace av
