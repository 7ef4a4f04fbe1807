// libFuzzer target: a redirect's Location and a resumed answer's
// Content-Range come from servers. Whatever they say, a redirect may lead
// only to https (or plain http between loopback addresses), and a range
// that parses is a sane one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/transfer_policy.h"

namespace {

void CheckHop(std::string_view first, std::string_view location) {
  const av::Result<std::string> next = av::NextHop(first, first, location);
  if (!next.ok()) {
    if (next.error().message.size() > 400) {
      std::abort();  // a hostile address is shown cut
    }
    return;
  }
  const std::string& url = next.value();
  bool https = url.starts_with("https://");
  bool loopback_http = url.starts_with("http://") && first.starts_with("http://");
  if (!https && !loopback_http) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHop("https://arinvesk.dev/releases/a.zip", text);
  CheckHop("http://localhost:4000/files/a.zip", text);
  const std::optional<av::ContentRange> range = av::ParseContentRange(text);
  if (range && (range->first > range->last || (range->total && range->last >= *range->total))) {
    std::abort();
  }
  av::JudgeResumeAnswer(206, text, 100, "\"v\"", text, text);
  return 0;
}
