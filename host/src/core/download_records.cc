#include "core/download_records.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/ascii_case.h"
#include "core/download_request.h"
#include "core/small_file.h"

namespace av {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kVerified = "verified";
constexpr std::string_view kInterrupted = "interrupted";

std::string_view StateName(DownloadRecord::State state) {
  return state == DownloadRecord::State::kVerified ? kVerified : kInterrupted;
}

const Json* Member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool ReadString(const Json& object, const char* key, std::string& out) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_string()) {
    return false;
  }
  out = value->get<std::string>();
  return true;
}

bool ReadCount(const Json& object, const char* key, std::uint64_t& out) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_number_unsigned()) {
    return false;
  }
  out = value->get<std::uint64_t>();
  return true;
}

std::optional<DownloadRecord> ReadRecord(const Json& entry) {
  DownloadRecord record;
  std::string state;
  std::uint64_t time = 0;
  if (!entry.is_object() || !ReadString(entry, "url", record.url) ||
      !ReadString(entry, "sha256", record.sha256) || !ReadString(entry, "state", state) ||
      !ReadString(entry, "path", record.path) || !ReadCount(entry, "bytes", record.bytes) ||
      !ReadCount(entry, "time", time) || time > static_cast<std::uint64_t>(G_MAXINT64)) {
    return std::nullopt;
  }
  if (state == kVerified) {
    record.state = DownloadRecord::State::kVerified;
  } else if (state == kInterrupted) {
    record.state = DownloadRecord::State::kInterrupted;
  } else {
    return std::nullopt;
  }
  if (!IsDownloadableUrl(record.url) || !IsSha256Hex(record.sha256) ||
      !g_path_is_absolute(record.path.c_str()) || record.path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  record.sha256 = AsciiLower(record.sha256);
  record.time = static_cast<std::int64_t>(time);
  const Json* total = Member(entry, "total");
  if (total != nullptr && total->is_number_unsigned()) {
    record.total = total->get<std::uint64_t>();
  }
  ReadString(entry, "validator", record.validator);
  return record;
}

Json RecordJson(const DownloadRecord& record, bool with_validator) {
  Json entry{{"url", record.url},
             {"sha256", record.sha256},
             {"state", StateName(record.state)},
             {"path", record.path},
             {"bytes", record.bytes},
             {"total", nullptr},
             {"time", record.time < 0 ? 0 : record.time}};
  if (record.total) {
    entry["total"] = *record.total;
  }
  if (with_validator && !record.validator.empty()) {
    entry["validator"] = record.validator;
  }
  return entry;
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
}

bool IsRegularFileOf(const std::string& path, std::uint64_t max_bytes, bool exact) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  auto size = static_cast<std::uint64_t>(info.st_size);
  return exact ? size == max_bytes : size <= max_bytes;
}

Error Failed(const std::string& what, int error_number) {
  return Error{what + ": " + std::strerror(error_number)};
}

}  // namespace

Result<std::vector<DownloadRecord>> ParseDownloadRecords(std::string_view text) {
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    return Error{"the download record is not a JSON object"};
  }
  const Json* downloads = Member(document, "downloads");
  if (downloads == nullptr || !downloads->is_array()) {
    return Error{"the download record has no list of downloads"};
  }
  std::vector<DownloadRecord> records;
  for (const Json& entry : *downloads) {
    if (records.size() == kMaxDownloadRecords) {
      break;
    }
    std::optional<DownloadRecord> record = ReadRecord(entry);
    if (record && std::none_of(records.begin(), records.end(),
                               [&](const DownloadRecord& r) { return r.url == record->url; })) {
      records.push_back(std::move(*record));
    }
  }
  return records;
}

std::string FormatDownloadRecords(const std::vector<DownloadRecord>& records) {
  Json list = Json::array();
  for (const DownloadRecord& record : records) {
    list.push_back(RecordJson(record, /*with_validator=*/true));
  }
  return Dump(Json{{"downloads", std::move(list)}}) + "\n";
}

std::vector<DownloadRecord> RecordsStillOnDisk(const std::vector<DownloadRecord>& records) {
  std::vector<DownloadRecord> kept;
  for (const DownloadRecord& record : records) {
    bool verified = record.state == DownloadRecord::State::kVerified;
    if (IsRegularFileOf(record.path, record.bytes, /*exact=*/verified)) {
      kept.push_back(record);
    }
  }
  return kept;
}

std::string DownloadListJson(const std::vector<DownloadRecord>& records) {
  Json list = Json::array();
  for (const DownloadRecord& record : records) {
    list.push_back(RecordJson(record, /*with_validator=*/false));
  }
  return Dump(list);
}

void DownloadRecordFile::LoadLocked() {
  if (loaded_) {
    return;
  }
  loaded_ = true;
  Result<std::optional<std::string>> text =
      ReadSmallRegularFile(path_, kMaxDownloadRecordFileBytes);
  if (!text.ok() || !text.value()) {
    return;
  }
  Result<std::vector<DownloadRecord>> records = ParseDownloadRecords(*text.value());
  if (records.ok()) {
    records_ = std::move(records).value();
  }
}

Status DownloadRecordFile::SaveLocked() {
  gchar* folder = g_path_get_dirname(path_.c_str());
  const int made = g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  if (made != 0) {
    return Failed("cannot create the folder of " + path_, errno);
  }
  const std::string text = FormatDownloadRecords(records_);
  GError* error = nullptr;
  // Consistent: a temporary file, flushed, renamed over the old one; after
  // a crash the record is the old one or the new one, never a torn mix.
  if (!g_file_set_contents_full(path_.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    Error failed{"cannot write " + path_ + ": " + error->message};
    g_error_free(error);
    return failed;
  }
  return Status::Ok();
}

std::vector<DownloadRecord> DownloadRecordFile::Records() {
  std::lock_guard lock(mutex_);
  LoadLocked();
  return records_;
}

std::optional<DownloadRecord> DownloadRecordFile::Find(std::string_view url) {
  std::lock_guard lock(mutex_);
  LoadLocked();
  auto found = std::find_if(records_.begin(), records_.end(),
                            [&](const DownloadRecord& r) { return r.url == url; });
  if (found == records_.end()) {
    return std::nullopt;
  }
  return *found;
}

Status DownloadRecordFile::Remember(DownloadRecord record) {
  std::lock_guard lock(mutex_);
  LoadLocked();
  std::erase_if(records_, [&](const DownloadRecord& r) { return r.url == record.url; });
  records_.insert(records_.begin(), std::move(record));
  if (records_.size() > kMaxDownloadRecords) {
    records_.resize(kMaxDownloadRecords);
  }
  return SaveLocked();
}

Status DownloadRecordFile::Forget(std::string_view url) {
  std::lock_guard lock(mutex_);
  LoadLocked();
  if (std::erase_if(records_, [&](const DownloadRecord& r) { return r.url == url; }) == 0) {
    return Status::Ok();
  }
  return SaveLocked();
}

}  // namespace av
