// Find in page: a search bar above the web view. Matches are highlighted as
// the user types, case-insensitively, and the search wraps at either end; the
// bar shows "3 of 12" or "No matches". Enter and Ctrl+G go to the next
// match, Shift+Enter and Ctrl+Shift+G to the previous one, Esc closes the
// bar and clears the highlight and the text (as GTK's search bar does). When the view changes (a
// load starts or its address, fragment included, changes) the search is cleared.
//
// For assistive technology the bar and its entry are named "Find in page" and
// its close button "Close find bar"; the count has the status bar role, and
// the entry is described by it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <span>

namespace av::gtk {

// A vertical box holding a closed find bar over `view`, returned floating,
// to be packed into the window in place of the view. The bar lives as long
// as the view.
GtkWidget* AddFindBar(WebKitWebView* view);

// Opens the find bar of `view` (or, when open, selects its text) and puts
// the keyboard focus in it. Does nothing for a view without a find bar.
void OpenFindBar(WebKitWebView* view);

// Goes to the next or previous match of the find bar's text; opens the bar
// first when it is closed.
void FindNext(WebKitWebView* view);
void FindPrevious(WebKitWebView* view);

// The text the count shows now ("" while nothing is searched), for tests
// and the accessibility tree.
const char* FindBarCountText(WebKitWebView* view);

// The keys the bar handles itself while its entry has the focus.
struct FindBarKey {
  const char* keys;  // gtk_accelerator_parse() form, space separated
  const char* title;
};
std::span<const FindBarKey> FindBarKeys();

}  // namespace av::gtk
