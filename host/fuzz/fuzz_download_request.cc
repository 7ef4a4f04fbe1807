// The download commands' arguments, as they arrive inside a bridge message:
// the input is the text of "args". What download.start accepts must be a
// download address with a lower-case digest and a byte limit within bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/bridge_message.h"
#include "core/download_request.h"

namespace {

bool IsLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string args(reinterpret_cast<const char*>(data), size);
  av::Result<av::BridgeMessage> message =
      av::ParseBridgeMessage(R"({"key":"k","cmd":"download.start","args":)" + args + "}");
  if (!message.ok()) {
    return 0;
  }
  av::Result<av::DownloadRequest> start = av::ParseDownloadStartArgs(message.value().args);
  if (start.ok()) {
    const av::DownloadRequest& request = start.value();
    if (!av::IsDownloadableUrl(request.url) || request.sha256.size() != 64 ||
        !IsLowerHex(request.sha256) || request.ByteLimit() > av::kMaxDownloadBytes ||
        (request.size && request.ByteLimit() > *request.size)) {
      __builtin_trap();
    }
  }
  av::Result<std::string> cancel = av::ParseDownloadCancelArgs(message.value().args);
  (void)cancel;
  return 0;
}
