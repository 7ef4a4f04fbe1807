/*
 * Builds the fixed table of command families and looks entries up in it by id. The first call of
 * BuiltInCatalogue runs MakeCatalogue, where MakeFamily expands two space-separated name lists
 * into commands, permission pairs and a default set. Moving a name from one list to the other
 * changes only whether it is granted by default, since both permissions exist either way. Lookups
 * are linear scans that return pointers into the table.
 */
#include "core/permission_catalogue.h"

#include <algorithm>
#include <sstream>

namespace av {
namespace {

// Builds a family whose permissions are exactly allow-/deny- per command and
// whose default set lists the allow- permission of every granted command.
// Both lists are command names separated by spaces.
PermissionFamily MakeFamily(std::string id, std::string_view granted, std::string_view refused) {
  PermissionFamily family{.id = std::move(id)};
  auto add = [&family](std::string_view names, bool in_default) {
    std::istringstream stream{std::string(names)};
    // Extraction skips whitespace, so an empty list adds nothing. The long lists are adjacent
    // string literals, which need a space at each join or two names would fuse into one command.
    for (std::string command; stream >> command;) {
      // Only permission ids are hyphenated; commands, allow and deny keep the underscores.
      // "set_title" yields "allow-set-title" and "deny-set-title", both naming "set_title".
      std::string name = PermissionName(command);
      family.commands.push_back(command);
      family.permissions.push_back(Permission{.id = "allow-" + name, .allow = {command}});
      family.permissions.push_back(Permission{.id = "deny-" + name, .deny = {command}});
      // A refused command still has its allow- permission, so it can be granted by id; it is just
      // left out of the default set.
      if (in_default) {
        family.default_set.push_back("allow-" + name);
      }
    }
  };
  // Granted names go first, which fixes the order of commands and permissions: "open_url",
  // "reveal_item_in_dir", then "open_path" for the opener.
  add(granted, true);
  add(refused, false);
  return family;
}

// Reading state, listening and the internal maximise and developer-tools
// toggles are harmless; the page may not quit, hide, create or rearrange
// anything, nor open paths.
PermissionCatalogue MakeCatalogue() {
  PermissionCatalogue catalogue;
  auto& families = catalogue.families;
  families.push_back(MakeFamily("core:app",
                                /*granted=*/
                                "name version identifier shell_version default_window_icon "
                                "register_listener remove_listener",
                                /*refused=*/"set_theme show hide quit"));
  families.push_back(MakeFamily("core:event",
                                /*granted=*/"listen unlisten emit emit_to",
                                /*refused=*/""));
  families.push_back(MakeFamily("core:image",
                                /*granted=*/"new from_bytes from_path rgba size",
                                /*refused=*/""));
  families.push_back(
      MakeFamily("core:menu",
                 /*granted=*/
                 "new append prepend insert remove remove_at items get popup "
                 "create_default set_as_app_menu set_as_window_menu text set_text "
                 "is_enabled set_enabled set_accelerator is_checked set_checked set_icon",
                 /*refused=*/""));
  families.push_back(MakeFamily("core:path",
                                /*granted=*/
                                "resolve_directory resolve normalize join dirname extname basename "
                                "is_absolute",
                                /*refused=*/""));
  families.push_back(MakeFamily("core:resources",
                                /*granted=*/"close",
                                /*refused=*/""));
  families.push_back(
      MakeFamily("core:tray",
                 /*granted=*/
                 "new get_by_id remove_by_id set_icon set_menu set_tooltip set_title "
                 "set_visible",
                 /*refused=*/""));
  families.push_back(MakeFamily("core:webview",
                                /*granted=*/"list position size internal_toggle_devtools",
                                /*refused=*/
                                "create create_with_window close show hide set_size set_position "
                                "set_focus set_zoom set_background_color reparent print "
                                "clear_browsing_data"));
  families.push_back(
      MakeFamily("core:window",
                 /*granted=*/
                 "list title theme scale_factor inner_position outer_position inner_size "
                 "outer_size is_fullscreen is_minimized is_maximized is_focused "
                 "is_decorated is_resizable is_maximizable is_minimizable is_closable "
                 "is_visible is_enabled is_always_on_top current_monitor primary_monitor "
                 "monitor_from_point available_monitors cursor_position "
                 "internal_toggle_maximize",
                 /*refused=*/
                 "create close destroy show hide center maximize unmaximize "
                 "toggle_maximize minimize unminimize set_focus request_user_attention "
                 "set_title set_size set_min_size set_max_size set_position "
                 "set_fullscreen set_resizable set_maximizable set_minimizable "
                 "set_closable set_decorations set_shadow set_always_on_top "
                 "set_always_on_bottom set_skip_taskbar set_icon set_theme set_enabled "
                 "set_background_color set_progress_bar set_cursor_grab "
                 "set_cursor_visible set_cursor_icon set_cursor_position "
                 "set_ignore_cursor_events start_dragging start_resize_dragging"));

  // Held in a local because one more permission must be added before the family moves into the
  // catalogue.
  PermissionFamily opener =
      MakeFamily("opener", /*granted=*/"open_url reveal_item_in_dir", /*refused=*/"open_path");
  // Names no command: it only carries the URLs the opener may open.
  opener.permissions.push_back(
      Permission{.id = "allow-default-urls", .url_scope = DefaultUrlScope()});
  // MakeFamily lists only command permissions, so this one has to be added to the default set by
  // hand.
  opener.default_set.push_back("allow-default-urls");
  families.push_back(std::move(opener));

  // The host's own download command: fetches and verifies release files.
  families.push_back(MakeFamily("download", /*granted=*/"start cancel list", /*refused=*/""));

  // Written out separately from the calls above: a new "core:" family stays out of this set until
  // its name is added here. The opener and download sets are not included.
  families.push_back(PermissionFamily{
      .id = "core",
      .default_set = {"core:path:default", "core:event:default", "core:window:default",
                      "core:webview:default", "core:app:default", "core:image:default",
                      "core:resources:default", "core:menu:default", "core:tray:default"}});
  return catalogue;
}

}  // namespace

// Exact match on the id, or null when there is none. The pointer refers to an element of
// `permissions`, so it dangles once that vector grows or the family is destroyed.
const Permission* PermissionFamily::FindPermission(std::string_view permission_id) const {
  auto it = std::find_if(permissions.begin(), permissions.end(),
                         [&](const Permission& p) { return p.id == permission_id; });
  return it == permissions.end() ? nullptr : &*it;
}

// Compares the whole id: "core" finds the set-only family, not "core:app", and a set reference
// such as "core:app:default" gives null. The pointer has the same lifetime limits as above.
const PermissionFamily* PermissionCatalogue::FindFamily(std::string_view family_id) const {
  auto it = std::find_if(families.begin(), families.end(),
                         [&](const PermissionFamily& f) { return f.id == family_id; });
  return it == families.end() ? nullptr : &*it;
}

// Cannot be reversed: "a_b" and "a-b" both become "a-b". Two such commands in one family would
// share permission ids, and FindPermission would return the first.
std::string PermissionName(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

const PermissionCatalogue& BuiltInCatalogue() {
  // Initialised on the first call; the language makes concurrent first callers wait for that
  // single build. Being const afterwards, it can be read from several threads without a lock.
  static const PermissionCatalogue catalogue = MakeCatalogue();
  return catalogue;
}

}  // namespace av
