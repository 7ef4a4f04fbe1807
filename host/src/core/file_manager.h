// The desktop's file manager, as the core's commands need it. The backend
// provides it (Shell::DesktopFileManager()).
#pragma once

#include <string>

namespace av {

class FileManager {
 public:
  virtual ~FileManager() = default;

  // Asks the file manager to show `path` (absolute, existing) selected in its
  // folder. True when it took the request. Blocks: worker thread only; must
  // be safe to call from several threads at once.
  virtual bool ShowItemSelected(const std::string& path) const = 0;
};

}  // namespace av
