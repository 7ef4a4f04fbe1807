// A page request URL through serving: path extraction, lookup with fallbacks,
// decompression and the policy header; and the same text through the URL
// reader (core/url.h) on its own.
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/serve.h"
#include "core/url.h"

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

// Valid UTF-8 between NUL bytes (GLib's validation stops at a NUL).
bool IsUtf8WithNuls(std::string_view text) {
  while (true) {
    const std::size_t nul = text.find('\0');
    const std::string_view piece = text.substr(0, nul);
    if (!g_utf8_validate_len(piece.data(), piece.size(), nullptr)) {
      return false;
    }
    if (nul == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(nul + 1);
  }
}

bool IsLower(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return g_ascii_isupper(c); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  av::ServeResponse response = av::ServePageRequest(kBundle, "default-src 'self'", url);
  if (response.status != 200 && response.status != 404) {
    __builtin_trap();
  }
  if (!IsUtf8WithNuls(av::RequestPath(url))) {
    __builtin_trap();
  }
  // What is left once the origin is removed is the end of the URL.
  if (!url.ends_with(av::WithoutOrigin(url))) {
    __builtin_trap();
  }
  av::Result<av::ParsedUrl> parsed = av::ParseUrl(url);
  if (parsed.ok() && (parsed.value().scheme.empty() || parsed.value().host.empty() ||
                      !IsLower(parsed.value().scheme) || !IsLower(parsed.value().host) ||
                      parsed.value().port < -1 || parsed.value().port > 65535 ||
                      !parsed.value().path.starts_with('/'))) {
    __builtin_trap();
  }
  return 0;
}
