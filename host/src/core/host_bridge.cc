/*
 * Connects a shell to the page's native calls. One freshly generated key goes into both the
 * document-start script and the router, so the two sides hold the same key.
 */
#include "core/host_bridge.h"

#include <memory>
#include <utility>

#include "core/bridge_key.h"
#include "core/bridge_script.h"

namespace av {

BridgeSettings BridgeSettingsOf(const AppContext& context, std::string url_launcher) {
  return BridgeSettings{.grant = context.grant,
                        .package = context.package,
                        .product_name = context.package.name,
                        .identifier = context.config.identifier,
                        .url_launcher = std::move(url_launcher)};
}

void InstallHostBridge(Shell& shell, BridgeSettings settings) {
  // The script must be rendered before the key is moved into the router, as the move may leave
  // `key` without its value.
  BridgeKey key = BridgeKey::GenerateOrDie();
  shell.AddDocumentStartScript(RenderBuiltInBridgeScript(key));
  // The shell holds the router it serves, and runs the router's blocking work.
  shell.ServeBridge(
      std::make_shared<const BridgeRouter>(std::move(key), std::move(settings), shell));
}

}  // namespace av
