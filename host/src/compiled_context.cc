/*
 * Turns the constants compiled into the host into one AppContext, ending the process at the first
 * step that fails, and decides from the build and the command line whether this launch is
 * automated.
 */
#include "compiled_context.h"

#include <span>
#include <string_view>
#include <utility>

#include "core/command_grant.h"
#include "core/fatal.h"
#include "core/page_bundle.h"
#include "core/permission_catalogue.h"
#include "core/window_icon.h"

namespace av {

AppContext BuildAppContext() {
  // The API base this executable's page was built with (PAGE_API_BASE).
  Result<HostConfig> config = BuildHostConfig(AV_PAGE_API_BASE);
  if (!config.ok()) {
    Fatal(config.error().message);
  }
  Result<PackageMetadata> package = BuildPackageMetadata();
  if (!package.ok()) {
    Fatal(package.error().message);
  }
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
  if (!grant.ok()) {
    // The prefix tells a grant failure from the two above, whose messages go out as they are.
    Fatal("the main window's command grant: " + grant.error().message);
  }
  return AppContext{std::move(config).value(), std::move(package).value(), PageBundle::Compiled(),
                    CompiledWindowIcon(), std::move(grant).value()};
}

bool AutomationRequested(int argc, const char* const* argv) {
  if constexpr (AV_ACCEPTS_AUTOMATION == 0) {
    return false;
  }
  // A zero or negative argc gives an empty span, so the cast never turns a negative count into a
  // huge one.
  for (const char* argument : std::span(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0)) {
    if (argument != nullptr && std::string_view(argument) == "--automation") {
      return true;
    }
  }
  return false;
}

}  // namespace av
