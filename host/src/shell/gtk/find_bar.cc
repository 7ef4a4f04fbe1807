#include "shell/gtk/find_bar.h"

#include <string>

#include "core/find_matches.h"

namespace av::gtk {
namespace {

// The callbacks are noexcept: GTK cannot unwind, so the only exception that
// could arise here (memory exhausted) ends the process at once.

constexpr const char* kFindBarKey = "av-find-bar";
// The engine stops counting here: a count past it says little more and
// costs a walk through the whole document on every keystroke.
constexpr unsigned kMatchLimit = 1000;
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

constexpr FindBarKey kKeys[] = {
    {"Return", "Next match"},
    {"<Shift>Return", "Previous match"},
    {"Escape", "Close the find bar"},
};

struct FindBar {
  WebKitWebView* view = nullptr;
  GtkSearchBar* bar = nullptr;
  GtkEntry* entry = nullptr;
  GtkLabel* count = nullptr;
  FindMatches matches;
  FindStep pending = FindStep::kNew;
};

FindBar* FindBarOf(WebKitWebView* view) {
  return view != nullptr ? static_cast<FindBar*>(g_object_get_data(G_OBJECT(view), kFindBarKey))
                         : nullptr;
}

WebKitFindController* Controller(const FindBar& find) {
  return webkit_web_view_get_find_controller(find.view);
}

bool HasText(const FindBar& find) { return gtk_entry_get_text_length(find.entry) > 0; }

void ShowCount(FindBar& find, const std::string& text) {
  gtk_label_set_text(find.count, text.c_str());
}

// Removes the highlight and the count, and forgets the position.
void ClearResults(FindBar& find) {
  webkit_find_controller_search_finish(Controller(find));
  find.matches = {};
  ShowCount(find, "");
}

void Search(FindBar& find, FindStep step) {
  if (!HasText(find)) {
    ClearResults(find);
    return;
  }
  find.pending = step;
  WebKitFindController* controller = Controller(find);
  const char* text = gtk_entry_get_text(find.entry);
  // The engine counts again on every step; a text that changed since the
  // last search starts a new one.
  const char* searched = webkit_find_controller_get_search_text(controller);
  if (step == FindStep::kNew || searched == nullptr || g_strcmp0(searched, text) != 0) {
    find.pending = FindStep::kNew;
    webkit_find_controller_search(controller, text, kFindOptions, kMatchLimit);
  } else if (step == FindStep::kNext) {
    webkit_find_controller_search_next(controller);
  } else {
    webkit_find_controller_search_previous(controller);
  }
}

void OnFoundText(WebKitFindController*, guint match_count, gpointer data) noexcept {
  auto& find = *static_cast<FindBar*>(data);
  find.matches = AfterFind(find.matches, find.pending, match_count, kMatchLimit);
  ShowCount(find, MatchesText(find.matches));
}

void OnFailedToFind(WebKitFindController*, gpointer data) noexcept {
  auto& find = *static_cast<FindBar*>(data);
  find.matches = {};
  // A search the user has just emptied may still answer; it shows nothing.
  ShowCount(find, HasText(find) ? MatchesText(find.matches) : "");
}

void OnSearchChanged(GtkSearchEntry*, gpointer data) noexcept {
  Search(*static_cast<FindBar*>(data), FindStep::kNew);
}

void OnActivate(GtkEntry*, gpointer data) noexcept {
  Search(*static_cast<FindBar*>(data), FindStep::kNext);
}

gboolean OnEntryKey(GtkWidget*, GdkEventKey* event, gpointer data) noexcept {
  const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                     event->keyval == GDK_KEY_ISO_Enter;
  const GdkModifierType modifiers =
      GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  if (enter && modifiers == GDK_SHIFT_MASK) {
    Search(*static_cast<FindBar*>(data), FindStep::kPrevious);
    return TRUE;
  }
  return FALSE;
}

// Closing the bar (Esc, its close button) ends the search; GtkSearchBar
// empties the entry itself.
void OnSearchModeChanged(GObject*, GParamSpec*, gpointer data) noexcept {
  auto& find = *static_cast<FindBar*>(data);
  if (!gtk_search_bar_get_search_mode(find.bar)) {
    ClearResults(find);
    gtk_widget_grab_focus(GTK_WIDGET(find.view));
  }
}

// A page that moves elsewhere, even only within itself, shows other text:
// the old matches and their count would be wrong.
void ClearSearch(FindBar& find) {
  if (HasText(find)) {
    // Emptying the entry would search again after a delay; the results go now.
    gtk_entry_set_text(find.entry, "");
  }
  ClearResults(find);
}

void OnUriChanged(GObject*, GParamSpec*, gpointer data) noexcept {
  ClearSearch(*static_cast<FindBar*>(data));
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
  if (event == WEBKIT_LOAD_STARTED) {
    ClearSearch(*static_cast<FindBar*>(data));
  }
}

void Describe(FindBar& find) {
  AtkObject* bar = gtk_widget_get_accessible(GTK_WIDGET(find.bar));
  AtkObject* entry = gtk_widget_get_accessible(GTK_WIDGET(find.entry));
  AtkObject* count = gtk_widget_get_accessible(GTK_WIDGET(find.count));
  atk_object_set_name(bar, "Find in page");
  atk_object_set_name(entry, "Find in page");
  // A status bar's changes are read out by screen readers without the focus
  // moving there; the entry is described by it, so it is read with the entry.
  atk_object_set_role(count, ATK_ROLE_STATUSBAR);
  atk_object_add_relationship(entry, ATK_RELATION_DESCRIBED_BY, count);
  atk_object_add_relationship(count, ATK_RELATION_DESCRIPTION_FOR, entry);
  atk_object_add_relationship(entry, ATK_RELATION_CONTROLLER_FOR, count);
  atk_object_add_relationship(count, ATK_RELATION_CONTROLLED_BY, entry);
}

// GtkSearchBar's own close button shows only an icon and has no name: a
// screen reader would say "button" and nothing else. It carries the "close"
// style class; this names it wherever the bar placed it.
void NameCloseButton(GtkWidget* widget, gpointer) noexcept {
  if (GTK_IS_BUTTON(widget) &&
      gtk_style_context_has_class(gtk_widget_get_style_context(widget), "close")) {
    gtk_widget_set_tooltip_text(widget, "Close (Esc)");
    atk_object_set_name(gtk_widget_get_accessible(widget), "Close find bar");
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), NameCloseButton, nullptr);
  }
}

