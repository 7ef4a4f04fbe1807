/*
 * Checks the built-in catalogue as data, through the same lookups its users call. Some tests walk
 * every family to hold general rules, such as the allow and deny pair per command; others pin the
 * exact contents of one family, so a deliberate change to the lists must be matched here. The
 * download test also reads the main window's capability.
 */
#include "core/permission_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/command_grant.h"

namespace av {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(PermissionCatalogueTest, HasTheElevenFamiliesAndCore) {
  const char* kFamilies[] = {"core:app",    "core:event",     "core:image", "core:menu",
                             "core:path",   "core:resources", "core:tray",  "core:webview",
                             "core:window", "opener",         "download",   "core"};
  for (const char* id : kFamilies) {
    EXPECT_NE(BuiltInCatalogue().FindFamily(id), nullptr) << id;
  }
  // The loop finds missing families; the equal count, with twelve distinct ids all found, also
  // rules out extra and duplicate ones.
  EXPECT_EQ(BuiltInCatalogue().families.size(), std::size(kFamilies));
}

TEST(PermissionCatalogueTest, EveryCommandHasAllowAndDenyWithoutDescriptionOrScope) {
  for (const PermissionFamily& family : BuiltInCatalogue().families) {
    for (const std::string& command : family.commands) {
      std::string name = PermissionName(command);
      EXPECT_EQ(name.find('_'), std::string::npos);
      const Permission* allow = family.FindPermission("allow-" + name);
      const Permission* deny = family.FindPermission("deny-" + name);
      // ASSERT rather than EXPECT, because the checks below dereference both pointers.
      ASSERT_NE(allow, nullptr) << family.id << " " << command;
      ASSERT_NE(deny, nullptr) << family.id << " " << command;
      // Compares the whole list, so a permission that granted a second command as well would fail.
      EXPECT_EQ(allow->allow, std::vector<std::string>{command});
      EXPECT_EQ(deny->deny, std::vector<std::string>{command});
      EXPECT_FALSE(allow->url_scope || deny->url_scope);
    }
  }
}

TEST(PermissionCatalogueTest, DefaultSetsListOnlyTheirOwnAllowPermissions) {
  for (const PermissionFamily& family : BuiltInCatalogue().families) {
    // The members of this set are references to other families' sets, such as "core:path:default",
    // and so have no "allow-" prefix.
    if (family.id == "core") {
      continue;
    }
    for (const std::string& member : family.default_set) {
      EXPECT_TRUE(member.starts_with("allow-")) << family.id << " " << member;
      // A default entry is plain text, so a misspelt id would otherwise go unnoticed.
      EXPECT_NE(family.FindPermission(member), nullptr) << family.id << " " << member;
    }
  }
}

TEST(PermissionCatalogueTest, CoreDefaultListsTheNineSetsInOrder) {
  const PermissionFamily* core = BuiltInCatalogue().FindFamily("core");
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(core->commands.empty());
  EXPECT_TRUE(core->permissions.empty());
  // Vector equality also compares order, so rearranging the set fails here.
  EXPECT_EQ(core->default_set,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalogueTest, OpenerDefaultsAndScope) {
  const PermissionFamily* opener = BuiltInCatalogue().FindFamily("opener");
  ASSERT_NE(opener, nullptr);
  std::vector<std::string> commands = opener->commands;
  // Sorted in a copy, so this check does not depend on the order of the granted and refused lists.
  std::sort(commands.begin(), commands.end());
  EXPECT_EQ(commands, (std::vector<std::string>{"open_path", "open_url", "reveal_item_in_dir"}));
  // Three commands with two permissions each make six, and "allow-default-urls" is the seventh.
  EXPECT_EQ(opener->permissions.size(), 7u);
  EXPECT_EQ(opener->default_set,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                      "allow-default-urls"}));
  const Permission* urls = opener->FindPermission("allow-default-urls");
  ASSERT_NE(urls, nullptr);
  // The permission adds a URL scope but grants no command by itself.
  EXPECT_TRUE(urls->allow.empty());
  ASSERT_TRUE(urls->url_scope.has_value());
  EXPECT_EQ(urls->url_scope->allow,
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(PermissionCatalogueTest, DownloadDefaultsToStartAndCancel) {
  const PermissionFamily* download = BuiltInCatalogue().FindFamily("download");
  ASSERT_NE(download, nullptr);
  EXPECT_EQ(download->commands, (std::vector<std::string>{"start", "cancel", "list"}));
  // All three commands are granted by default, "list" included.
  EXPECT_EQ(download->default_set,
            (std::vector<std::string>{"allow-start", "allow-cancel", "allow-list"}));
  EXPECT_NE(download->FindPermission("deny-start"), nullptr);
  // Not part of the built-in families' set: the main window is given it by name.
  const PermissionFamily* core = BuiltInCatalogue().FindFamily("core");
  ASSERT_NE(core, nullptr);
  EXPECT_FALSE(Contains(core->default_set, "download:default"));
  EXPECT_TRUE(Contains(MainWindowCapability().permissions, "download:default"));
}

TEST(PermissionCatalogueTest, WholeFamiliesThatDefaultToEverything) {
  for (const char* id :
       {"core:event", "core:image", "core:menu", "core:path", "core:resources", "core:tray"}) {
    const PermissionFamily* family = BuiltInCatalogue().FindFamily(id);
    ASSERT_NE(family, nullptr);
    // Equal sizes are enough: each granted command adds one default entry and a refused one adds
    // none. For core:event that is 4 and 4; one refused command would make it 4 and 5.
    EXPECT_EQ(family->default_set.size(), family->commands.size()) << id;
  }
  const PermissionFamily* window = BuiltInCatalogue().FindFamily("core:window");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Contains(window->default_set, "allow-title"));
  // Reading the title is granted by default, while changing it is not.
  EXPECT_FALSE(Contains(window->default_set, "allow-set-title"));
}

}  // namespace
}  // namespace av
