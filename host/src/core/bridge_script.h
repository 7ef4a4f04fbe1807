// The page-side bridge scripts, rendered once at start-up from a template
// compiled into the host (bridge_script.js).
#pragma once

#include <string>
#include <string_view>

#include "core/bridge_key.h"
#include "core/build_platform.h"

namespace av {

// The internal command through which the page fetches data streamed to it.
inline constexpr std::string_view kStreamCommand = "__stream_fetch";
// The name of the script message handler the bridge posts to, and of the
// script world, the host's own, where that handler and the relay to it
// (BridgeRelayScript()) live. Page script runs in another world and cannot
// reach either.
inline constexpr std::string_view kBridgeHandlerName = "hostBridge";
inline constexpr std::string_view kBridgeWorldName = "host-bridge";

// The values filled into the template. `encoder` is JavaScript source (a
// function expression); the other three are written as JSON string literals.
struct BridgeScriptFill {
  std::string encoder = {};
  std::string os = {};
  std::string stream_command = {};
  std::string key = {};
};

// Replaces each $$ENCODE$$, $$OS$$, $$STREAM_COMMAND$$ and $$KEY$$ of
// `template_text` in one pass, so text inside a filled value is never read as
// a slot. Any other $$NAME$$ is left as it is.
std::string RenderBridgeScript(std::string_view template_text, const BridgeScriptFill& fill);

// The compiled template rendered with this build's encoder, kBuildOs,
// kStreamCommand and `key`. The result holds the key: hand it only to the
// web view's user scripts, never to a log or a file.
std::string RenderBuiltInBridgeScript(const BridgeKey& key);

// The compiled template itself, unfilled.
std::string_view BridgeScriptTemplate();

// The relay (bridge_relay.js): injected at document start into the bridge's
// world wherever the bridge script goes, it passes the bridge script's calls
// to the handler and their answers back. It holds no key.
std::string_view BridgeRelayScript();

}  // namespace av
