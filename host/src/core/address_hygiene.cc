/*
 * Looks for the first fault in an address, in a fixed order: length, ASCII control bytes, UTF-8
 * validity, Unicode controls and white space, and last the mailto: parameter names. The order
 * matters, because the walk over Unicode characters needs text already known to be valid UTF-8.
 * Queries of other schemes are not looked at.
 */
#include "core/address_hygiene.h"

#include <glib.h>

#include <array>
#include <string>

#include "core/ascii_case.h"
#include "core/percent_decode.h"

namespace av {
namespace {

constexpr std::string_view kMailtoScheme = "mailto:";
constexpr std::array<std::string_view, 5> kMailtoParameters = {"to", "cc", "bcc", "subject",
                                                               "body"};

bool IsControlOrWhitespace(gunichar c) {
  return g_unichar_iscntrl(c) || g_unichar_isspace(c) ||
         g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR ||
         g_unichar_type(c) == G_UNICODE_LINE_SEPARATOR ||
         g_unichar_type(c) == G_UNICODE_PARAGRAPH_SEPARATOR;
}

bool HasControlOrWhitespace(std::string_view address) {
  const char* p = address.data();
  const char* end = p + address.size();
  // g_utf8_get_char and g_utf8_next_char trust the lead byte for the length, so a sequence cut
  // short would carry the read past `end`. The caller must have validated the text.
  while (p < end) {
    if (IsControlOrWhitespace(g_utf8_get_char(p))) {
      return true;
    }
    p = g_utf8_next_char(p);
  }
  return false;
}

bool IsAllowedMailtoParameter(std::string_view name) {
  std::string decoded = PercentDecode(name);
  for (std::string_view allowed : kMailtoParameters) {
    if (AsciiEqualIgnoringCase(decoded, allowed)) {
      return true;
    }
  }
  return false;
}

bool HasForeignMailtoParameter(std::string_view address) {
  if (address.size() < kMailtoScheme.size() ||
      !AsciiEqualIgnoringCase(address.substr(0, kMailtoScheme.size()), kMailtoScheme)) {
    return false;
  }
  std::size_t query_start = address.find('?');
  if (query_start == std::string_view::npos) {
    return false;
  }
  // Everything after the "?" counts, a "#" included: a mail client that
  // splits the text naively must find no other parameter either.
  std::string_view query = address.substr(query_start + 1);
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view parameter = query.substr(0, amp);
    std::string_view name = parameter.substr(0, parameter.find('='));
    // "=x" is refused: the parameter is not empty, but its name is, and that matches nothing in
    // the list.
    if (!parameter.empty() && !IsAllowedMailtoParameter(name)) {
      return true;
    }
    if (amp == std::string_view::npos) {
      return false;
    }
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

AddressFault FindAddressFault(std::string_view address) {
  if (address.size() > kMaxAddressBytes) {
    return AddressFault::kTooLong;
  }
  // Runs ahead of the UTF-8 check because g_utf8_validate_len also rejects NUL: without this pass
  // an embedded NUL would be reported as kNotUtf8.
  for (char c : address) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return AddressFault::kControlOrWhitespace;
    }
  }
  if (!g_utf8_validate_len(address.data(), address.size(), nullptr)) {
    return AddressFault::kNotUtf8;
  }
  if (HasControlOrWhitespace(address)) {
    return AddressFault::kControlOrWhitespace;
  }
  if (HasForeignMailtoParameter(address)) {
    return AddressFault::kMailtoParameter;
  }
  return AddressFault::kNone;
}

}  // namespace av
