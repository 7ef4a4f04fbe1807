// The message the page's bridge script sends for each native call: one JSON
// text {"key": string, "cmd": string, "args": object}. Other members are
// ignored.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace av {

// Texts above this size are refused before they are parsed, so a flood of
// huge messages costs the host no more than reading their length.
inline constexpr std::size_t kMaxBridgeMessageBytes = 1 << 20;

struct BridgeMessage {
  std::string key;
  std::string cmd;
  nlohmann::json args;  // always an object
};

// Parses and validates `text`. Never throws. The Error says what was wrong
// ("not valid JSON", "not an object", "member \"cmd\" is missing", "member
// \"args\" is not an object", the size) and never quotes the message, which
// may carry a key.
Result<BridgeMessage> ParseBridgeMessage(std::string_view text);

}  // namespace av
