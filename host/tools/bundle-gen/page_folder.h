// Reading the built page folder that becomes the page bundle.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace av {

struct PageFile {
  std::string path;     // under the folder's root, with a leading "/"
  std::string content;  // the file's bytes
};

// Every regular file under `folder` (hidden ones too, following symbolic
// links), sorted by path so that the generated code is the same on every
// run. Errors if the folder is missing, holds no file, or a file can't be read.
Result<std::vector<PageFile>> ReadPageFolder(const std::filesystem::path& folder);

// The whole content of one file.
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace av
