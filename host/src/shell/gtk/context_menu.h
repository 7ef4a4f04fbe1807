// The web view's context menu: the few entries a desktop application offers
// in place of WebKit's browser menu (no Back, Reload, Inspect Element, ...).
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>
#include <vector>

#include "core/bridge_router.h"

namespace av::gtk {

enum class MenuEntry {
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kSelectAll,
  kOpenLinkInBrowser,
  kCopyLinkAddress,
  kSeparator,
};

// What was under the pointer.
struct MenuTarget {
  bool editable = false;      // a text field
  bool on_selection = false;  // selected text
  bool outside_link = false;  // a link the opener may hand to the browser
};

// The entries for `target`, in order, with separators between groups:
// a text field gets Undo, Redo | Cut, Copy, Paste | Select All; an outside
// link gets Open Link in Browser, Copy Link Address; selected text outside
// a field gets Copy. Empty when none applies: then no menu opens.
std::vector<MenuEntry> ContextMenuEntries(const MenuTarget& target);

// Replaces the menu of every "context-menu" emission of `view` with
// ContextMenuEntries(). With `router`, a link counts as outside when it
// leaves the page origin and the opener's URL scope admits it, and "Open
// Link in Browser" opens it through `router`; without one no link entries
// appear. Main thread only.
void InstallContextMenu(WebKitWebView* view, std::shared_ptr<const BridgeRouter> router);

// Opens `url`, an address the user chose, in the default browser through
// `router` when the opener's URL scope admits it; a refusal or a failed
// hand-off is one stderr line prefixed with `who`. Returns at once; the
// launcher runs off the main thread. Main thread only.
void OpenLinkInBrowser(const BridgeRouter& router, std::string_view url, const char* who);

}  // namespace av::gtk
