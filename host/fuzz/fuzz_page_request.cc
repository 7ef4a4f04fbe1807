// A page request URL through serving: path extraction, lookup with fallbacks,
// decompression and the policy header.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/serve.h"

namespace {

std::vector<std::uint8_t> Compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

const std::vector<std::uint8_t> kIndex = Compress("<!doctype html><title>index</title>");
const std::vector<std::uint8_t> kScript = Compress("console.log('ready');\n");
const std::vector<std::uint8_t> kAbout = Compress("<!doctype html><title>about</title>");
const std::vector<std::uint8_t> kCorrupt = {0x1b, 0xff, 0x00, 0x13};
const av::BundleFile kFiles[] = {
    {"/index.html", kIndex},
    {"/assets/app.js", kScript},
    {"/about/index.html", kAbout},
    {"/assets/broken.css", kCorrupt},
};
const av::HashSource kHashes[] = {
    {av::HashKind::kScript, "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"}};
const av::PageBundle kBundle(kFiles, kHashes, {});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  av::ServeResponse response = av::ServePageRequest(kBundle, "default-src 'self'", url);
  if (response.status != 200 && response.status != 404) {
    __builtin_trap();
  }
  (void)av::RequestPath(url);
  return 0;
}
