/*
 * Gathers the start-up data into one value, stopping at the first part that fails with that part's
 * own message.
 */
#include "app_context.h"

#include <utility>

#include "core/fatal.h"
#include "core/page_bundle.h"
#include "core/window_icon.h"

namespace av {

AppContext BuildAppContext() {
  Result<HostConfig> config = BuildHostConfig();
  if (!config.ok()) {
    Fatal(config.error().message);
  }
  Result<PackageMetadata> package = BuildPackageMetadata();
  if (!package.ok()) {
    Fatal(package.error().message);
  }
  // Both results are moved from unchecked here, which relies on Fatal not returning.
  return AppContext{std::move(config).value(), std::move(package).value(), PageBundle::Compiled(),
                    CompiledWindowIcon()};
}

}  // namespace av
