/*
 * Generates shell scripts that log the arguments they are run with. All scripts of one object
 * append to the same record file, which Recorded() reads back.
 */
#include "recording_launcher.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace av {

RecordingLauncher::RecordingLauncher() {
  char folder[] = "/tmp/launcher-test-XXXXXX";
  if (g_mkdtemp(folder) == nullptr) {
    std::perror("cannot create the launcher folder");
    std::abort();
  }
  dir_ = folder;
  record_ = dir_ + "/argv";
}

RecordingLauncher::~RecordingLauncher() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string RecordingLauncher::Write(const std::string& name, int status) const {
  std::string path = dir_ + "/" + name;
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                      << record_ << "'\nexit " << status << "\n";
  // The temporary stream closed at the end of its statement, so the script is complete before it
  // becomes executable.
  g_chmod(path.c_str(), 0755);
  return path;
}

std::string RecordingLauncher::Recorded() const {
  // Before any launcher has run there is no record file, and the result is empty.
  std::ifstream in(record_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace av
