// Plain-address checks for anything the host hands to an outside program by
// address (the default browser, a mail client, a downloader). These run
// before any scope or pattern check, because glob patterns like "https://*"
// admit whatever follows the scheme.
#pragma once

#include <cstddef>
#include <string_view>

namespace av {

// Addresses longer than this many bytes are refused.
inline constexpr std::size_t kMaxAddressBytes = std::size_t{32} * 1024;

// Why an address is not plain enough to hand over.
enum class AddressFault {
  kNone,
  kTooLong,              // more than kMaxAddressBytes bytes
  kNotUtf8,              // not valid UTF-8, so nothing below can be ruled out
  kControlOrWhitespace,  // a C0/C1 control character, DEL, or any Unicode white space
  kMailtoParameter,      // a mailto: query parameter other than to, cc, bcc, subject, body
};

// The first fault found in `address`, or kNone. Pure; any thread.
// A mailto: address (scheme compared without letter case) may carry only the
// query parameters "to", "cc", "bcc", "subject" and "body"; names are
// compared without letter case after percent-decoding, so "ATTACH" and
// "%61ttach" are both refused. Empty parameters ("?&subject=x") are allowed.
AddressFault FindAddressFault(std::string_view address);

// True when FindAddressFault finds nothing.
inline bool IsPlainAddress(std::string_view address) {
  return FindAddressFault(address) == AddressFault::kNone;
}

}  // namespace av
