/*
 * Resolves the built-in catalogue for the main window and checks the outcome command by command,
 * then changes the capability or the catalogue to reach denials, single permissions and errors.
 * Most of the expectations rest on the catalogue's contents, so a change to a default set has to
 * be matched here.
 */
#include "core/command_grant.h"

#include <gtest/gtest.h>

#include "core/command_id.h"

namespace av {
namespace {

// Resolved on first use and shared by the tests that only read it. If that fails, the failure is
// recorded once, in the test that asked first, and the others see an empty grant.
const ResolvedGrant& MainGrant() {
  static const ResolvedGrant grant = [] {
    Result<ResolvedGrant> resolved = ResolveGrant(BuiltInCatalogue(), MainWindowCapability());
    if (!resolved.ok()) {
      ADD_FAILURE() << resolved.error().message;
    }
    return resolved.ok() ? resolved.value() : ResolvedGrant{};
  }();
  return grant;
}

struct AclCase {
  const char* id;
  const char* window;
  CallerContext context;
  bool allowed;
};

// Each id is split as a call from the page would be, then looked up. "core:window.title" gives the
// family "core:window", which is no key because keys drop the prefix. "window." and ".title" split
// into one empty part and find nothing either. The window cases show that labels compare by case
// and in full: "Main" and "main2" are not "main".
TEST(CommandGrantTest, MainWindowTable) {
  constexpr auto kLocal = CallerContext::kLocal;
  constexpr auto kRemote = CallerContext::kRemote;
  const AclCase kCases[] = {
      // What the defaults grant: reading state, events, paths, the opener.
      {"opener.open_url", "main", kLocal, true},
      {"opener.reveal_item_in_dir", "main", kLocal, true},
      {"window.title", "main", kLocal, true},
      {"window.is_maximized", "main", kLocal, true},
      {"window.inner_size", "main", kLocal, true},
      {"window.scale_factor", "main", kLocal, true},
      {"window.internal_toggle_maximize", "main", kLocal, true},
      {"webview.internal_toggle_devtools", "main", kLocal, true},
      {"app.name", "main", kLocal, true},
      {"app.version", "main", kLocal, true},
      {"app.identifier", "main", kLocal, true},
      {"event.listen", "main", kLocal, true},
      {"path.join", "main", kLocal, true},
      {"menu.popup", "main", kLocal, true},
      {"tray.set_tooltip", "main", kLocal, true},
      {"image.size", "main", kLocal, true},
      {"resources.close", "main", kLocal, true},
      // What they refuse: changing windows, quitting, opening paths.
      {"opener.open_path", "main", kLocal, false},
      {"window.set_title", "main", kLocal, false},
      {"window.close", "main", kLocal, false},
      {"window.minimize", "main", kLocal, false},
      {"window.set_size", "main", kLocal, false},
      {"window.create", "main", kLocal, false},
      {"window.set_focus", "main", kLocal, false},
      {"webview.create", "main", kLocal, false},
      {"webview.close", "main", kLocal, false},
      {"app.quit", "main", kLocal, false},
      {"app.hide", "main", kLocal, false},
      {"app.show", "main", kLocal, false},
      // Unknown identifiers, and near misses of known ones.
      {"window.no_such_command", "main", kLocal, false},
      {"nosuch.title", "main", kLocal, false},
      {"core:window.title", "main", kLocal, false},
      {"Window.title", "main", kLocal, false},
      {"window.Title", "main", kLocal, false},
      {"window.title ", "main", kLocal, false},
      {"opener.open-url", "main", kLocal, false},
      {"window.", "main", kLocal, false},
      {".title", "main", kLocal, false},
      // Pages from elsewhere, and any other window.
      {"opener.open_url", "main", kRemote, false},
      {"window.title", "main", kRemote, false},
      {"opener.open_url", "settings", kLocal, false},
      {"window.title", "Main", kLocal, false},
      {"window.title", "main2", kLocal, false},
      {"window.title", "", kLocal, false},
  };
  for (const AclCase& c : kCases) {
    std::optional<FamilyCommand> split = SplitCommandId(c.id);
    // Every id in the table needs a dot, even the ones to be refused; a bare name would end the
    // test here.
    ASSERT_TRUE(split.has_value()) << c.id;
    CommandCaller caller{.window_label = c.window, .context = c.context};
    EXPECT_EQ(IsCommandAllowed(MainGrant(), split->family, split->command, caller), c.allowed)
        << c.id << " from window \"" << c.window << "\""
        << (c.context == kRemote ? " (remote)" : "");
  }
}

// Walks the whole table instead of chosen commands, so that an entry added by a new default is
// checked as well.
TEST(CommandGrantTest, EveryEntryIsOneLocalGrantForMain) {
  ASSERT_FALSE(MainGrant().allowed.empty());
  EXPECT_TRUE(MainGrant().denied.empty());
  for (const auto& [key, entries] : MainGrant().allowed) {
    // A command reached through several sets must still have a single entry.
    ASSERT_EQ(entries.size(), 1u) << key.first << "." << key.second;
    EXPECT_EQ(entries[0].context, CallerContext::kLocal);
    EXPECT_EQ(entries[0].windows, std::vector<std::string>{"main"});
    EXPECT_TRUE(entries[0].webviews.empty());
    EXPECT_FALSE(entries[0].scope.has_value());
    EXPECT_FALSE(key.first.starts_with("core:")) << key.first;
  }
}

// The vectors compare in order, so this also fixes the order in which the catalogue lists the
// patterns.
TEST(CommandGrantTest, OpenerScopeIsTheDefaultUrls) {
  const UrlScope& scope = MainGrant().opener_scope;
  EXPECT_EQ(scope.allow, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(scope.deny.empty());
}

TEST(CommandGrantTest, DenyPermissionOverridesAllow) {
  Capability capability = MainWindowCapability();
  // "core:default" already allows the title, so the same key now stands in both tables and the
  // denial has to win.
  capability.permissions.push_back("core:window:deny-title");
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), capability);
  ASSERT_TRUE(grant.ok()) << grant.error().message;
  CommandCaller main{.window_label = "main", .context = CallerContext::kLocal};
  EXPECT_FALSE(IsCommandAllowed(grant.value(), "window", "title", main));
  // The denial touches its own command and leaves the rest of the family alone.
  EXPECT_TRUE(IsCommandAllowed(grant.value(), "window", "is_maximized", main));
}

// The context is left out and so defaults to local, which is why the local caller below matches.
// The permission is spelled "set-title" but the command it grants is "set_title".
TEST(CommandGrantTest, SingleAllowPermissionGrantsOneCommand) {
  Capability capability{.windows = {"main"}, .permissions = {"core:window:allow-set-title"}};
  Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), capability);
  ASSERT_TRUE(grant.ok()) << grant.error().message;
  // One key in all: naming a permission doesn't bring in the family's default set.
  EXPECT_EQ(grant.value().allowed.size(), 1u);
  CommandCaller main{.window_label = "main", .context = CallerContext::kLocal};
  EXPECT_TRUE(IsCommandAllowed(grant.value(), "window", "set_title", main));
}

