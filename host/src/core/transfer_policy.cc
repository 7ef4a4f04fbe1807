/*
 * Decides whether a redirect may be followed and whether an answer to a resumed download continues
 * the bytes already held. NextHop() resolves the location against the current address, then checks
 * scheme, host and user info; its refusals go through Disallowed(), which builds the error text.
 * For a resume, ResumeValidator() picks what to send, and JudgeResumeAnswer() compares the answer
 * with it and with the range from ParseContentRange(). Nothing is kept between calls, so counting
 * hops is left to the caller.
 */
#include "core/transfer_policy.h"

#include <gio/gio.h>
#include <glib.h>

#include <memory>

#include "core/download_request.h"

namespace av {
namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// A redirect target is shown to the user in the failure text; a hostile one
// must not fill the screen.
constexpr std::size_t kMaxShownAddress = 300;

// Copies the text because GLib wants it null-terminated. The ENCODED flag keeps percent escapes as
// written, so "a%2Fb" in a query is not turned into "a/b". Gives null when the text does not
// parse.
UriPtr Parse(std::string_view text) {
  return UriPtr(g_uri_parse(std::string(text).c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

// Looks nothing up: apart from "localhost", only a numeric address can count as loopback.
bool IsLoopbackHost(const char* host) {
  if (host == nullptr) {
    return false;
  }
  if (g_ascii_strcasecmp(host, "localhost") == 0) {
    return true;
  }
  GInetAddress* address = g_inet_address_new_from_string(host);
  if (address == nullptr) {
    return false;
  }
  bool loopback = g_inet_address_get_is_loopback(address) != FALSE;
  g_object_unref(address);
  return loopback;
}

bool IsPlainHttpToLoopback(GUri* uri) {
  return g_strcmp0(g_uri_get_scheme(uri), "http") == 0 && IsLoopbackHost(g_uri_get_host(uri));
}

Error Disallowed(std::string_view address) {
  std::string shown(address.substr(0, kMaxShownAddress));
  if (address.size() > kMaxShownAddress) {
    shown += "…";
  }
  return Error{DownloadFailedText("redirected to a disallowed address " + shown)};
}

// The digit check refuses empty text and signs such as "+3"; the conversion refuses trailing
// characters and values beyond 64 bits.
std::optional<std::uint64_t> Number(std::string_view text) {
  guint64 value = 0;
  std::string copy(text);
  if (copy.empty() || !g_ascii_isdigit(copy.front()) ||
      !g_ascii_string_to_unsigned(copy.c_str(), 10, 0, G_MAXUINT64, &value, nullptr)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

Result<std::string> NextHop(std::string_view first_url, std::string_view current_url,
                            std::string_view location) {
  UriPtr current = Parse(current_url);
  if (current == nullptr || location.empty()) {
    return Disallowed(location);
  }
  UriPtr next(g_uri_parse_relative(current.get(), std::string(location).c_str(),
                                   G_URI_FLAGS_ENCODED, nullptr));
  if (next == nullptr) {
    return Disallowed(location);
  }
  // GLib gives no text for some addresses it parsed ("p:/..//x", say): a
  // path that starts with "//" and no host. It also complains on stderr about
  // them, so such an address is refused before it is asked.
  if (g_uri_get_host(next.get()) == nullptr && g_str_has_prefix(g_uri_get_path(next.get()), "//")) {
    return Disallowed(location);
  }
  gchar* text = g_uri_to_string(next.get());
  if (text == nullptr) {
    return Disallowed(location);
  }
  std::string resolved = text;
  g_free(text);
  const char* host = g_uri_get_host(next.get());
  bool has_host = host != nullptr && host[0] != '\0';
  bool allowed = false;
  // User info rules an address out for either scheme.
  if (has_host && g_uri_get_userinfo(next.get()) == nullptr) {
    if (g_strcmp0(g_uri_get_scheme(next.get()), "https") == 0) {
      allowed = true;
    } else if (IsPlainHttpToLoopback(next.get())) {
      UriPtr first = Parse(first_url);
      // Tests where the download began, not the hop before: one begun on https never gets to plain
      // http, whatever lies between.
      allowed = first != nullptr && IsPlainHttpToLoopback(first.get());
    }
  }
  if (!allowed) {
    return Disallowed(resolved);
  }
  return resolved;
}

std::optional<ContentRange> ParseContentRange(std::string_view header) {
  constexpr std::string_view kPrefix = "bytes ";
  if (!header.starts_with(kPrefix)) {
    return std::nullopt;
  }
  std::string_view rest = header.substr(kPrefix.size());
  std::size_t dash = rest.find('-');
  std::size_t slash = rest.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
    return std::nullopt;
  }
  std::optional<std::uint64_t> first = Number(rest.substr(0, dash));
  std::optional<std::uint64_t> last = Number(rest.substr(dash + 1, slash - dash - 1));
  std::string_view total_text = rest.substr(slash + 1);
  if (!first || !last || *first > *last) {
    return std::nullopt;
  }
  ContentRange range{.first = *first, .last = *last, .total = std::nullopt};
  if (total_text != "*") {
    range.total = Number(total_text);
    // `last` counts from zero, so it must stay below the total: "50-99/99" is refused, "50-99/100"
    // is not.
    if (!range.total || *last >= *range.total) {
      return std::nullopt;
    }
  }
  return range;
}

std::string ResumeValidator(std::string_view etag, std::string_view last_modified) {
  if (!etag.empty() && !etag.starts_with("W/")) {
    return std::string(etag);
  }
  return std::string(last_modified);
}

ResumeAnswer JudgeResumeAnswer(unsigned status, std::string_view content_range,
                               std::uint64_t offset, std::string_view validator,
                               std::string_view etag, std::string_view last_modified) {
  if (status == 200) {
    return ResumeAnswer::kRestart;
  }
  if (status != 206) {
    return ResumeAnswer::kRefuse;
  }
  std::optional<ContentRange> range = ParseContentRange(content_range);
  // With offset 500 and total 1000, only 500-999 passes; 500-900 would leave the file short. The
  // sum cannot wrap, as the parser accepted `last` only below the total. An unknown total skips
  // the end check.
  if (!range || range->first != offset || (range->total && range->last + 1 != *range->total)) {
    return ResumeAnswer::kRestart;
  }
  // A server that answers a range of another version of the file despite
  // If-Range: its bytes do not continue ours.
  bool is_etag = validator.starts_with("\"");
  // A strong tag starts with a quote and a date does not, so this compares like with like.
  std::string_view answered = is_etag ? etag : last_modified;
  // An answer without that header is not held against the server; the range alone then decides.
  if (!validator.empty() && !answered.empty() && answered != validator) {
    return ResumeAnswer::kRestart;
  }
  return ResumeAnswer::kContinue;
}

}  // namespace av
