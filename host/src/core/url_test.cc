/*
 * Tests the two URL readers through tables of cases. ParseUrl() is strict and is checked field by
 * field on good input and for refusal on bad input; WithoutOrigin() accepts any text, so its table
 * pairs each input with the part that must be left.
 */
#include "core/url.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace av {
namespace {

// The good cases cover lower-casing, the "/" given to a URL without a path, and port 0, which must
// stay distinct from the -1 of an absent port.
TEST(ParseUrlTest, AcceptsAbsoluteUrlsOnly) {
  struct Good {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  const Good kGood[] = {
      {"http://localhost:1420/", "http", "localhost", 1420, "/"},
      {"HTTPS://Example.dev", "https", "example.dev", -1, "/"},
      {"http://127.0.0.1:0/a/b?c=d", "http", "127.0.0.1", 0, "/a/b?c=d"},
      {"http://[::1]:8080/", "http", "[::1]", 8080, "/"},
  };
  for (const Good& g : kGood) {
    Result<ParsedUrl> url = ParseUrl(g.text);
    ASSERT_TRUE(url.ok()) << g.text << ": " << url.error().message;
    EXPECT_EQ(url.value().scheme, g.scheme);
    EXPECT_EQ(url.value().host, g.host);
    EXPECT_EQ(url.value().port, g.port);
    EXPECT_EQ(url.value().path, g.path);
  }
  const char* kBad[] = {
      "",
      "localhost:1420",
      "://x",
      "1http://x/",
      "http://",
      "http://:80/",
      "http://a:/",
      "http://a:65536/",
      "http://a:-1/",
      "http://a:8o/",
      "http://user@a/",
      "http://a b/",
      "http://a/b c",
      "http://[::1/",
      "http://[]/",
      "http://[::1]x/",
      "http://a/\n",
  };
  for (const char* text : kBad) {
    EXPECT_FALSE(ParseUrl(text).ok()) << text;
  }
}

// The case with a NUL gives its length of 10, since a plain literal would end at the NUL. The
// scheme check then sees only "ap", finds no colon, and the text comes back whole.
TEST(WithoutOriginTest, LeavesWhatTheUrlNamesOnItsOrigin) {
  struct Case {
    std::string_view url;
    std::string_view rest;
  };
  const Case kCases[] = {
      {"app://localhost/assets/x.js?v=1#f", "/assets/x.js?v=1#f"},
      {"APP://LOCALHOST", ""},
      {"app://localhost?x=1", "?x=1"},
      {"app://localhost#/projects", "#/projects"},
      {"other://user@elsewhere:99/a", "/a"},
      {"a+b-c.d:rest", "rest"},                // a scheme without an authority
      {"/assets/app.css", "/assets/app.css"},  // no scheme: a path already
      {"assets/app.css", "assets/app.css"},
      {"1app://x/y", "1app://x/y"},  // a scheme starts with a letter
      {"a b://x/y", "a b://x/y"},
      {"//host/path", "/path"},
      {std::string_view("ap\0p://x/y", 10), std::string_view("ap\0p://x/y", 10)},
      {"", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(WithoutOrigin(c.url), c.rest) << c.url;
  }
}

}  // namespace
}  // namespace av
