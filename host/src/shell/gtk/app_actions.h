// Every command of the application in one table: its action, its label, its
// keys, its place in the menu bar and what it does. The actions, the
// keyboard accelerators, the menu bar and the keyboard shortcuts window are
// all built from this table, so none of them can name a key or a command the
// others do not.
#pragma once

#include <gtk/gtk.h>

#include <span>
#include <string>

namespace av::gtk {

// The menus of the bar, in the order GNOME's guidelines give them. kNone
// holds commands that have keys but no menu entry (history steps).
enum class Menu { kFile, kEdit, kView, kHelp, kNone };

struct AppAction {
  const char* name;     // the action is "app.<name>"
  const char* label;    // the menu label, with its mnemonic
  const char* keys[4];  // accelerators in gtk_accelerator_parse() form, ended by nullptr
  Menu menu;
  int section;  // rows of one menu with the same number share a section
  // Runs on the main thread when the action is activated, from a menu, a
  // key or the session bus (any program there can activate an action).
  void (*run)(GtkApplication* app) noexcept;
  // Whether running it hands something to another program (the browser):
  // then it runs only as often as the shared budget allows
  // (hand_off_limit.h), since no person need be behind an activation.
  bool hands_off = false;
};

// The table, in menu order. Valid for the life of the process.
std::span<const AppAction> AppActions();

// "_File" and so on; "Navigation" for kNone.
const char* MenuTitle(Menu menu);

// `label` without its mnemonic underscore and trailing ellipsis, as a
// shortcuts window or a tooltip names the command: "_Find…" -> "Find".
std::string PlainLabel(const char* label);

// "app.<name>".
std::string DetailedName(const AppAction& action);

}  // namespace av::gtk
