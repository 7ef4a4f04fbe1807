// Read-only facts about the calling window, supplied by the desktop backend
// so that the core can answer the window family's queries without it.
#pragma once

#include <string>

namespace av {

struct PixelSize {
  int width = 0;
  int height = 0;
};

class WindowQueries {
 public:
  virtual ~WindowQueries() = default;

  // All on the main thread, while the window exists.
  virtual std::string Title() const = 0;
  virtual bool IsMaximized() const = 0;
  virtual bool IsFullscreen() const = 0;
  virtual bool IsFocused() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsResizable() const = 0;
  virtual bool IsDecorated() const = 0;
  // Sizes in physical pixels: logical size times ScaleFactor().
  virtual PixelSize InnerSize() const = 0;
  virtual PixelSize OuterSize() const = 0;
  virtual double ScaleFactor() const = 0;
};

}  // namespace av
