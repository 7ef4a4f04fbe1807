// The command table against what is built from it: the application's
// actions and accelerators, the menu bar and the shortcuts window must name
// the same commands with the same keys. Real GTK; run under Xvfb.
#include "shell/gtk/app_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiled_context.h"
#include "shell/gtk/app_menu.h"
#include "shell/gtk/find_bar.h"
#include "shell/gtk/shortcuts_window.h"

namespace av::gtk {
namespace {

using Keys = std::vector<std::string>;

// Walks the row's array up to its nullptr, so one of the four slots must stay free for the
// terminator: three keys at most. A row without keys gives an empty vector.
Keys KeysOf(const AppAction& row) {
  Keys keys;
  for (const char* const* key = row.keys; *key != nullptr; ++key) {
    keys.emplace_back(*key);
  }
  return keys;
}

// "<Control>question" and "<Primary>question" are one key: compare parsed.
std::string Canonical(const std::string& accelerator) {
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  gchar* name = gtk_accelerator_name(key, modifiers);
  // A string that doesn't parse leaves `key` at 0. It becomes the empty string here, whatever name
  // GTK makes of it, and the tests read an empty result as a parse failure.
  std::string canonical = key != 0 ? name : "";
  g_free(name);
  return canonical;
}

// (submenu title, section index, label, action) for every entry of the bar.
using MenuEntry = std::tuple<std::string, int, std::string, std::string>;

// The "s" format hands back a copy that has to be freed. An item without the attribute leaves
// `value` null and reads as an empty string.
std::string Attribute(GMenuModel* model, int item, const char* name) {
  gchar* value = nullptr;
  g_menu_model_get_item_attribute(model, item, name, "s", &value);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

// Flattens the bar by following its links: submenu, then section, then item. The model stores no
// section number, so an entry records the position of its section, counted from 0 within its
// submenu.
std::vector<MenuEntry> MenuEntries(GMenuModel* bar) {
  std::vector<MenuEntry> entries;
  for (int menu = 0; menu < g_menu_model_get_n_items(bar); ++menu) {
    const std::string title = Attribute(bar, menu, G_MENU_ATTRIBUTE_LABEL);
    GMenuModel* submenu = g_menu_model_get_item_link(bar, menu, G_MENU_LINK_SUBMENU);
    for (int section = 0; submenu != nullptr && section < g_menu_model_get_n_items(submenu);
         ++section) {
      GMenuModel* items = g_menu_model_get_item_link(submenu, section, G_MENU_LINK_SECTION);
      for (int item = 0; items != nullptr && item < g_menu_model_get_n_items(items); ++item) {
        entries.emplace_back(title, section, Attribute(items, item, G_MENU_ATTRIBUTE_LABEL),
                             Attribute(items, item, G_MENU_ATTRIBUTE_ACTION));
      }
      g_clear_object(&items);
    }
    g_clear_object(&submenu);
  }
  return entries;
}

// Calls itself on every child, since the shortcuts lie several containers deep.
// gtk_container_forall() also visits internal children, which gtk_container_foreach() leaves out.
// The map keeps the first shortcut found under a title.
void CollectShortcuts(GtkWidget* widget, gpointer found) {
  if (GTK_IS_SHORTCUTS_SHORTCUT(widget)) {
    gchar* accelerator = nullptr;
    gchar* title = nullptr;
    g_object_get(widget, "accelerator", &accelerator, "title", &title, nullptr);
    static_cast<std::map<std::string, std::string>*>(found)->emplace(title, accelerator);
    g_free(accelerator);
    g_free(title);
  }
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), CollectShortcuts, found);
  }
}

