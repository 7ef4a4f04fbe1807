// The GTK side of the stored window geometry (core/stored_geometry.h): applies
// what was stored to the window and its view at start, follows the window as
// the user changes it, and stores it again when the loop ends.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/host_config.h"
#include "core/stored_geometry.h"

namespace av::gtk {

class GeometryBinding {
 public:
  // Reads the state file in the application's state folder
  // (<user state dir>/<identifier>/window-state.json, beside the downloads
  // record), moving it there from the data folder where earlier versions
  // kept it; see LoadMovedStoredGeometry().
  explicit GeometryBinding(const std::string& identifier);

  // Before `window` is shown: applies the remembered state, clamped to the
  // work area of the monitor it will be on and to `config`'s minimum size.
  // Without a remembered position the window stays centred. Also paints the
  // view with the remembered page background, so that the first frame
  // already has the theme's colour.
  void Restore(GtkWindow* window, WebKitWebView* view, const WindowConfig& config);

  // From now on follows `window`'s size, position and maximised state, the
  // view's zoom and the page's theme colour.
  void Track(GtkWindow* window, WebKitWebView* view);

  // Writes what was followed; a failure is one line on standard error.
  void Save() const;

 private:
  static gboolean OnConfigure(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event,
                                gpointer self) noexcept;
  static void OnZoom(WebKitWebView* view, GParamSpec* pspec, gpointer self) noexcept;

  std::string path_;
  StoredGeometry state_;
  bool fullscreen_ = false;
};

}  // namespace av::gtk
