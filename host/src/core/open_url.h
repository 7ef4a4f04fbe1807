// The URL opener's open_url command: argument decoding, then (on a worker
// thread) the scope check and the launcher.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/url_scope.h"

namespace av {

struct OpenUrlRequest {
  std::string url = {};
  std::optional<std::string> with = {};  // a program to open it with; null means none
};

// Decodes {"url": string, "with"?: string|null}; other members are ignored.
// Errors: "command open_url missing required key url", or a text naming the
// member that is not a string and the JSON type it has.
Result<OpenUrlRequest> ParseOpenUrlArgs(const nlohmann::json& args);

// Refuses an address that is not plain (core/address_hygiene.h) with the
// scope's refusal text, then checks the request against `scope`, then runs
// `launcher <url>` (see RunUrlLauncher) and waits. Errors carry the scope's
// refusal or the launcher's failure text.
// Blocks: worker thread only.
Status OpenUrl(const UrlScope& scope, std::string_view launcher, const OpenUrlRequest& request);

}  // namespace av
