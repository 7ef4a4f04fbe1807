/*
 * Validates a reveal request and carries it out, trying the file manager first and falling back to
 * opening the parent folder with the launcher.
 */
#include "core/reveal_item.h"

#include <glib.h>

#include <memory>

#include "core/launcher.h"

namespace av {
namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

}  // namespace

Result<std::string> ParseRevealArgs(const nlohmann::json& args) {
  auto path = args.find("path");
  // A JSON value that is not an object has no keys, so it ends here too.
  if (path == args.end()) {
    return Error{"command reveal_item_in_dir missing required key path"};
  }
  if (!path->is_string()) {
    return Error{std::string("command reveal_item_in_dir: path must be a string, not ") +
                 path->type_name()};
  }
  std::string text = path->get<std::string>();
  // c_str() readers stop at the first NUL, so a path with one inside would be cut short in later
  // calls.
  if (!g_path_is_absolute(text.c_str()) || text.find('\0') != std::string::npos) {
    return Error{"command reveal_item_in_dir: path must be an absolute file path"};
  }
  return text;
}

Status RevealItemInDir(std::string_view path, std::string_view launcher,
                       const FileManager* file_manager) {
  std::string path_text(path);
  if (!g_file_test(path_text.c_str(), G_FILE_TEST_EXISTS)) {
    return Error{"Failed to reveal " + path_text + ": no such file or folder"};
  }
  if (file_manager != nullptr && file_manager->ShowItemSelected(path_text)) {
    return Status::Ok();
  }
  // GLib allocates this string, so the wrapper frees it on each return. "/a/b.txt" gives "/a".
  GCharPtr folder(g_path_get_dirname(path_text.c_str()));
  Status opened = RunUrlLauncher(launcher, folder.get());
  if (!opened.ok()) {
    return Error{"Failed to reveal " + path_text + ": " + opened.error().message};
  }
  return Status::Ok();
}

}  // namespace av