// One application for the suite: a process registers an application id on
// its session bus once. The suite runs in a process of its own (CMake).
class AppActionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    context_ = new AppContext(BuildAppContext());
    app_ = gtk_application_new("dev.arinvesk.portfolio.actions-test", G_APPLICATION_NON_UNIQUE);
    // As the host does: the menu goes in at start-up, which registration runs.
    g_signal_connect(app_, "startup", G_CALLBACK(+[](GtkApplication* app, gpointer) {
                       InstallAppMenu(app, *context_, [](std::string_view) {});
                     }),
                     nullptr);
    // For a non-unique application this emits "startup" before it returns, so the actions and the
    // menu bar are in place when the first test reads them.
    registered_ = g_application_register(G_APPLICATION(app_), nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    // The application goes first: InstallAppMenu() left it a bare pointer to the context.
    g_object_unref(app_);
    delete context_;
  }
  void SetUp() override { ASSERT_TRUE(registered_); }

  static inline AppContext* context_ = nullptr;
  static inline GtkApplication* app_ = nullptr;
  static inline bool registered_ = false;
};

TEST_F(AppActionsTest, EveryRowIsAnActionWithExactlyItsKeys) {
  // Maps a canonical key to the first action that claimed it. A failed insertion below means that
  // two rows, or one row twice, use the same key.
  std::map<std::string, std::string> owner_of_key;
  for (const AppAction& row : AppActions()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(g_action_map_lookup_action(G_ACTION_MAP(app_), row.name) != nullptr);
    gchar** accels = gtk_application_get_accels_for_action(app_, DetailedName(row).c_str());
    Keys installed;
    for (gchar** accel = accels; *accel != nullptr; ++accel) {
      installed.emplace_back(Canonical(*accel));
    }
    g_strfreev(accels);
    Keys wanted;
    for (const std::string& key : KeysOf(row)) {
      wanted.push_back(Canonical(key));
    }
    // Vectors compare in order, so the accelerators must also come back in the row's order.
    EXPECT_EQ(installed, wanted);
    for (const std::string& key : KeysOf(row)) {
      const std::string canonical = Canonical(key);
      EXPECT_FALSE(canonical.empty()) << key << " does not parse";
      const auto [it, fresh] = owner_of_key.emplace(canonical, row.name);
      EXPECT_TRUE(fresh) << key << " is bound to both " << it->second << " and " << row.name;
    }
  }
  // The find bar's own keys never reach it if the application takes them.
  for (const FindBarKey& key : FindBarKeys()) {
    EXPECT_FALSE(owner_of_key.contains(Canonical(key.keys))) << key.keys;
  }
}

