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

// Arrays and objects nested deeper than this make a message malformed. The
// protocol needs a handful of levels; the limit keeps every later walk over
// the parsed value (copy, dump, destroy) shallow.
inline constexpr int kMaxBridgeMessageDepth = 64;

struct BridgeMessage {
  std::string key;
  std::string cmd;
  nlohmann::json args;  // always an object
};

// Parses and validates `text`. Never throws, never recurses on the text. The
// Error says what was wrong ("not valid JSON", "nested deeper than 64
// levels", "not an object", "member \"cmd\" is missing", "member \"args\"
// is not an object", the size) and never quotes the message, which may carry
// a key. The size is checked first, before anything reads the text.
Result<BridgeMessage> ParseBridgeMessage(std::string_view text);

}  // namespace av
