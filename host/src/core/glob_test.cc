/*
 * Checks GlobMatch() against a table of patterns and texts: exact text, empty input, anchoring at
 * both ends, and one or more stars.
 */
#include "core/glob.h"

#include <gtest/gtest.h>

namespace av {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

// The long run of "a" against "*a*a*a*a*b" guards the running time as well as the result: a
// matcher that retried every earlier star would take far longer to answer false. In "acb" the
// first star takes "c" and "b" matches, which leaves no text for the final "c".
TEST(GlobTest, MatchesTheWholeText) {
  const GlobCase kCases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "Main", false},  // case-sensitive
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything/at/all", true},
      {"https://*", "https://", true},
      {"https://*", "https://arinvesk.dev/a/b?c#d", true},  // "*" spans "/"
      {"https://*", "http://arinvesk.dev", false},
      {"https://*", "HTTPS://arinvesk.dev", false},
      {"https://*", " https://x", false},  // anchored at the start
      {"*.dev", "https://arinvesk.dev", true},
      {"*.dev", "https://arinvesk.dev/", false},  // anchored at the end
      {"a*b*c", "abc", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcZ", false},
      {"a*b*c", "acb", false},
      {"a**b", "ab", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"?", "x", false},  // only "*" is special
      {"?", "?", true},
      {"[a]", "a", false},
      {"mailto:*", "mailto:hello@arinvesk.dev", true},
  };
  for (const GlobCase& c : kCases) {
    EXPECT_EQ(GlobMatch(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace av
