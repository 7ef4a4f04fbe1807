// Stand-ins for the URL launcher in host tests: scripts in a temporary folder
// that append each of their arguments, one per line, to one record file, then
// exit with a chosen status.
#pragma once

#include <string>

namespace av {

class RecordingLauncher {
 public:
  // Creates the folder (aborts the test binary if it cannot).
  RecordingLauncher();
  // Removes the folder and everything in it.
  ~RecordingLauncher();
  RecordingLauncher(const RecordingLauncher&) = delete;
  RecordingLauncher& operator=(const RecordingLauncher&) = delete;

  // Writes an executable launcher `name` into the folder that exits with
  // `status`; returns its absolute path.
  std::string Write(const std::string& name, int status = 0) const;

  // Every argument any launcher of this folder received, one per line, in order.
  std::string Recorded() const;

  // The folder, for other files a test keeps next to its launchers.
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string record_;
};

}  // namespace av
