/*
 * Cuts an id at its first dot: "a.b.c" gives "a" and "b.c".
 */
#include "core/command_id.h"

namespace av {

std::optional<FamilyCommand> SplitCommandId(std::string_view id) {
  std::size_t dot = id.find('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  return FamilyCommand{id.substr(0, dot), id.substr(dot + 1)};
}

}  // namespace av
