// The desktop's file manager over D-Bus: the backend's FileManager.
#pragma once

#include <string>

#include "core/file_manager.h"

namespace av::gtk {

// Calls ShowItems on the session bus's org.freedesktop.FileManager1 (5 s
// timeout). False without a session bus, without such a service, or when
// the call fails.
class DbusFileManager final : public FileManager {
 public:
  bool ShowItemSelected(const std::string& path) const override;
};

}  // namespace av::gtk
