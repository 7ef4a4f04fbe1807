#include "core/app_commands.h"

#include "core/bridge_contract.h"
#include "core/semver.h"

namespace av {

std::string AppInfoJson(const PackageMetadata& package) {
  nlohmann::ordered_json info;
  info["version"] = FormatSemVer(package.version);
  info["os"] = kBuildOs;
  info["arch"] = kBuildArch;
  return info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool DispatchAppCommand(const PackageMetadata& package, const AppCall& call) {
  if (call.name != contract::kAppInfoCommand) {
    return false;
  }
  // Arguments are ignored: app_info takes none, and extra ones do no harm.
  call.respond(Reply::Json(AppInfoJson(package)));
  return true;
}

}  // namespace av
