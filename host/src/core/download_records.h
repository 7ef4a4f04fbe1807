// The record of downloads the host verified or had to leave unfinished, so
// that after a restart a verified release still shows as verified and an
// interrupted one can resume. Kept as one small JSON file.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

// Past these the record is not read: it is a small file the host writes.
inline constexpr std::size_t kMaxDownloadRecords = 200;
inline constexpr std::size_t kMaxDownloadRecordFileBytes = std::size_t{256} * 1024;

struct DownloadRecord {
  enum class State { kVerified, kInterrupted };

  std::string url = {};     // the address the page asked for
  std::string sha256 = {};  // lower-case hexadecimal
  State state = State::kVerified;
  std::string path = {};  // the verified file, or the kept ".part" file
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> total = {};  // interrupted: the expected size
  std::string validator = {};               // interrupted: what If-Range sends
  std::int64_t time = 0;                    // Unix seconds of the last change
};

// Reads {"downloads": [record, ...]}. Entries that are not well formed
// (a missing or mistyped member, a relative path, a digest that is not 64
// hexadecimal digits) are skipped; at most kMaxDownloadRecords are kept.
// Text that is not such an object is an error.
Result<std::vector<DownloadRecord>> ParseDownloadRecords(std::string_view text);
std::string FormatDownloadRecords(const std::vector<DownloadRecord>& records);

// The records whose files are still where they were left: a verified file
// that is a regular file of exactly `bytes`, an interrupted ".part" that is
// a regular file of at most `bytes`. Reads the file system (lstat only).
std::vector<DownloadRecord> RecordsStillOnDisk(const std::vector<DownloadRecord>& records);

// [{"url", "sha256", "state": "verified"|"interrupted", "path", "bytes",
//   "total", "time"}, ...]: what download.list answers. ASCII only.
std::string DownloadListJson(const std::vector<DownloadRecord>& records);

// The record file at one path, shared by every thread of the process.
// Each change is written at once, atomically (a new file renamed over the
// old one), readable by the user alone. Thread-safe.
class DownloadRecordFile {
 public:
  explicit DownloadRecordFile(std::string path) : path_(std::move(path)) {}

  // A copy of the records: empty when the file is missing, unreadable, not
  // a regular file, larger than kMaxDownloadRecordFileBytes or malformed.
  std::vector<DownloadRecord> Records();
  // The record of `url`, if any.
  std::optional<DownloadRecord> Find(std::string_view url);
  // Replaces any record of the same url; the newest comes first, the oldest
  // go past kMaxDownloadRecords. Writes the file.
  Status Remember(DownloadRecord record);
  // Drops the record of `url`, if any. Writes the file when it changed.
  Status Forget(std::string_view url);

  const std::string& path() const { return path_; }

 private:
  void LoadLocked();
  Status SaveLocked();

  std::mutex mutex_;
  std::string path_;
  std::vector<DownloadRecord> records_;
  bool loaded_ = false;
};

}  // namespace av
