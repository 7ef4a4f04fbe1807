#include "core/permission_catalogue.h"

#include <algorithm>

namespace av {
namespace {

// One command of a family and whether the family's default set grants it.
struct CommandEntry {
  const char* name;
  bool in_default;
};

// A family whose permissions are exactly allow-/deny- per command and whose
// default set lists the allow- permission of every command marked default.
PermissionFamily MakeFamily(std::string id, std::initializer_list<CommandEntry> entries) {
  PermissionFamily family;
  family.id = std::move(id);
  for (const CommandEntry& entry : entries) {
    std::string name = PermissionName(entry.name);
    family.commands.emplace_back(entry.name);
    family.permissions.push_back(Permission{.id = "allow-" + name, .allow = {entry.name}});
    family.permissions.push_back(Permission{.id = "deny-" + name, .deny = {entry.name}});
    if (entry.in_default) family.default_set.push_back("allow-" + name);
  }
  return family;
}

// Reading state, listening and the internal maximise toggle are harmless; the
// page may not quit, hide, create or rearrange anything.
PermissionCatalogue MakeCatalogue() {
  PermissionCatalogue catalogue;
  auto& families = catalogue.families;

  families.push_back(MakeFamily("core:app", {
                                                {"name", true},
                                                {"version", true},
                                                {"identifier", true},
                                                {"shell_version", true},
                                                {"default_window_icon", true},
                                                {"register_listener", true},
                                                {"remove_listener", true},
                                                {"set_theme", false},
                                                {"show", false},
                                                {"hide", false},
                                                {"quit", false},
                                            }));
  families.push_back(MakeFamily("core:event", {
                                                  {"listen", true},
                                                  {"unlisten", true},
                                                  {"emit", true},
                                                  {"emit_to", true},
                                              }));
  families.push_back(MakeFamily("core:image", {
                                                  {"new", true},
                                                  {"from_bytes", true},
                                                  {"from_path", true},
                                                  {"rgba", true},
                                                  {"size", true},
                                              }));
  families.push_back(MakeFamily("core:menu", {
                                                 {"new", true},
                                                 {"append", true},
                                                 {"prepend", true},
                                                 {"insert", true},
                                                 {"remove", true},
                                                 {"remove_at", true},
                                                 {"items", true},
                                                 {"get", true},
                                                 {"popup", true},
                                                 {"create_default", true},
                                                 {"set_as_app_menu", true},
                                                 {"set_as_window_menu", true},
                                                 {"text", true},
                                                 {"set_text", true},
                                                 {"is_enabled", true},
                                                 {"set_enabled", true},
                                                 {"set_accelerator", true},
                                                 {"is_checked", true},
                                                 {"set_checked", true},
                                                 {"set_icon", true},
                                             }));
  families.push_back(MakeFamily("core:path", {
                                                 {"resolve_directory", true},
                                                 {"resolve", true},
                                                 {"normalize", true},
                                                 {"join", true},
                                                 {"dirname", true},
                                                 {"extname", true},
                                                 {"basename", true},
                                                 {"is_absolute", true},
                                             }));
  families.push_back(MakeFamily("core:resources", {
                                                      {"close", true},
                                                  }));
  families.push_back(MakeFamily("core:tray", {
                                                 {"new", true},
                                                 {"get_by_id", true},
                                                 {"remove_by_id", true},
                                                 {"set_icon", true},
                                                 {"set_menu", true},
                                                 {"set_tooltip", true},
                                                 {"set_title", true},
                                                 {"set_visible", true},
                                             }));
  families.push_back(MakeFamily("core:webview", {
                                                    {"list", true},
                                                    {"position", true},
                                                    {"size", true},
                                                    {"internal_toggle_devtools", true},
                                                    {"create", false},
                                                    {"create_with_window", false},
                                                    {"close", false},
                                                    {"show", false},
                                                    {"hide", false},
                                                    {"set_size", false},
                                                    {"set_position", false},
                                                    {"set_focus", false},
                                                    {"set_zoom", false},
                                                    {"set_background_color", false},
                                                    {"reparent", false},
                                                    {"print", false},
                                                    {"clear_browsing_data", false},
                                                }));
  families.push_back(MakeFamily("core:window", {
                                                   {"list", true},
                                                   {"title", true},
                                                   {"theme", true},
                                                   {"scale_factor", true},
                                                   {"inner_position", true},
                                                   {"outer_position", true},
                                                   {"inner_size", true},
                                                   {"outer_size", true},
                                                   {"is_fullscreen", true},
                                                   {"is_minimized", true},
                                                   {"is_maximized", true},
                                                   {"is_focused", true},
                                                   {"is_decorated", true},
                                                   {"is_resizable", true},
                                                   {"is_maximizable", true},
                                                   {"is_minimizable", true},
                                                   {"is_closable", true},
                                                   {"is_visible", true},
                                                   {"is_enabled", true},
                                                   {"is_always_on_top", true},
                                                   {"current_monitor", true},
                                                   {"primary_monitor", true},
                                                   {"monitor_from_point", true},
                                                   {"available_monitors", true},
                                                   {"cursor_position", true},
                                                   {"internal_toggle_maximize", true},
                                                   {"create", false},
                                                   {"close", false},
                                                   {"destroy", false},
                                                   {"show", false},
                                                   {"hide", false},
                                                   {"center", false},
                                                   {"maximize", false},
                                                   {"unmaximize", false},
                                                   {"toggle_maximize", false},
                                                   {"minimize", false},
                                                   {"unminimize", false},
                                                   {"set_focus", false},
                                                   {"request_user_attention", false},
                                                   {"set_title", false},
                                                   {"set_size", false},
                                                   {"set_min_size", false},
                                                   {"set_max_size", false},
                                                   {"set_position", false},
                                                   {"set_fullscreen", false},
                                                   {"set_resizable", false},
                                                   {"set_maximizable", false},
                                                   {"set_minimizable", false},
                                                   {"set_closable", false},
                                                   {"set_decorations", false},
                                                   {"set_shadow", false},
                                                   {"set_always_on_top", false},
                                                   {"set_always_on_bottom", false},
                                                   {"set_skip_taskbar", false},
                                                   {"set_icon", false},
                                                   {"set_theme", false},
                                                   {"set_enabled", false},
                                                   {"set_background_color", false},
                                                   {"set_progress_bar", false},
                                                   {"set_cursor_grab", false},
                                                   {"set_cursor_visible", false},
                                                   {"set_cursor_icon", false},
                                                   {"set_cursor_position", false},
                                                   {"set_ignore_cursor_events", false},
                                                   {"start_dragging", false},
                                                   {"start_resize_dragging", false},
                                               }));

  PermissionFamily opener = MakeFamily("opener", {
                                                     {"open_path", false},
                                                     {"open_url", true},
                                                     {"reveal_item_in_dir", true},
                                                 });
  // Names no command: it only carries the URLs the opener may open.
  opener.permissions.push_back(
      Permission{.id = "allow-default-urls", .url_scope = DefaultUrlScope()});
  opener.default_set.push_back("allow-default-urls");
  families.push_back(std::move(opener));

  families.push_back(PermissionFamily{
      .id = "core",
      .default_set = {"core:path:default", "core:event:default", "core:window:default",
                      "core:webview:default", "core:app:default", "core:image:default",
                      "core:resources:default", "core:menu:default", "core:tray:default"}});
  return catalogue;
}

}  // namespace

const Permission* PermissionFamily::FindPermission(std::string_view permission_id) const {
  auto it = std::find_if(permissions.begin(), permissions.end(),
                         [&](const Permission& p) { return p.id == permission_id; });
  return it == permissions.end() ? nullptr : &*it;
}

const PermissionFamily* PermissionCatalogue::FindFamily(std::string_view family_id) const {
  auto it = std::find_if(families.begin(), families.end(),
                         [&](const PermissionFamily& f) { return f.id == family_id; });
  return it == families.end() ? nullptr : &*it;
}

std::string PermissionName(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

const PermissionCatalogue& BuiltInCatalogue() {
  static const PermissionCatalogue catalogue = MakeCatalogue();
  return catalogue;
}

}  // namespace av
