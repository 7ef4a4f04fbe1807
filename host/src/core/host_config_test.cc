/*
 * Compares the compiled configuration with literal expected values, so a changed build constant
 * has to be changed here as well. The records come from BuildHostConfig() and
 * BuildPackageMetadata() as a Result, and the first three tests check ok() before they read the
 * value. Failures are provoked through the ...From() forms, which take the text to parse as an
 * argument. ApiHostToResolve() is checked by a table of bases and then once more through the
 * record that carries its answer.
 */
#include "core/host_config.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace av {
namespace {

// Handed in where the compiled context would pass the page's own base. Its host part comes back as
// api_host in the last test.
constexpr std::string_view kApiBase = "http://localhost:4000/api/v1";

TEST(HostConfigTest, HoldsTheProductsIdentityAndItsOneWindow) {
  Result<HostConfig> built = BuildHostConfig(kApiBase);
  ASSERT_TRUE(built.ok()) << built.error().message;
  const HostConfig& config = built.value();
  EXPECT_EQ(config.identifier, "dev.arinvesk.portfolio");
  EXPECT_EQ(config.frontend_dist, "../dist");

  // ASSERT rather than EXPECT: the next line reads element 0, which an empty list does not have.
  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig& window = config.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  // An em dash (U+2014, three bytes in UTF-8) between two spaces: 21 characters
  // in 23 bytes.
  EXPECT_EQ(window.title, "Arin Vesk \xE2\x80\x94 Portfolio");
  EXPECT_TRUE(
      g_utf8_validate(window.title.data(), static_cast<gssize>(window.title.size()), nullptr));
  // With -1 the count runs to the terminating NUL: 9 + 3 + 9 = 21 characters. The dash takes three
  // bytes where the others take one, hence 23 bytes below.
  EXPECT_EQ(g_utf8_strlen(window.title.c_str(), -1), 21);
  EXPECT_EQ(window.title.size(), 23u);
  EXPECT_EQ(window.width, 1280);
  EXPECT_EQ(window.height, 820);
  EXPECT_EQ(window.min_width, 960);
  EXPECT_EQ(window.min_height, 640);
  // An optional that held 0 would fail here: for a maximum only absence means no limit, while the
  // minimum uses 0 for that.
  EXPECT_FALSE(window.max_width.has_value());
  EXPECT_FALSE(window.max_height.has_value());
  EXPECT_FALSE(window.x.has_value());
  EXPECT_TRUE(window.center);
  EXPECT_TRUE(window.create);
  EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable);
  EXPECT_TRUE(window.decorations && window.visible && window.focus);
  EXPECT_FALSE(window.fullscreen || window.maximized || window.transparent ||
               window.always_on_top || window.zoom_hotkeys_enabled);
  EXPECT_FALSE(window.theme.has_value());

  EXPECT_EQ(config.dev_url.scheme, "http");
  EXPECT_EQ(config.dev_url.host, "localhost");
  EXPECT_EQ(config.dev_url.port, 1420);
  EXPECT_EQ(config.dev_url.path, "/");
}

TEST(HostConfigTest, PolicyAllowsThePageTheAPIsAndNoBridgeOrigin) {
  Result<HostConfig> built = BuildHostConfig(kApiBase);
  ASSERT_TRUE(built.ok());
  // The literals join into one text that is compared whole, so an extra source, another order or a
  // lost space fails just as a missing directive does.
  EXPECT_EQ(built.value().content_security_policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:; "
            "img-src 'self' data: blob: http://localhost:4000 https://arinvesk.dev "
            "https://*.arinvesk.dev; "
            "connect-src 'self' http://localhost:4000 https://arinvesk.dev https://*.arinvesk.dev");
}

TEST(HostConfigTest, PackageMetadataCarriesTheParsedVersion) {
  Result<PackageMetadata> built = BuildPackageMetadata();
  ASSERT_TRUE(built.ok()) << built.error().message;
  const PackageMetadata& package = built.value();
  EXPECT_EQ(package.name, "Arin Vesk Portfolio");
  EXPECT_EQ(package.version_text, "1.0.0");
  // Formatting the parsed version must give the text back, which ties the two version fields to
  // each other.
  EXPECT_EQ(FormatSemVer(package.version), "1.0.0");
  EXPECT_TRUE(package.version.pre_release.empty());
  EXPECT_TRUE(package.version.build.empty());
  EXPECT_EQ(package.authors, "Arin Vesk <hello@arinvesk.dev>");
  EXPECT_EQ(package.description, "Arin Vesk portfolio desktop companion");
  EXPECT_EQ(package.package_name, "arinvesk-portfolio-desktop");
}

TEST(HostConfigTest, AConstantThatDoesNotParseIsAnError) {
  // Each row spoils one of the two constants and leaves the other valid; `names` is the text the
  // error has to contain. 99999 fails because a port ends at 65535.
  struct Case {
    const char* version;
    const char* dev_url;
    const char* names;
  };
  const Case kCases[] = {
      {"1.0", "http://localhost:1420/", "1.0"},
      {"1.0.0", "localhost:1420", "localhost:1420"},
      {"1.0.0", "http://localhost:99999/", "99999"},
  };
  for (const Case& c : kCases) {
    Result<HostConfig> config = BuildHostConfigFrom(c.dev_url, kApiBase);
    Result<PackageMetadata> package = BuildPackageMetadataFrom(c.version);
    ASSERT_FALSE(config.ok() && package.ok()) << c.version << " " << c.dev_url;
    // Reads the error from whichever record failed. In the first row the configuration is built,
    // so the message is the package's and must contain "1.0".
    const std::string& message = config.ok() ? package.error().message : config.error().message;
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
  }
  // In Semantic Versioning a hyphen after the patch number must be followed by a pre-release
  // identifier, so the bare hyphen makes the version invalid.
  EXPECT_FALSE(BuildPackageMetadataFrom("1.0.0-").ok());
}

TEST(HostConfigTest, OnlyAnApiHostNameIsResolvedAhead) {
  // An empty `host` means there is nothing to resolve. The second row also shows that the name
  // comes back in lower case.
  struct Case {
    const char* api_base;
    const char* host;
  };
  const Case kCases[] = {
      {"http://localhost:4000/api/v1", "localhost"},
      {"https://ArinVesk.dev/api/v1", "arinvesk.dev"},
      {"https://api.arinvesk.dev", "api.arinvesk.dev"},
      // Addresses need no name service.
      {"http://127.0.0.1:4000/api/v1", ""},
      {"http://[::1]:4000/api/v1", ""},
      // A relative base or another scheme names no host to resolve.
      {"/api/v1", ""},
      {"ftp://files.arinvesk.dev/", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ApiHostToResolve(c.api_base), c.host) << c.api_base;
  }
  // The configuration resolves the host of the page's API base it is given.
  EXPECT_EQ(BuildHostConfig(kApiBase).value().api_host, "localhost");
}

}  // namespace
}  // namespace av