GtkWidget* StepButton(const char* icon, const char* tooltip, GCallback clicked, FindBar* find) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  atk_object_set_name(gtk_widget_get_accessible(button), tooltip);
  gtk_widget_set_focus_on_click(button, FALSE);
  g_signal_connect(button, "clicked", clicked, find);
  return button;
}

}  // namespace

GtkWidget* AddFindBar(WebKitWebView* view) {
  auto* find = new FindBar;
  find->view = view;
  find->bar = GTK_SEARCH_BAR(gtk_search_bar_new());
  find->entry = GTK_ENTRY(gtk_search_entry_new());
  find->count = GTK_LABEL(gtk_label_new(""));
  gtk_entry_set_width_chars(find->entry, 30);
  gtk_entry_set_placeholder_text(find->entry, "Find in page");
  // Room for "No matches" and "999 of 999" from the start, so that the
  // centred entry stays where it is as the count changes.
  gtk_label_set_width_chars(find->count, 12);
  gtk_label_set_xalign(find->count, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(find->count)), "dim-label");

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* steps = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(steps), GTK_STYLE_CLASS_LINKED);
  gtk_container_add(GTK_CONTAINER(steps), GTK_WIDGET(find->entry));
  gtk_container_add(GTK_CONTAINER(steps),
                    StepButton("go-up-symbolic", "Previous match (Shift+Enter)",
                               G_CALLBACK(+[](GtkButton*, gpointer data) noexcept {
                                 Search(*static_cast<FindBar*>(data), FindStep::kPrevious);
                               }),
                               find));
  gtk_container_add(GTK_CONTAINER(steps),
                    StepButton("go-down-symbolic", "Next match (Enter)",
                               G_CALLBACK(+[](GtkButton*, gpointer data) noexcept {
                                 Search(*static_cast<FindBar*>(data), FindStep::kNext);
                               }),
                               find));
  gtk_container_add(GTK_CONTAINER(row), steps);
  gtk_container_add(GTK_CONTAINER(row), GTK_WIDGET(find->count));
  gtk_container_add(GTK_CONTAINER(find->bar), row);
  gtk_search_bar_connect_entry(find->bar, find->entry);
  gtk_search_bar_set_show_close_button(find->bar, TRUE);
  NameCloseButton(GTK_WIDGET(find->bar), nullptr);
  Describe(*find);

  g_signal_connect(find->entry, "search-changed", G_CALLBACK(OnSearchChanged), find);
  g_signal_connect(find->entry, "activate", G_CALLBACK(OnActivate), find);
  g_signal_connect(find->entry, "key-press-event", G_CALLBACK(OnEntryKey), find);
  g_signal_connect(find->bar, "notify::search-mode-enabled", G_CALLBACK(OnSearchModeChanged), find);
  WebKitFindController* controller = webkit_web_view_get_find_controller(view);
  g_signal_connect(controller, "found-text", G_CALLBACK(OnFoundText), find);
  g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(OnFailedToFind), find);
  g_signal_connect(view, "notify::uri", G_CALLBACK(OnUriChanged), find);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), find);
  // The view outlives its widgets' signals: the controller and the view go
  // with it, and with them every handler above.
  g_object_set_data_full(G_OBJECT(view), kFindBarKey, find,
                         [](gpointer data) { delete static_cast<FindBar*>(data); });

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(box), GTK_WIDGET(find->bar));
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
  return box;
}

void OpenFindBar(WebKitWebView* view) {
  FindBar* find = FindBarOf(view);
  if (find == nullptr) {
    return;
  }
  gtk_search_bar_set_search_mode(find->bar, TRUE);
  gtk_widget_grab_focus(GTK_WIDGET(find->entry));
  gtk_editable_select_region(GTK_EDITABLE(find->entry), 0, -1);
}

namespace {

// The bar's own keys and the menu's share one path: a closed bar opens
// first, an open one steps through its matches.
void FindAgain(WebKitWebView* view, FindStep step) {
  if (FindBar* find = FindBarOf(view)) {
    if (!gtk_search_bar_get_search_mode(find->bar)) {
      OpenFindBar(view);
    } else {
      Search(*find, step);
    }
  }
}

}  // namespace

void FindNext(WebKitWebView* view) { FindAgain(view, FindStep::kNext); }

void FindPrevious(WebKitWebView* view) { FindAgain(view, FindStep::kPrevious); }

const char* FindBarCountText(WebKitWebView* view) {
  const FindBar* find = FindBarOf(view);
  return find != nullptr ? gtk_label_get_text(find->count) : "";
}

std::span<const FindBarKey> FindBarKeys() { return kKeys; }

}  // namespace av::gtk
