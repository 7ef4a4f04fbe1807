/*
 * Replaces WebKit's context menu with a short list chosen from what was clicked.
 * InstallContextMenu() connects a handler that turns the hit test into a MenuTarget, asks
 * ContextMenuEntries() for the entries and rebuilds the menu from them. Stock entries are carried
 * out by WebKit, while Undo, Redo and the browser link run callbacks here on a private copy of the
 * click's target. Link opening goes through the shared router, which decides whether an address is
 * admitted.
 */
#include "shell/gtk/context_menu.h"

#include <string>

namespace av::gtk {
namespace {

using RouterRef = std::shared_ptr<const BridgeRouter>;

// What an activated custom entry acts on.
struct EntryTarget {
  WebKitWebView* view;  // not owned: the menu lives shorter than its view
  RouterRef router;
  std::string link;
};

void RunEditing(WebKitWebView* view, const char* command) {
  webkit_web_view_execute_editing_command(view, command);
}

void OnUndo(GSimpleAction*, GVariant*, gpointer data) noexcept {
  RunEditing(static_cast<EntryTarget*>(data)->view, WEBKIT_EDITING_COMMAND_UNDO);
}

void OnRedo(GSimpleAction*, GVariant*, gpointer data) noexcept {
  RunEditing(static_cast<EntryTarget*>(data)->view, WEBKIT_EDITING_COMMAND_REDO);
}

void OnOpenLink(GSimpleAction*, GVariant*, gpointer data) noexcept {
  const auto* target = static_cast<EntryTarget*>(data);
  if (!target->router) {
    return;
  }
  OpenLinkInBrowser(*target->router, target->link, "context menu");
}

// Each item gets its own heap copy of the target, because the caller's is a local of the signal
// handler and is gone when the user picks an entry. The closure notifier deletes the copy when the
// handler is disconnected or the action is finalized.
WebKitContextMenuItem* CustomItem(const char* name, const char* label,
                                  void (*activate)(GSimpleAction*, GVariant*, gpointer),
                                  const EntryTarget& target) {
  GSimpleAction* action = g_simple_action_new(name, nullptr);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(activate), new EntryTarget(target),
      [](gpointer data, GClosure*) { delete static_cast<EntryTarget*>(data); }, G_CONNECT_DEFAULT);
  WebKitContextMenuItem* item =
      webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, nullptr);
  // The menu item holds its own reference to the action, so the action and its target copy live on
  // with the item.
  g_object_unref(action);
  return item;
}

WebKitContextMenuItem* StockItem(WebKitContextMenuAction action, const char* label) {
  return webkit_context_menu_item_new_from_stock_action_with_label(action, label);
}

// The switch has no default, so a compiler can warn when a new MenuEntry is not handled; the
// separator leaves the switch for the final return.
WebKitContextMenuItem* MenuItem(MenuEntry entry, const EntryTarget& target) {
  switch (entry) {
    case MenuEntry::kUndo:
      return CustomItem("undo", "Undo", OnUndo, target);
    case MenuEntry::kRedo:
      return CustomItem("redo", "Redo", OnRedo, target);
    case MenuEntry::kCut:
      return StockItem(WEBKIT_CONTEXT_MENU_ACTION_CUT, "Cut");
    case MenuEntry::kCopy:
      return StockItem(WEBKIT_CONTEXT_MENU_ACTION_COPY, "Copy");
    case MenuEntry::kPaste:
      return StockItem(WEBKIT_CONTEXT_MENU_ACTION_PASTE, "Paste");
    case MenuEntry::kSelectAll:
      return StockItem(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "Select All");
    case MenuEntry::kOpenLinkInBrowser:
      return CustomItem("open-link", "Open Link in Browser", OnOpenLink, target);
    case MenuEntry::kCopyLinkAddress:
      return StockItem(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "Copy Link Address");
    case MenuEntry::kSeparator:
      break;
  }
  return webkit_context_menu_item_new_separator();
}

gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* /*event*/,
                       WebKitHitTestResult* hit, gpointer data) noexcept {
  const RouterRef& router = *static_cast<RouterRef*>(data);
  const guint context = webkit_hit_test_result_get_context(hit);
  // The link address is read only when the hit test reports a link; otherwise the null pointer
  // becomes an empty string in the target.
  const char* link = (context & WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK) != 0
                         ? webkit_hit_test_result_get_link_uri(hit)
                         : nullptr;
  EntryTarget target{.view = view, .router = router, .link = link != nullptr ? link : ""};
  const MenuTarget what{
      .editable = (context & WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE) != 0,
      .on_selection = (context & WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION) != 0,
      .outside_link = link != nullptr && router && router->MayOpenOutside(link),
  };
  const std::vector<MenuEntry> entries = ContextMenuEntries(what);
  // WebKit's proposed items are cleared even when nothing replaces them.
  webkit_context_menu_remove_all(menu);
  if (entries.empty()) {
    return TRUE;  // nothing to offer: no menu at all
  }
  for (MenuEntry entry : entries) {
    webkit_context_menu_append(menu, MenuItem(entry, target));
  }
  // Returning FALSE lets later handlers run and WebKit show the menu that was just filled.
  return FALSE;
}

}  // namespace

// The link group comes first and a separator is added only between two groups, so a menu never
// starts or ends with one. An editable target takes precedence over a selection, as its group
// already has Copy. An editable outside link yields 2 + 1 + 8 = 11 entries.
std::vector<MenuEntry> ContextMenuEntries(const MenuTarget& target) {
  using enum MenuEntry;
  std::vector<MenuEntry> entries;
  if (target.outside_link) {
    entries = {kOpenLinkInBrowser, kCopyLinkAddress};
  }
  if (target.editable) {
    if (!entries.empty()) {
      entries.push_back(kSeparator);
    }
    entries.insert(entries.end(),
                   {kUndo, kRedo, kSeparator, kCut, kCopy, kPaste, kSeparator, kSelectAll});
  } else if (target.on_selection) {
    if (!entries.empty()) {
      entries.push_back(kSeparator);
    }
    entries.push_back(kCopy);
  }
  return entries;
}

// The connection owns a heap-allocated shared pointer, which keeps the router alive until the
// handler is disconnected or the view is finalized. A null router is stored the same way, so the
// handler can dereference its data and then test the pointer inside.
void InstallContextMenu(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router) {
  g_signal_connect_data(
      view, "context-menu", G_CALLBACK(OnContextMenu), new RouterRef(std::move(router)),
      [](gpointer data, GClosure*) { delete static_cast<RouterRef*>(data); }, G_CONNECT_DEFAULT);
}

void OpenLinkInBrowser(const BridgeRouter& router, std::string_view url, const char* who) {
  // The callback copies `who` into a string of its own, since it may run after this function has
  // returned and the caller's text need not last that long.
  const bool admitted = router.OpenChosenLink(url, [prefix = std::string(who)](const Reply& reply) {
    if (!reply.ok) {
      g_printerr("%s: could not open the link in the browser: %s\n", prefix.c_str(),
                 reply.text.c_str());
    }
  });
  if (!admitted) {
    g_printerr("%s: the opener's URL scope does not admit the link\n", who);
  }
}

}  // namespace av::gtk
