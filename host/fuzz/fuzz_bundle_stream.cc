// Decompression of a bundle file's stream, corrupt or truncated.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/page_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const av::BundleFile files[] = {{"/index.html", std::span<const std::uint8_t>(data, size)}};
  av::PageBundle bundle(files, {}, {});
  (void)bundle.Lookup("/index.html");
  return 0;
}
