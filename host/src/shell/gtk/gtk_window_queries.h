// The window family's read-only queries, answered from a GTK window.
#pragma once

#include <gtk/gtk.h>

#include "core/window_queries.h"

namespace av::gtk {

// Reads `window` on each call; it must outlive this object. Main thread only.
class GtkWindowQueries final : public WindowQueries {
 public:
  explicit GtkWindowQueries(GtkWindow* window) : window_(window) {}

  std::string Title() const override;
  bool IsMaximized() const override;
  bool IsFullscreen() const override;
  bool IsFocused() const override;
  bool IsVisible() const override;
  bool IsResizable() const override;
  bool IsDecorated() const override;
  PixelSize InnerSize() const override;
  PixelSize OuterSize() const override;
  double ScaleFactor() const override;

 private:
  GtkWindow* window_;
};

}  // namespace av::gtk
