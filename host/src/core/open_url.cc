/*
 * Turns the JSON arguments into a request and takes it through two checks before a program starts.
 * ParseOpenUrlArgs() judges only presence and type; OpenUrl() judges the address, first its form
 * and then the scope, and either refusal returns before RunUrlLauncher() is reached.
 */
#include "core/open_url.h"

#include "core/address_hygiene.h"
#include "core/launcher.h"

namespace av {
namespace {

constexpr std::string_view kCommand = "open_url";

Error NotAString(std::string_view member, const nlohmann::json& value) {
  return Error{"command " + std::string(kCommand) + ": " + std::string(member) +
               " must be a string, not " + value.type_name()};
}

}  // namespace

Result<OpenUrlRequest> ParseOpenUrlArgs(const nlohmann::json& args) {
  // On a JSON value that is not an object find() gives end(), so that case is reported as a
  // missing url too.
  auto url = args.find("url");
  if (url == args.end()) {
    return Error{"command " + std::string(kCommand) + " missing required key url"};
  }
  // Checked before get<std::string>(), which throws on any other type; this way wrong input
  // becomes an Error.
  if (!url->is_string()) {
    return NotAString("url", *url);
  }
  OpenUrlRequest request{.url = url->get<std::string>()};
  auto with = args.find("with");
  if (with != args.end() && !with->is_null()) {
    if (!with->is_string()) {
      return NotAString("with", *with);
    }
    request.with = with->get<std::string>();
  }
  return request;
}

Status OpenUrl(const UrlScope& scope, std::string_view launcher, const OpenUrlRequest& request) {
  // Scope globs such as "https://*" admit anything after the scheme; an
  // address with hidden characters or mail-client options stops here.
  if (!IsPlainAddress(request.url)) {
    return UrlRefusal(request.url, request.with);
  }
  Status allowed = CheckUrlScope(scope, request.url, request.with);
  if (!allowed.ok()) {
    return allowed;
  }
  return RunUrlLauncher(launcher, request.url);
}

}  // namespace av
