/*
 * Loads a folder tree into memory as a sorted list of paths and contents. ReadPageFolder walks the
 * tree and calls ReadWholeFile on each regular file it finds. A file that can't be read ends the
 * walk with that file's Error, and the entries gathered so far are dropped.
 */
#include "page_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace av {

namespace fs = std::filesystem;

Result<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return Error{"cannot open " + file.string()};
  }
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return Error{"cannot read " + file.string()};
  }
  return content;
}

Result<std::vector<PageFile>> ReadPageFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    return Error{"page folder " + folder.string() + " does not exist; build the page first"};
  }
  std::vector<PageFile> files;
  fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink,
                                      error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) {
      continue;
    }
    Result<std::string> content = ReadWholeFile(it->path());
    if (!content.ok()) {
      return content.error();
    }
    // With the folder "dist", "dist/js/a.js" becomes "js/a.js" here and "/js/a.js" in the list.
    std::string relative = it->path().lexically_relative(folder).generic_string();
    files.push_back({"/" + relative, std::move(content).value()});
  }
  // Comes before the empty check, so that a listing that failed at once isn't reported as a folder
  // without files.
  if (error) {
    return Error{"cannot list " + folder.string() + ": " + error.message()};
  }
  if (files.empty()) {
    return Error{"page folder " + folder.string() + " holds no file"};
  }
  std::sort(files.begin(), files.end(),
            [](const PageFile& a, const PageFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace av
