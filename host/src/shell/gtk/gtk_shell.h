// The GTK 3 + WebKitGTK 4.1 backend of Shell.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/gtk/window_memory.h"
#include "shell/shell.h"

namespace av::gtk {

class GtkShell final : public Shell {
 public:
  GtkShell() = default;
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  void RouteScheme(std::string_view scheme, SchemeHandler handler) override;
  void AddDocumentStartScript(std::string source) override;
  void ServeBridge(BridgeFactory factory) override;

  // Initialises GTK (an Error if there is no display), then runs a
  // GtkApplication that is unique on the session bus under the
  // configuration's identifier: the menu at "startup", the configured
  // windows at "activate" (fatal "Failed to setup app: ..." if one cannot be
  // created). A second launch only asks the first to bring its window
  // forward, and returns 0; without a session bus every launch runs alone.
  // The window comes back as it was left (window_memory.h) and is
  // remembered when the loop ends: when the last window is gone or on Quit;
  // returns 0 then.
  Result<int> Run(const AppContext& context) override;

 private:
  static void OnStartup(GtkApplication* app, gpointer self) noexcept;
  static void OnActivate(GtkApplication* app, gpointer self) noexcept;
  void CreateWindows(GtkApplication* app);
  static void PresentWindows(GtkApplication* app);

  std::vector<std::pair<std::string, std::unique_ptr<SchemeHandler>>> schemes_;
  std::vector<std::string> document_start_scripts_;
  BridgeFactory bridge_factory_;
  std::shared_ptr<const BridgeRouter> bridge_;
  const AppContext* context_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  std::unique_ptr<WindowMemory> memory_;
  bool activated_ = false;
};

}  // namespace av::gtk
