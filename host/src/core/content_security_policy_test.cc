#include "core/content_security_policy.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(PolicyTextTest, ListsBridgeOriginsOnlyWhenTheTransportNeedsThem) {
  PolicyOrigins origins;
  origins.api = {"http://localhost:4000", "https://example.dev"};
  EXPECT_EQ(BuildPolicyText(origins),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:; img-src 'self' data: blob: http://localhost:4000 "
            "https://example.dev; connect-src 'self' http://localhost:4000 https://example.dev");

  origins.bridge = {"bridge:", "http://bridge.localhost"};
  EXPECT_NE(BuildPolicyText(origins).find(
                "connect-src 'self' bridge: http://bridge.localhost http://localhost:4000"),
            std::string::npos);
}

TEST(ContentSecurityPolicyTest, AddsSourcesToTheNamedDirective) {
  struct Case {
    const char* policy;
    const char* directive;
    const char* expected;
  };
  const Case kCases[] = {
      {"default-src 'self'; script-src 'self'", "script-src",
       "default-src 'self'; script-src 'self' 'sha256-x'"},
      // Spacing and empty directives are normalised, as a browser reads them.
      {"  default-src   'self' ;;  script-src\t'self'  ; ", "script-src",
       "default-src 'self'; script-src 'self' 'sha256-x'"},
      // Names compare without regard to case; the first of a name counts.
      {"SCRIPT-SRC 'self'; script-src https://cdn.test", "script-src",
       "SCRIPT-SRC 'self' 'sha256-x'"},
      // A missing directive inherits default-src's sources before the hash.
      {"default-src 'self' data:; img-src *", "style-src",
       "default-src 'self' data:; img-src *; style-src 'self' data: 'sha256-x'"},
      // With no default-src nothing restricts scripts; adding a hash would.
      {"img-src *", "script-src", "img-src *"},
      {"", "script-src", ""},
  };
  for (const Case& c : kCases) {
    ContentSecurityPolicy policy = ContentSecurityPolicy::Parse(c.policy);
    policy.AddSource(c.directive, "'sha256-x'");
    EXPECT_EQ(policy.ToString(), c.expected) << c.policy;
  }
}

TEST(ContentSecurityPolicyTest, RoundTripsAWellFormedPolicy) {
  PolicyOrigins origins;
  origins.api = {"http://localhost:4000"};
  std::string text = BuildPolicyText(origins);
  EXPECT_EQ(ContentSecurityPolicy::Parse(text).ToString(), text);
}

}  // namespace
}  // namespace av
