#include "core/bridge_script.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace av {
namespace {

constexpr std::string_view kTemplate =
#include "bridge_script_template.inc"
    ;

constexpr std::string_view kRelay =
#include "bridge_relay.inc"
    ;

// Builds the message text from the key, the command and the arguments with a
// JSON.stringify captured when the script is installed. The envelope is
// concatenated from three stringify results: no object holds the key, so no
// toJSON, getter, setter or proxy trap the page installs can see it (strings
// have no toJSON lookup, and string concatenation calls nothing).
constexpr std::string_view kMessageEncoder =
    "(function (stringify, TypeErrorCtor) { 'use strict'; "
    "return function encode(key, cmd, args) { "
    "const k = stringify(key); const c = stringify(cmd); const a = stringify(args); "
    "if (typeof k !== 'string' || typeof c !== 'string' || typeof a !== 'string') "
    "throw new TypeErrorCtor('no JSON form'); "
    "return '{\"key\":' + k + ',\"cmd\":' + c + ',\"args\":' + a + '}'; }; "
    "})(JSON.stringify, TypeError)";

// Slots read "$$NAME$$": a valid identifier, so the template stays plain
// JavaScript that the formatter and the type checker read as it is.
constexpr std::string_view kSlotMark = "$$";

std::string JsonStringLiteral(std::string_view value) {
  // ASCII-only output keeps the literal valid whatever the script's encoding.
  return nlohmann::json(std::string(value))
      .dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string RenderBridgeScript(std::string_view template_text, const BridgeScriptFill& fill) {
  const std::array<std::pair<std::string_view, std::string>, 4> slots = {{
      {"$$ENCODE$$", fill.encoder},
      {"$$OS$$", JsonStringLiteral(fill.os)},
      {"$$STREAM_COMMAND$$", JsonStringLiteral(fill.stream_command)},
      {"$$KEY$$", JsonStringLiteral(fill.key)},
  }};
  std::string out;
  out.reserve(template_text.size() + 128);
  std::size_t pos = 0;
  while (pos < template_text.size()) {
    std::size_t next = template_text.find(kSlotMark, pos);
    if (next == std::string_view::npos) {
      break;
    }
    out.append(template_text, pos, next - pos);
    std::string_view rest = template_text.substr(next);
    bool filled = false;
    for (const auto& [slot, value] : slots) {
      if (rest.starts_with(slot)) {
        out += value;
        pos = next + slot.size();
        filled = true;
        break;
      }
    }
    if (!filled) {
      out += kSlotMark;
      pos = next + kSlotMark.size();
    }
  }
  if (pos < template_text.size()) {
    out.append(template_text, pos);
  }
  return out;
}

std::string RenderBuiltInBridgeScript(const BridgeKey& key) {
  return RenderBridgeScript(kTemplate,
                            BridgeScriptFill{.encoder = std::string(kMessageEncoder),
                                             .os = std::string(kBuildOs),
                                             .stream_command = std::string(kStreamCommand),
                                             .key = key.text()});
}

std::string_view BridgeScriptTemplate() { return kTemplate; }

std::string_view BridgeRelayScript() { return kRelay; }

}  // namespace av
