// What a download's transfer accepts from the servers it talks to: where a
// redirect may lead, and whether an answer to a resumed request continues
// the bytes already on disk. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// The most redirects one request follows.
inline constexpr int kMaxRedirects = 10;

// Resolves a redirect's `location` (absolute or relative) against the
// address it answered, `current_url`, and checks the result: it must be
// "https://<host>/...", or "http://" to a loopback host ("localhost",
// 127.0.0.0/8 or "[::1]") when `first_url`, where the download began, was
// plain http to loopback too. Returns the absolute address, or the error
// "Download failed: redirected to a disallowed address <url>".
Result<std::string> NextHop(std::string_view first_url, std::string_view current_url,
                            std::string_view location);

// "bytes <first>-<last>/<total>" or "bytes <first>-<last>/*", with
// first <= last < total.
struct ContentRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::optional<std::uint64_t> total;
};
std::optional<ContentRange> ParseContentRange(std::string_view header);

// What to send as If-Range to resume a transfer whose first answer carried
// these headers: its ETag when strong (a weak one may not be used), else its
// Last-Modified, else nothing ("").
std::string ResumeValidator(std::string_view etag, std::string_view last_modified);

enum class ResumeAnswer {
  kContinue,  // a 206 for exactly the missing bytes of the same file
  kRestart,   // a whole new file: start again from byte 0
  kRefuse,    // not an answer a transfer can use
};

// Judges the answer to "Range: bytes=<offset>-" sent with If-Range
// `validator` ("" for none): a 206 whose Content-Range starts at `offset`
// (and whose validator, when the answer carries one, equals `validator`)
// continues; a 200 restarts; a 206 for other bytes or any other status is
// refused. `etag` and `last_modified` are the answer's headers ("" when
// absent).
ResumeAnswer JudgeResumeAnswer(unsigned status, std::string_view content_range,
                               std::uint64_t offset, std::string_view validator,
                               std::string_view etag, std::string_view last_modified);

}  // namespace av
