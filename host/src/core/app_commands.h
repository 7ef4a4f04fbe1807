// The program's own commands, addressed by bare name over the bridge.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/build_platform.h"
#include "core/command_reply.h"
#include "core/host_config.h"

namespace av {

// Answers a call exactly once, now or later.
using Responder = std::function<void(Reply)>;

struct AppCall {
  std::string_view name;       // as the page sent it
  const nlohmann::json& args;  // an object
  std::string_view window_label;
  Responder respond;
};

// The host's command handler. For the name exactly "app_info" (same bytes: no
// case folding, no trimming) it answers through call.respond before
// returning, and returns true. For any other name it leaves the call
// unanswered and returns false; the caller then answers
// "Command <name> not found". Reads only `package`; any thread.
bool DispatchAppCommand(const PackageMetadata& package, const AppCall& call);

// {"version":"<semver>","os":"linux","arch":"x86_64"}: members in this
// order, no white space.
std::string AppInfoJson(const PackageMetadata& package);

}  // namespace av
