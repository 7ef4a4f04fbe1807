#include "core/reveal_item.h"

#include <gio/gio.h>

#include <memory>

#include "core/launcher.h"

namespace av {
namespace {

constexpr int kDbusTimeoutMs = 5000;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

// True when the file manager took the request.
bool ShowItemsOverDbus(const std::string& path) {
  GError* error = nullptr;
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &error));
  if (!uri) {
    g_clear_error(&error);
    return false;
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  const char* uris[] = {uri.get(), nullptr};
  GVariant* result = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kDbusTimeoutMs, nullptr, &error);
  g_object_unref(bus);
  if (!result) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(result);
  return true;
}

}  // namespace

Result<std::string> ParseRevealArgs(const nlohmann::json& args) {
  auto path = args.find("path");
  if (path == args.end()) {
    return Error{"command reveal_item_in_dir missing required key path"};
  }
  if (!path->is_string()) {
    return Error{std::string("command reveal_item_in_dir: path must be a string, not ") +
                 path->type_name()};
  }
  std::string text = path->get<std::string>();
  if (!g_path_is_absolute(text.c_str()) || text.find('\0') != std::string::npos) {
    return Error{"command reveal_item_in_dir: path must be an absolute file path"};
  }
  return text;
}

Status RevealItemInDir(std::string_view path, std::string_view launcher) {
  std::string path_text(path);
  if (!g_file_test(path_text.c_str(), G_FILE_TEST_EXISTS)) {
    return Error{"Failed to reveal " + path_text + ": no such file or folder"};
  }
  if (ShowItemsOverDbus(path_text)) {
    return Status::Ok();
  }
  GCharPtr folder(g_path_get_dirname(path_text.c_str()));
  Status opened = RunUrlLauncher(launcher, folder.get());
  if (!opened.ok()) {
    return Error{"Failed to reveal " + path_text + ": " + opened.error().message};
  }
  return Status::Ok();
}

}  // namespace av
