#include "core/semver.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(SemVerTest, ParsesEveryPart) {
  Result<SemVer> parsed = ParseSemVer("1.2.0-beta.1+7");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const SemVer& v = parsed.value();
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 2u);
  EXPECT_EQ(v.patch, 0u);
  EXPECT_EQ(v.pre_release, (std::vector<std::string>{"beta", "1"}));
  EXPECT_EQ(v.build, (std::vector<std::string>{"7"}));
}

TEST(SemVerTest, PrintsWhatItParsed) {
  const char* kTexts[] = {
      "1.0.0",
      "0.0.0",
      "1.2.0-beta.1+7",
      "10.20.30-rc.1",
      "1.0.0+build.007",      // build identifiers may have leading zeros
      "1.0.0-alpha-a.b-c-d",  // hyphens inside identifiers
      "1.0.0-0.3.7",
      "1.0.0-x-y-z.--+exp.sha.5114f85",
      "18446744073709551615.0.0",  // the largest 64-bit major
  };
  for (const char* text : kTexts) {
    Result<SemVer> parsed = ParseSemVer(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message;
    EXPECT_EQ(FormatSemVer(parsed.value()), text);
  }
}

TEST(SemVerTest, RejectsWhatTheGrammarDoesNot) {
  const char* kTexts[] = {
      "",
      "1",
      "1.0",
      "1.0.0.0",
      "01.0.0",  // leading zero in a number
      "1.00.0",
      "v1.0.0",
      " 1.0.0",
      "1.0.0 ",
      "1.0.0-",         // empty pre-release
      "1.0.0+",         // empty build
      "1.0.0-beta..1",  // empty identifier
      "1.0.0-01",       // numeric pre-release identifier with a leading zero
      "1.0.0-be_ta",    // character outside [0-9A-Za-z-]
      "1.0.0+a+b",
      "-1.0.0",
      "1.0.x",
      "18446744073709551616.0.0",  // one past 64 bits
  };
  for (const char* text : kTexts) {
    Result<SemVer> parsed = ParseSemVer(text);
    EXPECT_FALSE(parsed.ok()) << "accepted \"" << text << "\"";
    if (!parsed.ok()) {
      EXPECT_NE(parsed.error().message.find("invalid version"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace av
