// Which URLs the URL opener may hand to the operating system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace av {

struct UrlScope {
  std::vector<std::string> allow;  // glob patterns (core/glob.h)
  std::vector<std::string> deny;
};

// The shipped scope: allow "mailto:*", "tel:*", "http://*", "https://*".
UrlScope DefaultUrlScope();

// Deny patterns first; then the URL must match an allow pattern and `with`
// (a program to open it with) must be absent: the scope admits no program.
// A refusal reads "Not allowed to open url <url>", plus " with <with>" when
// `with` was given.
Status CheckUrlScope(const UrlScope& scope, std::string_view url,
                     const std::optional<std::string>& with);

// The refusal text above, for refusals decided elsewhere (address hygiene).
Error UrlRefusal(std::string_view url, const std::optional<std::string>& with);

}  // namespace av
