// The GTK 3 + WebKitGTK 4.1 backend of Shell.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shell.h"
#include "shell/gtk/geometry_binding.h"

namespace av::gtk {

class GtkShell final : public Shell {
 public:
  GtkShell() = default;
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  void RouteScheme(std::string_view scheme, SchemeHandler handler) override;
  void AddDocumentStartScript(std::string source) override;
  void ServeBridge(std::shared_ptr<const BridgeRouter> router) override;
  // The backend's GLib worker pool (task_pool.h).
  void RunOffMainThread(std::function<Reply()> work, std::function<void(Reply)> done) override;
  // The session's org.freedesktop.FileManager1 over D-Bus (file_manager.h).
  std::shared_ptr<const FileManager> DesktopFileManager() const override;

  // Initialises GTK (an Error if there is no display), then runs a
  // GtkApplication that is unique on the session bus under the
  // configuration's identifier: the menu at "startup", the configured
  // windows at "activate" (if one cannot be created, the application quits
  // and Run() returns the Error "Failed to setup app: ..."). A second launch only asks the first to
  // bring its window forward, and returns 0; without a session bus every launch runs alone. The
  // window comes back as it was left (geometry_binding.h) and is remembered when the loop ends:
  // when the last window is gone; returns 0 then. A window closes only once its page has settled
  // (close_settle.h); Quit, SIGTERM, SIGHUP and SIGINT close every window that way. Before it
  // returns, the engine has written the page's website data to disk (ReleaseWebContext).
  Result<int> Run(const AppContext& context) override;

 private:
  static void OnStartup(GtkApplication* app, gpointer self) noexcept;
  static void OnActivate(GtkApplication* app, gpointer self) noexcept;
  Status CreateWindows(GtkApplication* app);
  static void PresentWindows(GtkApplication* app);

  std::vector<std::pair<std::string, std::unique_ptr<SchemeHandler>>> schemes_;
  std::vector<std::string> document_start_scripts_;
  std::shared_ptr<const BridgeRouter> bridge_;
  const AppContext* context_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  std::unique_ptr<GeometryBinding> geometry_;
  // The main window's view while it exists (a weak pointer).
  WebKitWebView* main_view_ = nullptr;
  bool activated_ = false;
  std::optional<Error> setup_error_;
};

}  // namespace av::gtk
