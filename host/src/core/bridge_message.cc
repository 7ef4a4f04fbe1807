#include "core/bridge_message.h"

namespace av {
namespace {

// Reports a member that is absent or of the wrong JSON type.
std::optional<Error> CheckMember(const nlohmann::json& message, const char* name,
                                 nlohmann::json::value_t type, const char* type_name) {
  auto it = message.find(name);
  if (it == message.end()) {
    return Error{std::string("member \"") + name + "\" is missing"};
  }
  if (it->type() != type) {
    return Error{std::string("member \"") + name + "\" is not " + type_name};
  }
  return std::nullopt;
}

// True when arrays and objects in `text` nest deeper than `limit`. A plain
// scan that skips strings; brackets in a text that is not JSON at all may be
// miscounted, which only decides which of two refusals it gets.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        return true;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Result<BridgeMessage> ParseBridgeMessage(std::string_view text) {
  if (text.size() > kMaxBridgeMessageBytes) {
    return Error{"message of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                 std::to_string(kMaxBridgeMessageBytes)};
  }
  if (NestsDeeperThan(text, kMaxBridgeMessageDepth)) {
    return Error{"message is nested deeper than " + std::to_string(kMaxBridgeMessageDepth) +
                 " levels"};
  }
  nlohmann::json message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    return Error{"message is not valid JSON"};
  }
  if (!message.is_object()) {
    return Error{"message is not an object"};
  }
  using Type = nlohmann::json::value_t;
  for (auto [name, type, type_name] :
       {std::tuple{"key", Type::string, "a string"}, std::tuple{"cmd", Type::string, "a string"},
        std::tuple{"args", Type::object, "an object"}}) {
    if (auto fault = CheckMember(message, name, type, type_name)) {
      return *fault;
    }
  }
  return BridgeMessage{.key = message["key"].get<std::string>(),
                       .cmd = message["cmd"].get<std::string>(),
                       .args = std::move(message["args"])};
}

}  // namespace av
