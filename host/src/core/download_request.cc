#include "core/download_request.h"

#include <glib.h>

#include <algorithm>

#include "core/address_hygiene.h"
#include "core/ascii_case.h"

namespace av {
namespace {

constexpr std::string_view kInvalidDigest = "invalid SHA-256 digest";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";
// A label names a release in one line of a notice.
constexpr std::size_t kMaxLabelBytes = 200;

std::string Dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/true,
                    nlohmann::ordered_json::error_handler_t::replace);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A port of 1 to 65535 written as digits, without a leading zero.
bool IsPort(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.front() == '0' ||
      !std::all_of(text.begin(), text.end(), IsDigit)) {
    return false;
  }
  return std::stoul(std::string(text)) <= 65535;
}

// "host" or "host:port": letters, digits, "-" and "." only (an IPv6 literal
// is not a release server), with a valid port when one is written.
bool IsHostAndPort(std::string_view authority) {
  std::size_t colon = authority.find(':');
  std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') {
    return false;
  }
  for (char c : host) {
    if (!g_ascii_isalnum(c) && c != '-' && c != '.') {
      return false;
    }
  }
  return colon == std::string_view::npos || IsPort(authority.substr(colon + 1));
}

std::optional<std::string> OptionalString(const nlohmann::json& args, const char* key, bool& ok) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    return std::nullopt;
  }
  if (!it->is_string()) {
    ok = false;
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

std::uint64_t DownloadRequest::ByteLimit() const {
  return std::min(size.value_or(kMaxDownloadBytes), kMaxDownloadBytes);
}

bool IsDownloadableUrl(std::string_view url) {
  if (!IsPlainAddress(url)) {
    return false;
  }
  std::string_view rest;
  bool local = false;
  if (url.starts_with(kHttps)) {
    rest = url.substr(kHttps.size());
  } else if (url.starts_with(kHttp)) {
    rest = url.substr(kHttp.size());
    local = true;
  } else {
    return false;
  }
  std::size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  if (local) {
    // Plain HTTP only to "localhost:<port>" itself, followed by a path.
    constexpr std::string_view kLocalhost = "localhost:";
    return authority.starts_with(kLocalhost) && IsPort(authority.substr(kLocalhost.size())) &&
           authority_end != std::string_view::npos && rest[authority_end] == '/';
  }
  return IsHostAndPort(authority);
}

bool IsSha256Hex(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

Result<DownloadRequest> ParseDownloadStartArgs(const nlohmann::json& args) {
  const Error invalid{std::string(kInvalidDigest)};
  if (!args.is_object()) {
    return invalid;
  }
  DownloadRequest request;
  auto url = args.find("url");
  if (url == args.end() || !url->is_string()) {
    return invalid;
  }
  request.url = url->get<std::string>();
  if (!IsDownloadableUrl(request.url)) {
    return Error{"Not allowed to download " + request.url};
  }
  auto digest = args.find("sha256");
  if (digest == args.end() || !digest->is_string() ||
      !IsSha256Hex(digest->get_ref<const std::string&>())) {
    return invalid;
  }
  request.sha256 = digest->get<std::string>();
  request.sha256 = AsciiLower(request.sha256);
  auto size = args.find("size");
  if (size != args.end() && !size->is_null()) {
    if (!size->is_number_unsigned() &&
        !(size->is_number_integer() && size->get<std::int64_t>() >= 0)) {
      return invalid;
    }
    request.size = size->get<std::uint64_t>();
  }
  bool ok = true;
  request.name = OptionalString(args, "name", ok);
  request.label = OptionalString(args, "label", ok);
  if (!ok) {
    return invalid;
  }
  if (request.label && request.label->size() > kMaxLabelBytes) {
    gchar* end =
        g_utf8_find_prev_char(request.label->c_str(), request.label->c_str() + kMaxLabelBytes + 1);
    request.label->resize(end != nullptr ? end - request.label->c_str() : 0);
  }
  return request;
}

Result<std::string> ParseDownloadCancelArgs(const nlohmann::json& args) {
  auto url = args.is_object() ? args.find("url") : args.end();
  if (!args.is_object() || url == args.end() || !url->is_string()) {
    return Error{"command download.cancel: url must be a string"};
  }
  return url->get<std::string>();
}

Status CompareDigest(std::string_view file_name, std::string_view expected,
                     std::string_view actual) {
  if (expected == actual) {
    return Status::Ok();
  }
  return Error{"Checksum mismatch for " + std::string(file_name) + ": expected " +
               std::string(expected) + ", got " + std::string(actual)};
}

std::string DownloadFailedText(std::string_view reason) {
  return "Download failed: " + std::string(reason);
}

std::string DownloadResultJson(std::string_view path, std::uint64_t bytes,
                               std::string_view sha256) {
  return Dump(nlohmann::ordered_json{{"path", path}, {"bytes", bytes}, {"sha256", sha256}});
}

std::string DownloadProgressJson(std::string_view url, std::uint64_t received,
                                 std::optional<std::uint64_t> total, bool reconnecting) {
  nlohmann::ordered_json payload{{"url", url}, {"received", received}, {"total", nullptr}};
  if (total) {
    payload["total"] = *total;
  }
  payload["reconnecting"] = reconnecting;
  return Dump(payload);
}

}  // namespace av
