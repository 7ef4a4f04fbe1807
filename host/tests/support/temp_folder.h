// A fresh temporary folder for one test, removed with everything in it when
// the test ends.
#pragma once

#include <glib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace av {

class TempFolder {
 public:
  explicit TempFolder(const char* pattern = "av-test-XXXXXX") {
    char* made = g_dir_make_tmp(pattern, nullptr);
    if (made == nullptr) {
      throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = made;
    g_free(made);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace av
