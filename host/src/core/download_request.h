// The download family's commands: argument decoding, the addresses a
// download may come from, and the texts the page is answered with.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// No download is ever allowed to grow past this, whatever the catalogue says.
inline constexpr std::uint64_t kMaxDownloadBytes = std::uint64_t{4} << 30;

struct DownloadRequest {
  std::string url = {};
  std::string sha256 = {};                 // 64 lower-case hexadecimal digits
  std::optional<std::uint64_t> size = {};  // the catalogue's byte count
  std::optional<std::string> name = {};    // the suggested file name, uncleaned
  std::optional<std::string> label = {};   // how people call the release, for notices

  // The most bytes the transfer may deliver: `size` when given, never more
  // than kMaxDownloadBytes.
  std::uint64_t ByteLimit() const;
};

// Decodes {"url", "sha256", "size"?, "name"?, "label"?} for download.start;
// a `label` is cut to 200 bytes at a character boundary. A `url` that
// is a string but not a download address gives "Not allowed to download
// <url>"; any other malformed member (including a digest that is not 64
// hexadecimal digits) gives "invalid SHA-256 digest". null counts as absent
// for `size`, `name` and `label`.
Result<DownloadRequest> ParseDownloadStartArgs(const nlohmann::json& args);

// Decodes {"url": string} for download.cancel; the address need not be one
// that is downloading.
Result<std::string> ParseDownloadCancelArgs(const nlohmann::json& args);

// Whether a download may come from `url`: "https://<host>[:port]/..." or
// "http://localhost:<port>/...", lower-case scheme, no user information, and
// a plain address (core/address_hygiene.h), as the URL opener requires.
bool IsDownloadableUrl(std::string_view url);

// Whether `text` is 64 hexadecimal digits, in either case.
bool IsSha256Hex(std::string_view text);

// Ok when `actual` equals `expected` (both lower-case hexadecimal); else the
// error "Checksum mismatch for <file_name>: expected <expected>, got <actual>".
Status CompareDigest(std::string_view file_name, std::string_view expected,
                     std::string_view actual);

// "Download failed: <reason>".
std::string DownloadFailedText(std::string_view reason);
inline constexpr std::string_view kAlreadyDownloadingReason = "already downloading";

// {"path", "bytes", "sha256"}: what download.start resolves with.
std::string DownloadResultJson(std::string_view path, std::uint64_t bytes, std::string_view sha256);

// {"url", "received", "total", "reconnecting"}: the payload of one
// download-progress event; an unknown total is null; `reconnecting` is true
// while a dropped transfer waits to resume. ASCII only, so that it can stand
// in a script.
std::string DownloadProgressJson(std::string_view url, std::uint64_t received,
                                 std::optional<std::uint64_t> total, bool reconnecting = false);

// "Download failed: too many redirects".
inline constexpr std::string_view kTooManyRedirectsReason = "too many redirects";

}  // namespace av
