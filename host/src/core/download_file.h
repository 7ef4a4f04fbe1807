// The files of a download on disk: the folder, the ".part" file the bytes
// go to, the digest check and the move to the final name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// The user's download folder: G_USER_DIRECTORY_DOWNLOAD, else
// "<home>/Downloads". Not created here.
std::string UserDownloadFolder();

// Where one download's bytes go.
struct DownloadTarget {
  std::string folder = {};     // absolute
  std::string base_name = {};  // the cleaned name, without " (n)"
  unsigned number = 0;         // the " (n)" counter of `name`, 0 for none
  std::string name = {};       // NumberedName(base_name, number)
  std::string part_path = {};  // <folder>/<name>.part, created empty

  std::string FinalPath() const { return folder + "/" + name; }
};

struct DownloadedFile {
  std::string path = {};
  std::uint64_t bytes = 0;
  std::string sha256 = {};  // lower-case hexadecimal
};

// Creates `folder` (and its parents) when missing, then the first free
// "<name>.part" for base_name, " (1)", " (2)", ...: free means neither the
// name nor its ".part" exists. The ".part" file is created exclusively, so
// that two downloads, even from two processes, never share one. Errors read
// "Download failed: <reason>".
Result<DownloadTarget> ReserveDownloadTarget(const std::string& folder,
                                             const std::string& base_name);

// The SHA-256 of the file at `path`, read in chunks, as lower-case hex, and
// its size. Blocks: worker thread.
Result<DownloadedFile> HashFile(const std::string& path);

// Hashes the finished ".part" file and compares with `expected_sha256`. On a
// match, drops any execute permission and moves it to the target's name
// without replacing anything (the next free " (n)" when the name was taken in
// the meantime). On a mismatch or any error the ".part" file is removed and
// the error is the text for the page ("Checksum mismatch for ..." or
// "Download failed: ..."). Blocks: worker thread.
Result<DownloadedFile> KeepVerifiedDownload(const DownloadTarget& target,
                                            std::string_view expected_sha256);

// Removes the target's ".part" file (a failed or cancelled download).
void DiscardDownload(const DownloadTarget& target);

}  // namespace av
