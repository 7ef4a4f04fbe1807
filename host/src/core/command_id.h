// Command identifiers as the page sends them over the bridge: a bare name
// ("app_info") for the program's own commands, "<family>.<command>" (for
// example "opener.open_url", "window.set_title") for a command family.
#pragma once

#include <optional>
#include <string_view>

namespace av {

struct FamilyCommand {
  std::string_view family;   // "window", "opener"
  std::string_view command;  // "set_title", "open_url"
};

// Splits at the first "."; views into `id`. nullopt for a bare name (no ".").
// Either part may come back empty or hold further dots: such identifiers
// simply match no grant entry.
std::optional<FamilyCommand> SplitCommandId(std::string_view id);

}  // namespace av
