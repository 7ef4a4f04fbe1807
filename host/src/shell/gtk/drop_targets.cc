#include "shell/gtk/drop_targets.h"

namespace av::gtk {

void AcceptOnlyTextDrops(WebKitWebView* view) {
  GtkWidget* widget = GTK_WIDGET(view);
  GtkTargetList* engine = gtk_drag_dest_get_target_list(widget);
  if (engine == nullptr) {
    return;
  }
  GtkTargetList* text = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(text, 0);
  GtkTargetList* kept = gtk_target_list_new(nullptr, 0);
  gint count = 0;
  GtkTargetEntry* entries = gtk_target_table_new_from_list(engine, &count);
  for (gint i = 0; i < count; ++i) {
    // Files, URI lists, links and HTML are left out; the text types keep
    // the engine's number for them.
    if (gtk_target_list_find(text, gdk_atom_intern(entries[i].target, FALSE), nullptr)) {
      gtk_target_list_add(kept, gdk_atom_intern(entries[i].target, FALSE), entries[i].flags,
                          entries[i].info);
    }
  }
  gtk_target_table_free(entries, count);
  gtk_drag_dest_set_target_list(widget, kept);
  gtk_target_list_unref(kept);
  gtk_target_list_unref(text);
}

}  // namespace av::gtk
