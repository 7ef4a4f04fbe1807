/*
 * Turns a path into a file URI and asks the session bus to have it shown, blocking the caller
 * until the reply or the timeout. A failing step clears its GError and returns false, so the
 * reason is not passed on.
 */
#include "shell/gtk/file_manager.h"

#include <gio/gio.h>

#include <memory>

namespace av::gtk {
namespace {

constexpr int kDbusTimeoutMs = 5000;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

}  // namespace

bool DbusFileManager::ShowItemSelected(const std::string& path) const {
  GError* error = nullptr;
  // A relative path has no file URI, so it fails here before the bus is touched.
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

}  // namespace av::gtk
