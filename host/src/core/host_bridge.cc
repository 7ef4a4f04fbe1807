#include "core/host_bridge.h"

#include <utility>

#include "core/bridge_script.h"
#include "core/command_grant.h"
#include "core/fatal.h"

namespace av {

void InstallHostBridge(Shell& shell, std::string url_launcher) {
  BridgeKey key = BridgeKey::GenerateOrDie();
  shell.AddDocumentStartScript(RenderBuiltInBridgeScript(key));
  shell.ServeBridge(
      [key = std::move(key), launcher = std::move(url_launcher)](const AppContext& context) {
        return MakeBridgeRouter(key, context, launcher);
      });
}

std::shared_ptr<const BridgeRouter> MakeBridgeRouter(const BridgeKey& key,
                                                     const AppContext& context,
                                                     const std::string& url_launcher) {
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
  if (!grant.ok()) {
    Fatal("the main window's command grant: " + grant.error().message);
  }
  return std::make_shared<const BridgeRouter>(
      key, BridgeSettings{.grant = std::move(grant).value(),
                          .package = context.package,
                          .product_name = context.config.product_name,
                          .identifier = context.config.identifier,
                          .url_launcher = url_launcher});
}

}  // namespace av
