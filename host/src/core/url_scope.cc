/*
 * Decides whether a URL may be opened by matching its text against glob patterns, and words the
 * refusal. DefaultUrlScope() turns the contract's prefixes into allow patterns; CheckUrlScope()
 * then judges a URL against that scope or another and takes its error from UrlRefusal().
 */
#include "core/url_scope.h"

#include <algorithm>

#include "core/bridge_contract.h"
#include "core/glob.h"

namespace av {
namespace {

bool AnyMatches(const std::vector<std::string>& patterns, std::string_view url) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [url](const std::string& pattern) { return GlobMatch(pattern, url); });
}

}  // namespace

UrlScope DefaultUrlScope() {
  UrlScope scope;
  for (std::string_view prefix : contract::kOpenablePrefixes) {
    scope.allow.push_back(std::string(prefix) + "*");
  }
  return scope;
}

Status CheckUrlScope(const UrlScope& scope, std::string_view url,
                     const std::optional<std::string>& with) {
  // An empty allow list refuses everything, as any_of over no patterns is false. Only the presence
  // of `with` counts, so an empty program name is refused too.
  bool allowed = !AnyMatches(scope.deny, url) && AnyMatches(scope.allow, url) && !with;
  if (allowed) {
    return Status::Ok();
  }
  return UrlRefusal(url, with);
}

Error UrlRefusal(std::string_view url, const std::optional<std::string>& with) {
  std::string text = "Not allowed to open url " + std::string(url);
  if (with) {
    text += " with " + *with;
  }
  return Error{text};
}

}  // namespace av