// The references fail at three different checks: an unknown family, a bare name with no family to
// belong to, and, for "allow-fly" and "opener:nosuch", a known family without that permission.
TEST(CommandGrantTest, UnknownReferencesAreErrors) {
  const char* kBad[] = {"core:nosuch:default", "core:window:allow-fly", "allow-title",
                        "opener:nosuch"};
  for (const char* reference : kBad) {
    Capability capability{.windows = {"main"}, .permissions = {reference}};
    Result<ResolvedGrant> grant = ResolveGrant(BuiltInCatalogue(), capability);
    EXPECT_FALSE(grant.ok()) << reference;
  }
}

TEST(CommandGrantTest, SelfReferringSetIsAnError) {
  // The set's only member is the set itself. The first visit marks "loop" as open, and the second,
  // at depth 1, finds the mark.
  PermissionCatalogue catalogue{
      .families = {PermissionFamily{.id = "loop", .default_set = {"loop:default"}}}};
  Capability capability{.windows = {"main"}, .permissions = {"loop:default"}};
  Result<ResolvedGrant> grant = ResolveGrant(catalogue, capability);
  ASSERT_FALSE(grant.ok());
  // The depth limit would stop such a loop too, but with another message, so the text shows which
  // check caught it.
  EXPECT_NE(grant.error().message.find("refers to itself"), std::string::npos);
}

}  // namespace
}  // namespace av
