#include "core/ascii_case.h"

#include <gtest/gtest.h>

#include <string_view>

namespace av {
namespace {

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view text;
    std::string_view lower;
  };
  const Case kCases[] = {
      {"HTTPS", "https"},
      {"Script-SRC", "script-src"},
      {"AbC09+-.@[`{", "abc09+-.@[`{"},            // the neighbours of A-Z and a-z stay
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // É in UTF-8 is no ASCII letter
      {std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(AsciiLower(c.text), c.lower) << c.text;
    EXPECT_TRUE(AsciiEqualIgnoringCase(c.text, c.lower)) << c.text;
  }
}

TEST(AsciiCaseTest, UnequalLengthsOrBytesDiffer) {
  EXPECT_FALSE(AsciiEqualIgnoringCase("mailto:", "MAILTO"));
  EXPECT_FALSE(AsciiEqualIgnoringCase("to", "to "));
  EXPECT_FALSE(AsciiEqualIgnoringCase(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
  // "@" and "`" sit next to "A" and "a" but are not letters of one case.
  EXPECT_FALSE(AsciiEqualIgnoringCase("@", "`"));
}

}  // namespace
}  // namespace av
