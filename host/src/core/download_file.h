// The files of a download on disk: the folder, the ".part" file the bytes go
// to, and the move to the final name. Every operation after the reservation
// goes through the descriptors the reservation opened, so nothing put in
// place of the ".part" name (a symlink, another file) is ever written,
// truncated, changed or moved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// The user's download folder: G_USER_DIRECTORY_DOWNLOAD, else
// "<home>/Downloads". Not created here.
std::string UserDownloadFolder();

inline constexpr std::string_view kPartSuffix = ".part";

// One download's ".part" file, open for reading and writing, and the folder
// that holds it. Move-only; the destructor closes both descriptors and
// leaves the file where it is. Errors read "Download failed: <reason>".
// Blocking calls; any one thread at a time.
class PartFile {
 public:
  // Creates `folder` (and its parents) when missing, then the first free
  // "<name>.part" for base_name, " (1)", " (2)", ...: free means neither the
  // name nor its ".part" exists. The ".part" file is created exclusively and
  // never through a symlink, so that two downloads, even from two processes,
  // never share one.
  static Result<PartFile> Reserve(const std::string& folder, const std::string& base_name);

  // Opens a ".part" file left by an earlier, interrupted download, to resume
  // it: an absolute path ending in ".part", a regular file (not a symlink)
  // of at most `max_bytes`. A regular file larger than that is removed.
  static Result<PartFile> Reopen(const std::string& part_path, std::uint64_t max_bytes);

  PartFile(PartFile&& other) noexcept;
  PartFile& operator=(PartFile&& other) noexcept;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile();

  const std::string& part_path() const { return part_path_; }
  // The name the file is to be kept under, without " (n)" and ".part".
  const std::string& base_name() const { return base_name_; }

  // The current size of the file.
  Result<std::uint64_t> Size() const;
  // Cuts the file to its first `bytes` bytes; the next Write() goes there.
  Status TruncateTo(std::uint64_t bytes);
  // Writes all of `data` at the current position.
  Status Write(const void* data, std::size_t size);
  // Reads the first `bytes` bytes back, in chunks handed to `sink`.
  Status ReadPrefix(std::uint64_t bytes,
                    const std::function<void(const unsigned char*, std::size_t)>& sink) const;

  // Drops any execute permission and moves the file to its name without
  // replacing anything (the next free " (n)" when the name is taken), after
  // checking that the ".part" name still holds this very file. Returns the
  // final path. On an error the file stays as it is (Discard() it).
  Result<std::string> Keep();

  // Removes the ".part" name when it still holds this very file.
  void Discard();

 private:
  PartFile(int folder_fd, int fd, std::string folder, std::string base_name, unsigned number);
  void Close();
  bool StillNamed() const;
  std::string PartName() const;

  int folder_fd_ = -1;
  int fd_ = -1;
  std::string folder_;
  std::string base_name_;
  unsigned number_ = 0;  // the " (n)" of the reserved name
  std::string part_path_;
};

}  // namespace av
