/*
 * Runs URLs through CheckUrlScope() with the shipped scope, with a scope whose two lists overlap,
 * and with an empty one. The shipped scope's cases sit in a table that compares the whole refusal
 * text, since the wording is part of what is promised.
 */
#include "core/url_scope.h"

#include <gtest/gtest.h>

namespace av {
namespace {

struct ScopeCase {
  const char* url;
  std::optional<std::string> with;
  const char* refusal;  // nullptr: allowed
};

TEST(UrlScopeTest, ShippedScopeAllowsTheFourSchemesOnly) {
  const UrlScope scope = DefaultUrlScope();
  const ScopeCase kCases[] = {
      {"https://arinvesk.dev/downloads/app.dmg", {}, nullptr},
      {"http://localhost:4000/api/v1/health", {}, nullptr},
      {"mailto:hello@arinvesk.dev", {}, nullptr},
      {"tel:+15550100", {}, nullptr},
      {"file:///etc/passwd", {}, "Not allowed to open url file:///etc/passwd"},
      {"portfolio://open", {}, "Not allowed to open url portfolio://open"},
      {"HTTPS://arinvesk.dev", {}, "Not allowed to open url HTTPS://arinvesk.dev"},
      {"https:arinvesk.dev", {}, "Not allowed to open url https:arinvesk.dev"},
      {"javascript:alert(1)", {}, "Not allowed to open url javascript:alert(1)"},
      {"", {}, "Not allowed to open url "},
      {"https://arinvesk.dev", "firefox",
       "Not allowed to open url https://arinvesk.dev with firefox"},
      {"file:///x", "", "Not allowed to open url file:///x with "},
  };
  for (const ScopeCase& c : kCases) {
    Status status = CheckUrlScope(scope, c.url, c.with);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(status.ok()) << c.url << ": " << status.error().message;
    } else {
      // ASSERT, not EXPECT: the next line reads the error, which an Ok status does not have.
      ASSERT_FALSE(status.ok()) << c.url;
      EXPECT_EQ(status.error().message, c.refusal);
    }
  }
}

// The refused URL matches both lists, so only the deny list can explain the result.
TEST(UrlScopeTest, DenyWinsOverAllow) {
  UrlScope scope{.allow = {"https://*"}, .deny = {"https://evil.example/*"}};
  EXPECT_TRUE(CheckUrlScope(scope, "https://good.example/", std::nullopt).ok());
  EXPECT_FALSE(CheckUrlScope(scope, "https://evil.example/x", std::nullopt).ok());
}

TEST(UrlScopeTest, EmptyScopeAllowsNothing) {
  EXPECT_FALSE(CheckUrlScope(UrlScope{}, "https://arinvesk.dev", std::nullopt).ok());
}

}  // namespace
}  // namespace av
