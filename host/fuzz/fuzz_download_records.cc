// libFuzzer target: the download record is read from disk at every start
// and whenever the page lists downloads, so any bytes there must give
// records or an error, never a crash; records that parse must be well
// formed and read back the same after writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/download_records.h"
#include "core/download_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const av::Result<std::vector<av::DownloadRecord>> records = av::ParseDownloadRecords(text);
  if (!records.ok()) {
    return 0;
  }
  if (records.value().size() > av::kMaxDownloadRecords) {
    std::abort();
  }
  for (const av::DownloadRecord& record : records.value()) {
    if (!av::IsDownloadableUrl(record.url) || !av::IsSha256Hex(record.sha256) ||
        record.path.empty() || record.path.front() != '/' || record.time < 0) {
      std::abort();
    }
  }
  const av::Result<std::vector<av::DownloadRecord>> again =
      av::ParseDownloadRecords(av::FormatDownloadRecords(records.value()));
  if (!again.ok() || again.value().size() != records.value().size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < records.value().size(); ++i) {
    const av::DownloadRecord& a = records.value()[i];
    const av::DownloadRecord& b = again.value()[i];
    if (a.url != b.url || a.path != b.path || a.bytes != b.bytes || a.total != b.total ||
        a.state != b.state || a.validator != b.validator) {
      std::abort();
    }
  }
  av::DownloadListJson(records.value());
  return 0;
}
