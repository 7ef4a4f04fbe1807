// The URL opener's reveal_item_in_dir command: shows a file selected in the
// desktop file manager.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/file_manager.h"
#include "core/result.h"

namespace av {

// Decodes {"path": string}; the path must be absolute. Errors:
// "command reveal_item_in_dir missing required key path", or a text saying
// what is wrong with it.
Result<std::string> ParseRevealArgs(const nlohmann::json& args);

// Asks `file_manager` to show `path` selected. Without one (null), or when it
// does not take the request, opens the folder that holds `path` with
// `launcher <folder>`. Errors when `path` does not exist, or when both ways
// fail (with the launcher's text). Blocks: worker thread only.
Status RevealItemInDir(std::string_view path, std::string_view launcher,
                       const FileManager* file_manager);

}  // namespace av