// These bindings are written out here instead of being read from the table, so a key changed or
// lost in the table fails this test even while everything built from the table still agrees.
TEST_F(AppActionsTest, TheKeysPeopleKnowStayAsTheyWere) {
  const std::vector<std::pair<const char*, Keys>> expected = {
      {"app.quit", {"<Control>q"}},
      {"app.close", {"<Control>w"}},
      {"app.undo", {"<Control>z"}},
      {"app.redo", {"<Control><Shift>z", "<Control>y"}},
      {"app.cut", {"<Control>x"}},
      {"app.copy", {"<Control>c"}},
      {"app.paste", {"<Control>v"}},
      {"app.select-all", {"<Control>a"}},
      {"app.zoom-in", {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
      {"app.zoom-out", {"<Control>minus", "<Control>KP_Subtract"}},
      {"app.zoom-reset", {"<Control>0", "<Control>KP_0"}},
      {"app.fullscreen", {"F11"}},
      {"app.back", {"<Alt>Left", "Back"}},
      {"app.forward", {"<Alt>Right", "Forward"}},
      {"app.print", {"<Control>p"}},
      {"app.find", {"<Control>f"}},
      {"app.find-next", {"<Control>g"}},
      {"app.find-previous", {"<Control><Shift>g"}},
      {"app.shortcuts", {"<Control>question"}},
      {"app.about", {}},
      {"app.website", {}},
  };
  for (const auto& [action, keys] : expected) {
    SCOPED_TRACE(action);
    gchar** accels = gtk_application_get_accels_for_action(app_, action);
    Keys installed;
    for (gchar** accel = accels; *accel != nullptr; ++accel) {
      installed.emplace_back(Canonical(*accel));
    }
    g_strfreev(accels);
    Keys wanted;
    for (const std::string& key : keys) {
      wanted.push_back(Canonical(key));
    }
    EXPECT_EQ(installed, wanted);
  }
}

TEST_F(AppActionsTest, TheMenuBarHoldsEveryRowWithAMenuInTableOrder) {
  std::vector<MenuEntry> expected;
  for (const Menu menu : {Menu::kFile, Menu::kEdit, Menu::kView, Menu::kHelp}) {
    int section = -1;
    int last_number = 0;
    for (const AppAction& row : AppActions()) {
      if (row.menu != menu) {
        continue;
      }
      // Turns the table's section numbers into positions, where only a change of number counts:
      // rows numbered 2, 2, 5 land in sections 0, 0, 1. The starting -1 makes the first row open
      // section 0 whatever its number is.
      if (section < 0 || row.section != last_number) {
        ++section;
        last_number = row.section;
      }
      expected.emplace_back(MenuTitle(menu), section, row.label, DetailedName(row));
    }
  }
  const std::vector<MenuEntry> shown =
      MenuEntries(gtk_application_get_menubar(GTK_APPLICATION(app_)));
  EXPECT_EQ(shown, expected);
  // The bar GNOME's guidelines describe, with the entries people look for.
  const std::vector<MenuEntry> landmarks = {
      {"_File", 0, "_Print…", "app.print"},
      {"_Edit", 3, "_Find…", "app.find"},
      {"_Help", 0, "_Keyboard Shortcuts", "app.shortcuts"},
  };
  // The expected list follows the table, so it would accept a table that had lost an entry. These
  // fixed entries don't; Find, for one, must sit in the fourth section of Edit.
  for (const MenuEntry& entry : landmarks) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), entry), shown.end()) << std::get<2>(entry);
  }
}

TEST_F(AppActionsTest, TheShortcutsWindowListsEveryKeyTheApplicationHandles) {
  std::map<std::string, std::string> expected;
  for (const AppAction& row : AppActions()) {
    std::string keys;
    // Alternatives for one command are joined with a space, the form a GtkShortcutsShortcut takes:
    // redo becomes "<Control><Shift>z <Control>y". The spelling is compared as it stands, without
    // Canonical().
    for (const std::string& key : KeysOf(row)) {
      keys += (keys.empty() ? "" : " ") + key;
    }
    // Rows without keys are not expected in the window; rows without a menu entry are, as long as
    // they have keys.
    if (!keys.empty()) {
      expected.emplace(PlainLabel(row.label), keys);
    }
  }
  for (const FindBarKey& key : FindBarKeys()) {
    expected.emplace(key.title, key.keys);
  }
  GtkWindow* window = CreateShortcutsWindow(AppActions());
  std::map<std::string, std::string> listed;
  CollectShortcuts(GTK_WIDGET(window), &listed);
  gtk_widget_destroy(GTK_WIDGET(window));
  EXPECT_EQ(listed, expected);
  // operator[] adds an empty entry for a missing title, so these lookups must stay below the
  // comparison of the whole map.
  EXPECT_EQ(listed["Keyboard Shortcuts"], "<Control>question");
  EXPECT_EQ(listed["Find"], "<Control>f");
}

TEST(PlainLabelTest, DropsMnemonicsAndTheEllipsis) {
  // The underscore may stand at the start, inside a word or before a later word. A label with
  // neither mark, even an empty one, comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"_Print…", "Print"}, {"Cu_t", "Cut"}, {"Select _All", "Select All"},
      {"Back", "Back"},     {"", ""},        {"Find Pre_vious", "Find Previous"},
  };
  for (const auto& [label, plain] : cases) {
    EXPECT_EQ(PlainLabel(label), plain);
  }
}

}  // namespace
}  // namespace av::gtk
